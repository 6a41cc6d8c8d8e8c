#pragma once
#include <QString>
#include <QStringList>

class QWidget;

// The configuration program's language lives in "Preferences_Config.xml",
// section "general", key "language": the finder's language check reads and
// resets the same entry. The file lies in the sensor type's data folder
// ("Data/Sensor.N"), or directly in "Data" in the other install layout.
// The user's choice is also kept in a settings file of the user's own, shared
// by every program folder (a build, the finder's copy): it wins wherever its
// language is installed, so that every copy opens in the language chosen last.
namespace ConfigLanguage {
// Remembers which file belongs to this start and returns its language when it
// is one of `available` (the user's own choice first); otherwise an empty text
// (the caller keeps its default).
QString load(const QString& dataFolder, const QString& typeFolder, const QStringList& available);
// Writes the user's choice to the file found by load and to the user's
// settings. A file that exists but cannot be read is left as it is (false,
// logged): a choice is not worth the rest of someone's settings.
bool remember(const QString& language);

// The user's settings file (default: "Zento/ZentoConfigApp.ini" in the
// user's configuration folder); an empty path keeps nothing there.
void setUserSettingsFile(const QString& path);
QString userSettingsFile();
// The main window's size, place and maximised state, kept per sensor type
// ("Sensor.N") in the user's settings.
void saveWindow(const QWidget* window, const QString& typeFolder);
bool restoreWindow(QWidget* window, const QString& typeFolder);
// The folder images were last opened from, kept per sensor type in the user's
// settings; empty when none is kept.
QString imageFolder(const QString& typeFolder);
void rememberImageFolder(const QString& typeFolder, const QString& folder);
}
