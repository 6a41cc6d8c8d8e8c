#pragma once
#include <QString>
#include <QStringList>

// The configuration program's language lives in "Preferences_Config.xml",
// section "general", key "language": the finder's language check reads and
// resets the same entry. The file lies in the sensor type's data folder
// ("Data/Sensor.N"), or directly in "Data" in the other install layout.
namespace ConfigLanguage {
// Remembers which file belongs to this start and returns its language when it
// is one of `available`; otherwise an empty text (the caller keeps its default).
QString load(const QString& dataFolder, const QString& typeFolder, const QStringList& available);
// Writes the user's choice to the file found by load. A file that exists but
// cannot be read is left as it is (false, logged): a choice is not worth the
// rest of someone's settings.
bool remember(const QString& language);
}
