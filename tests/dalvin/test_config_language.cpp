// The configuration program's remembered language: where it is read and that
// writing it never costs the file's other settings.
#include "ConfigLanguage.h"

#include <CPreferences.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
const QStringList kAvailable{"en", "de"};

void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
}

TEST(ConfigLanguage, ChoiceSurvivesARestartInTheTypeFolder)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("Sensor.3"));
    EXPECT_EQ(ConfigLanguage::load(dir.path(), "Sensor.3", kAvailable), QString());
    EXPECT_TRUE(ConfigLanguage::remember("de"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Sensor.3/Preferences_Config.xml")));
    EXPECT_EQ(ConfigLanguage::load(dir.path(), "Sensor.3", kAvailable), QString("de"));
    // Another sensor type keeps its own choice.
    EXPECT_EQ(ConfigLanguage::load(dir.path(), "Sensor.1", kAvailable), QString());
}

TEST(ConfigLanguage, SharedFileKeepsItsOtherSettings)
{
    QTemporaryDir dir;
    const QString shared = dir.filePath("Preferences_Config.xml");
    write(shared, "<preferences><section name=\"general\"><entry key=\"language\">de</entry>"
                  "<entry key=\"other\">kept</entry></section></preferences>");
    EXPECT_EQ(ConfigLanguage::load(dir.path(), "Sensor.2", kAvailable), QString("de"));
    EXPECT_TRUE(ConfigLanguage::remember("en"));
    CPreferences prefs;
    ASSERT_TRUE(prefs.loadFromXmlFile(shared));
    EXPECT_EQ(prefs.getStringValue("general", "language"), QString("en"));
    EXPECT_EQ(prefs.getStringValue("general", "other"), QString("kept"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Sensor.2/Preferences_Config.xml")));
}

TEST(ConfigLanguage, UnusableFilesAreReadAsNoChoiceAndNeverOverwritten)
{
    struct Case
    {
        const char* what;
        QByteArray bytes;
        bool writable;
    };
    const Case cases[] = {
        {"cut off", "<preferences><section name=\"general\"><entry key=\"lang", false},
        {"empty", "", false},
        {"a language that is not installed", "<preferences><section name=\"general\"><entry key=\"language\">xx</entry></section></preferences>", true},
        {"a path for a language", "<preferences><section name=\"general\"><entry key=\"language\">../../etc</entry></section></preferences>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath("Sensor.1/Preferences_Config.xml");
        write(path, c.bytes);
        EXPECT_EQ(ConfigLanguage::load(dir.path(), "Sensor.1", kAvailable), QString());
        EXPECT_EQ(ConfigLanguage::remember("de"), c.writable);
        if (!c.writable) {
            EXPECT_EQ(read(path), c.bytes);
        }
    }
}

// Every program folder (a build, the finder's copy) opens in the language the
// user chose last, in the window size and state the user left, and opens
// images from the folder the last one came from.
TEST(ConfigLanguage, UserChoiceAndWindowAreSharedByEveryProgramFolder)
{
    QTemporaryDir home, build, copy;
    ConfigLanguage::setUserSettingsFile(home.filePath("Zento/ZentoConfigApp.ini"));
    QDir().mkpath(copy.filePath("Sensor.2"));
    EXPECT_EQ(ConfigLanguage::load(copy.path(), "Sensor.2", kAvailable), QString());
    EXPECT_TRUE(ConfigLanguage::remember("de"));
    EXPECT_EQ(ConfigLanguage::load(build.path(), "Sensor.2", kAvailable), QString("de"));
    // a folder that kept an older choice follows the user's last one
    write(build.filePath("Sensor.1/Preferences_Config.xml"),
          "<preferences><section name=\"general\"><entry key=\"language\">en</entry></section></preferences>");
    EXPECT_EQ(ConfigLanguage::load(build.path(), "Sensor.1", kAvailable), QString("de"));
    // where the chosen language is not installed, the folder's own choice
    EXPECT_EQ(ConfigLanguage::load(build.path(), "Sensor.1", {"en"}), QString("en"));

    QWidget window;
    window.resize(900, 640);
    ConfigLanguage::saveWindow(&window, "Sensor.7");
    QWidget again;
    EXPECT_TRUE(ConfigLanguage::restoreWindow(&again, "Sensor.7"));
    EXPECT_EQ(again.size(), QSize(900, 640));
    EXPECT_FALSE(again.isMaximized());
    window.showMaximized();
    ConfigLanguage::saveWindow(&window, "Sensor.7");
    QWidget maximised;
    EXPECT_TRUE(ConfigLanguage::restoreWindow(&maximised, "Sensor.7"));
    EXPECT_TRUE(maximised.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(ConfigLanguage::restoreWindow(&maximised, "Sensor.3")); // nothing kept for it

    // Open image starts where the type's last image came from; the rest stays.
    EXPECT_EQ(ConfigLanguage::imageFolder("Sensor.3"), QString());
    ConfigLanguage::rememberImageFolder("Sensor.3", copy.path());
    EXPECT_EQ(ConfigLanguage::imageFolder("Sensor.3"), copy.path());
    EXPECT_EQ(ConfigLanguage::imageFolder("Sensor.1"), QString());
    EXPECT_EQ(ConfigLanguage::load(build.path(), "Sensor.2", kAvailable), QString("de"));
    EXPECT_TRUE(ConfigLanguage::restoreWindow(&again, "Sensor.7"));
    ConfigLanguage::setUserSettingsFile(QString());
    ConfigLanguage::rememberImageFolder("Sensor.3", build.path()); // no file: nothing kept
    EXPECT_EQ(ConfigLanguage::imageFolder("Sensor.3"), QString());
}

// The choice is read back by the next start, another process: from the file
// as written (the settings cache of this process does not count).
TEST(ConfigLanguage, UserChoiceIsReadBackFromTheFileAsWritten)
{
    QTemporaryDir home, writer, reader;
    const QString file = home.filePath("ZentoConfigApp.ini");
    ConfigLanguage::setUserSettingsFile(file);
    QDir().mkpath(writer.filePath("Sensor.2"));
    ConfigLanguage::load(writer.path(), "Sensor.2", kAvailable);
    ASSERT_TRUE(ConfigLanguage::remember("de"));
    const QByteArray written = read(file);
    ASSERT_FALSE(written.isEmpty());
    QFile::remove(file);
    // a fresh path holding those bytes: nothing cached for it
    const QString copy = home.filePath("again/ZentoConfigApp.ini");
    write(copy, written);
    ConfigLanguage::setUserSettingsFile(copy);
    EXPECT_EQ(ConfigLanguage::load(reader.path(), "Sensor.2", kAvailable), QString("de")) << written.toStdString();
    // and a file a person wrote by hand in the form the program writes
    const QString byHand = home.filePath("byhand/ZentoConfigApp.ini");
    write(byHand, "[%General]\nlanguage=en\n");
    ConfigLanguage::setUserSettingsFile(byHand);
    write(reader.filePath("Sensor.2/Preferences_Config.xml"),
          "<preferences><section name=\"general\"><entry key=\"language\">de</entry></section></preferences>");
    EXPECT_EQ(ConfigLanguage::load(reader.path(), "Sensor.2", kAvailable), QString("en"));
    ConfigLanguage::setUserSettingsFile(QString());
}

// A window comes back where it was left, also at the screen's top edge where
// no window manager draws a frame, and one left beyond today's screen comes
// back on it.
TEST(ConfigLanguage, WindowComesBackWhereItWasLeft)
{
    QTemporaryDir home;
    ConfigLanguage::setUserSettingsFile(home.filePath("ZentoConfigApp.ini"));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QPoint left, back;
    } cases[] = {
        {room.topLeft(), room.topLeft()},
        {room.topLeft() + QPoint(40, 30), room.topLeft() + QPoint(40, 30)},
        {room.bottomRight() + QPoint(500, 500), room.bottomRight() + QPoint(1, 1) - QPoint(300, 200)},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(300, 200);
        window.move(c.left);
        window.show();
        ConfigLanguage::saveWindow(&window, "Sensor.2");
        QWidget again;
        ASSERT_TRUE(ConfigLanguage::restoreWindow(&again, "Sensor.2"));
        again.show();
        EXPECT_EQ(again.pos(), c.back) << c.left.x() << "," << c.left.y();
        EXPECT_EQ(again.size(), QSize(300, 200));
    }
    ConfigLanguage::setUserSettingsFile(QString());
}
