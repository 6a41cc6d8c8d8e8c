#pragma once

#include "tarrow_global.h"

#include <QString>

// The process-wide log. One call writes one line:
//
//   <yyyy-MM-dd hh:mm:ss.zzz> <text> <level>
//
// text first, level word second ("LOG_INFO", "LOG_ENTER", "LOG_EXIT",
// "LOG_EXCEPTION"; other words are written as given). Trailing line breaks of
// the text are dropped and inner ones written as "\n", so a text that comes
// from outside can never forge a line of its own. Lines go to stderr (unless
// switched off; traces, and with a log file set information too, only to the
// file: stderr keeps what a person must see) and are appended to that file.
// Safe to call from any thread.
class TARROW_EXPORT CLogger
{
public:
    static void displayMessage(const QString& text, const QString& level = QStringLiteral("LOG_INFO"));
    static void logMessage(const QString& text, const QString& level = QStringLiteral("LOG_INFO"));

    // Appends lines to `path` from now on; an empty path stops writing to a file.
    // Returns false (and keeps no file) when the file cannot be opened.
    static bool setLogFile(const QString& path);
    static QString logFile();
    static void setStderrEnabled(bool enabled);

    // The line as written, without its time stamp (exposed for tests).
    static QString formatLine(const QString& text, const QString& level);
};
