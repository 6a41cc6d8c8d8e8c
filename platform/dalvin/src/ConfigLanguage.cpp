#include "ConfigLanguage.h"

#include <CLogger.h>
#include <CPreferences.h>

#include <QDir>
#include <QFileInfo>

namespace {
QString& filePath()
{
    static QString path;
    return path;
}
const QString kSection = QStringLiteral("general");
const QString kKey = QStringLiteral("language");
}

QString ConfigLanguage::load(const QString& dataFolder, const QString& typeFolder, const QStringList& available)
{
    const QDir data(dataFolder);
    const QString own = data.filePath(typeFolder + QStringLiteral("/Preferences_Config.xml"));
    const QString shared = data.filePath(QStringLiteral("Preferences_Config.xml"));
    filePath() = !QFileInfo::exists(own) && QFileInfo::exists(shared) ? shared : own;
    if (!QFileInfo::exists(filePath()))
        return {};
    CPreferences prefs;
    if (!prefs.loadFromXmlFile(filePath()))
        return {};
    const QString language = prefs.getStringValue(kSection, kKey);
    return available.contains(language) ? language : QString();
}

bool ConfigLanguage::remember(const QString& language)
{
    const QString path = filePath();
    if (path.isEmpty())
        return false;
    CPreferences prefs;
    if (QFileInfo::exists(path) && !prefs.loadFromXmlFile(path)) {
        CLogger::logMessage(QStringLiteral("Dalvin: %1 cannot be read; the language choice is not saved in it").arg(path),
                            QStringLiteral("LOG_EXCEPTION"));
        return false;
    }
    if (prefs.getStringValue(kSection, kKey) == language && QFileInfo::exists(path))
        return true;
    prefs.setStringValue(kSection, kKey, language);
    if (prefs.saveToXmlFile(path))
        return true;
    CLogger::logMessage(QStringLiteral("Dalvin: the language choice could not be written to %1").arg(path),
                        QStringLiteral("LOG_EXCEPTION"));
    return false;
}
