#pragma once
// Log lines of the algorithm library.
//
// Level 1: error (text begins "Error: "), level 2: warning ("Warning: "),
// level 3: information. Levels 1 and 2 are printed, level 3 never is.
// Every text ends with its own newline.

#include <cstdio>

#if defined(__GNUC__)
#define ZENTO_PRINTF_LIKE(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define ZENTO_PRINTF_LIKE(fmt, first)
#endif

enum TLog_Level
{
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_WARNING = 2,
    LOG_LEVEL_INFO = 3
};

// Writes to standard output for levels 1 and 2; returns the number of
// characters written, 0 for a suppressed level.
int LogMessage(int level, const char* format, ...) ZENTO_PRINTF_LIKE(2, 3);

// The same level rule on the given stream.
int PrintToStream(FILE* stream, int level, const char* format, ...) ZENTO_PRINTF_LIKE(3, 4);

// The head of every detector's and alignment's result print-out (level 3):
// "Results of <what>:", the time and the overall result.
void PrintResultHead(FILE* stream, const char* what, int timeMs, bool pass);

// The whole parameter print-out (level 3) of one with a single search region:
// "Parameters of <what>: " and the type name of that region. Returns 0.
int PrintSearchRoiParameters(FILE* stream, const char* what, const char* roiType);
