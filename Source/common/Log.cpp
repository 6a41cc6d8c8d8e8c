#include "Log.h"

#include <cstdarg>

int LogMessage(int level, const char* format, ...)
{
    if (level > LOG_LEVEL_WARNING || !format)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vprintf(format, args);
    va_end(args);
    return n;
}

int PrintToStream(FILE* stream, int level, const char* format, ...)
{
    if (level > LOG_LEVEL_WARNING || !format || !stream)
        return 0;
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}
