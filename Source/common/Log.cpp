/*
 * Printf-style output in which one level threshold, checked before any formatting, decides whether
 * text is written; the print-out helpers pass the information level and therefore write nothing.
 */
#include "Log.h"

#include <cstdarg>

int LogMessage(int level, const char* format, ...)
{
    if (level > LOG_LEVEL_WARNING || !format)
        return 0;
    va_list args;
    va_start(args, format);
    // A failed write makes this negative, and the value goes to the caller unchanged, so a result
    // below 0 is possible as well as a character count.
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

void PrintResultHead(FILE* stream, const char* what, int timeMs, bool pass)
{
    PrintToStream(stream, LOG_LEVEL_INFO, "Results of %s:\n", what);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tTime: \t\t\t\t%d ms\n", timeMs);
    PrintToStream(stream, LOG_LEVEL_INFO, "%s", pass ? "\tOverall result: \t\tPass\n" : "\tOverall result: \t\tFail\n");
}

int PrintSearchRoiParameters(FILE* stream, const char* what, const char* roiType)
{
    PrintToStream(stream, LOG_LEVEL_INFO, "Parameters of %s: \n", what);
    PrintToStream(stream, LOG_LEVEL_INFO, "\tType of search ROI: \t\t%s\n", roiType);
    return 0;
}
