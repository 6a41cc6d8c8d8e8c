#include "ConfigLanguage.h"

#include <CLogger.h>
#include <CPreferences.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

namespace {
QString& filePath()
{
    static QString path;
    return path;
}
const QString kSection = QStringLiteral("general");
const QString kKey = QStringLiteral("language");

// ZENTO_USER_SETTINGS names another file; set but empty, none (tests).
QString defaultUserFile()
{
    if (qEnvironmentVariableIsSet("ZENTO_USER_SETTINGS")) return qEnvironmentVariable("ZENTO_USER_SETTINGS");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return folder.isEmpty() ? QString() : folder + QStringLiteral("/Zento/ZentoConfigApp.ini");
}

QString& userFile()
{
    static QString path = defaultUserFile();
    return path;
}
}

void ConfigLanguage::setUserSettingsFile(const QString& path) { userFile() = path; }
QString ConfigLanguage::userSettingsFile() { return userFile(); }

void ConfigLanguage::saveWindow(const QWidget* window, const QString& typeFolder)
{
    if (userFile().isEmpty() || !window) return;
    QSettings settings(userFile(), QSettings::IniFormat);
    settings.beginGroup(typeFolder);
    settings.setValue(QStringLiteral("geometry"), window->saveGeometry());
    settings.setValue(QStringLiteral("maximized"), window->isMaximized());
    settings.endGroup();
}

bool ConfigLanguage::restoreWindow(QWidget* window, const QString& typeFolder)
{
    if (userFile().isEmpty() || !window || !QFileInfo::exists(userFile())) return false;
    QSettings settings(userFile(), QSettings::IniFormat);
    settings.beginGroup(typeFolder);
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    const bool maximized = settings.value(QStringLiteral("maximized")).toBool();
    settings.endGroup();
    if (geometry.isEmpty() || !window->restoreGeometry(geometry)) return false;
    if (maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

QString ConfigLanguage::load(const QString& dataFolder, const QString& typeFolder, const QStringList& available)
{
    const QDir data(dataFolder);
    const QString own = data.filePath(typeFolder + QStringLiteral("/Preferences_Config.xml"));
    const QString shared = data.filePath(QStringLiteral("Preferences_Config.xml"));
    filePath() = !QFileInfo::exists(own) && QFileInfo::exists(shared) ? shared : own;
    if (!userFile().isEmpty() && QFileInfo::exists(userFile())) {
        const QString chosen = QSettings(userFile(), QSettings::IniFormat).value(kSection + QLatin1Char('/') + kKey).toString();
        if (available.contains(chosen))
            return chosen;
    }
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
    if (!userFile().isEmpty()) {
        QSettings settings(userFile(), QSettings::IniFormat);
        settings.setValue(kSection + QLatin1Char('/') + kKey, language);
    }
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
