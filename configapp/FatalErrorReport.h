#pragma once

#include <QString>

// The report shown when an exception escapes the engine: where it happened,
// whom to contact, and the program's identity and versions.

// The report text. All six values are substituted in one pass, so a place
// marker such as "%1" inside a value is kept as it stands.
QString fatalErrorReportText(const QString& location, const QString& supportAddress, const QString& filePath,
                             const QString& productVersion, const QString& fileVersion, const QString& osVersion);

// One value of the program's version information ("FileVersion",
// "ProductVersion"), compiled into the build. `value` is emptied first.
// 0 on success, 1 the key is absent, 4 the file carries no version information
// (any file other than the running program).
int readVersionString(const QString& file, const QString& key, QString& value);

// The operating system's name and kernel version; "?.?.?.?" when unknown.
// Non-zero on success.
int windowsVersionString(QString& value);

// Builds the report for `location` (Latin-1 text; null counts as empty), puts it
// on the clipboard, logs it and shows it in a warning box that blocks until closed.
void reportFatalError(const char* location);
