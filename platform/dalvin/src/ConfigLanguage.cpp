#include "ConfigLanguage.h"

#include <CLogger.h>
#include <CPreferences.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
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
// In the user's settings file: QSettings writes a group named "general" as
// "[%General]" and reads that back as "General", so the choice is kept under
// that spelling (files written before read back the same way); a hand-written
// "[General]" section holds top-level keys.
const QString kUserKey = QStringLiteral("General/language");

QString userChoice(const QString& file)
{
    const QSettings settings(file, QSettings::IniFormat);
    const QString chosen = settings.value(kUserKey).toString();
    return chosen.isEmpty() ? settings.value(kKey).toString() : chosen;
}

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

// The place is kept as the frame's top left corner and the size as the
// window's own, each as a person left them, and put back with move() and
// resize(), which take the same two. Qt's geometry blob is not used: where no
// window manager draws a frame, its restore guesses a title bar and puts a
// window that stood at the screen's top edge 20 pixels lower.
void ConfigLanguage::saveWindow(const QWidget* window, const QString& typeFolder)
{
    if (userFile().isEmpty() || !window) return;
    const bool maximized = window->isMaximized() || window->isFullScreen();
    // a maximised window keeps the place and size it goes back to
    const QRect normal = maximized && window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    const QPoint frameOffset = window->geometry().topLeft() - window->pos();
    QSettings settings(userFile(), QSettings::IniFormat);
    settings.beginGroup(typeFolder);
    settings.remove(QStringLiteral("geometry"));
    settings.setValue(QStringLiteral("position"), normal.topLeft() - frameOffset);
    settings.setValue(QStringLiteral("size"), normal.size());
    settings.setValue(QStringLiteral("maximized"), maximized);
    settings.endGroup();
}

bool ConfigLanguage::restoreWindow(QWidget* window, const QString& typeFolder)
{
    if (userFile().isEmpty() || !window || !QFileInfo::exists(userFile())) return false;
    QSettings settings(userFile(), QSettings::IniFormat);
    settings.beginGroup(typeFolder);
    const QVariant position = settings.value(QStringLiteral("position"));
    const QSize size = settings.value(QStringLiteral("size")).toSize();
    const QByteArray older = settings.value(QStringLiteral("geometry")).toByteArray();
    const bool maximized = settings.value(QStringLiteral("maximized")).toBool();
    settings.endGroup();
    if (position.canConvert<QPoint>() && size.isValid() && !size.isEmpty()) {
        QPoint at = position.toPoint();
        window->resize(size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
        // a screen that is gone or smaller now: the window comes back on one
        const QScreen* screen = QGuiApplication::screenAt(at + QPoint(window->width() / 2, 20));
        if (!screen) screen = QGuiApplication::primaryScreen();
        if (screen) {
            const QRect room = screen->availableGeometry();
            at.setX(qMax(room.left(), qMin(at.x(), room.right() + 1 - window->width())));
            at.setY(qMax(room.top(), qMin(at.y(), room.bottom() + 1 - window->height())));
        }
        window->move(at);
    } else if (older.isEmpty() || !window->restoreGeometry(older)) {
        return false;
    }
    if (maximized) window->setWindowState(window->windowState() | Qt::WindowMaximized);
    return true;
}

QString ConfigLanguage::imageFolder(const QString& typeFolder)
{
    if (userFile().isEmpty() || !QFileInfo::exists(userFile())) return QString();
    const QSettings settings(userFile(), QSettings::IniFormat);
    return settings.value(typeFolder + QStringLiteral("/imageFolder")).toString();
}

void ConfigLanguage::rememberImageFolder(const QString& typeFolder, const QString& folder)
{
    if (userFile().isEmpty()) return;
    QSettings settings(userFile(), QSettings::IniFormat);
    settings.setValue(typeFolder + QStringLiteral("/imageFolder"), folder);
}

QString ConfigLanguage::load(const QString& dataFolder, const QString& typeFolder, const QStringList& available)
{
    const QDir data(dataFolder);
    const QString own = data.filePath(typeFolder + QStringLiteral("/Preferences_Config.xml"));
    const QString shared = data.filePath(QStringLiteral("Preferences_Config.xml"));
    filePath() = !QFileInfo::exists(own) && QFileInfo::exists(shared) ? shared : own;
    if (!userFile().isEmpty() && QFileInfo::exists(userFile())) {
        const QString chosen = userChoice(userFile());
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
        settings.setValue(kUserKey, language);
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
