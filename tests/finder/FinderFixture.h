#pragma once

#include "../support/EventWait.h"

#include <CDataManager.h>
#include <CFinderContext.h>
#include <CFinderRoles.h>
#include <CMainWidget.h>
#include <CSensorEmulator.h>
#include <FinderEndpoints.h>
#include <FinderProtocol.h>
#include <FinderUi.h>

#include <CLogger.h>
#include <CPreferences.h>
#include <CTarrow.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

inline QApplication* testApp()
{
    static int argc = 1;
    static char name[] = "FinderTests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        CLogger::setStderrEnabled(qEnvironmentVariableIsSet("ZENTO_TEST_LOG"));
        new QApplication(argc, argv);
        // Window geometry is saved through QSettings: keep it out of the user's settings.
        static QTemporaryDir settings;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Generous: the sanitizer build on a busy machine takes several times as long as
// the 2-3 s an upload and its answer take; only a failing wait runs it out.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 20000)
{
    return eventwait::waitUntil(done, timeoutMs);
}

using eventwait::pump;

// Waits until no widget of `window` moves and no scroll bar's range changes
// any more: after a change of texts or sizes the layout takes a few event
// passes to settle.
inline bool waitForSteadyLayout(QWidget* window, int timeoutMs = 5000)
{
    return eventwait::waitUntilSteady(
        [window] {
            QVector<int> state;
            QList<QWidget*> widgets = window->findChildren<QWidget*>();
            widgets.prepend(window);
            for (QWidget* w : qAsConst(widgets)) {
                const QRect g = w->geometry();
                state << w->isVisible() << g.x() << g.y() << g.width() << g.height();
                if (auto* slider = qobject_cast<QAbstractSlider*>(w))
                    state << slider->minimum() << slider->maximum() << slider->value();
            }
            return state;
        },
        timeoutMs);
}

inline quint32 ip(const char* text)
{
    return CTarrow::stringToIp(QString::fromLatin1(text));
}

// A sensor of the product family as the emulator reports it.
inline SensorInfo emulatedSensor(quint64 mac, const char* address, const char* name = "cam")
{
    SensorInfo s;
    s.m_macAddress = mac;
    s.m_ipAddress = s.m_reportedIpAddress = ip(address);
    s.m_subnetMask = ip("255.0.0.0");
    s.m_gateway = ip("127.0.0.1");
    s.m_sensorType = 1;
    s.m_capability = 2;
    s.m_mode = 1;
    s.m_firmwareVersion = 0x01020000;
    s.m_hardwareNumber = 1;
    s.m_protocolVersion = 2;
    s.m_gatewayFlag = 1;
    s.m_manufacturer = QStringLiteral("Zento");
    s.m_sensorName = QString::fromLatin1(name);
    s.m_extraText = QStringLiteral("extra");
    return s;
}

// Copies a directory tree (the staged program folder's data) into a test folder.
inline void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& info : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir())
            copyTree(info.filePath(), target);
        else
            QFile::copy(info.filePath(), target);
    }
}

// A finder installation in a temporary folder (<tmp>/Zento/bin with the staged
// Data, Help and support folders and the configuration program's translations,
// <tmp>/Zento/Config/1.0.0.0 pointing at it, a stand-in configuration
// program), the context initialised from it, every message box
// recorded and answered, and an emulated network on loopback.
class FinderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        CTarrow::setPasswordIterations(1000);
        ASSERT_TRUE(m_dir.isValid());
        m_bin = m_dir.path() + QStringLiteral("/Zento/bin");
        const QString staged = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR"));
        ASSERT_FALSE(staged.isEmpty());
        copyTree(staged + QStringLiteral("/Data"), m_bin + QStringLiteral("/Data"));
        copyTree(staged + QStringLiteral("/Help"), m_bin + QStringLiteral("/Help"));
        copyTree(staged + QStringLiteral("/support"), m_bin + QStringLiteral("/support"));
        // The configuration program's translations only: the finder's own stay
        // out, so that the tests see its text keys.
        for (const QString& language : QDir(staged + QStringLiteral("/Language")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString name = QStringLiteral("/Language/%1/ConfigApp_%1.qm").arg(language);
            QDir().mkpath(m_bin + QStringLiteral("/Language/") + language);
            QFile::copy(staged + name, m_bin + name);
        }
        QFile::remove(m_bin + QStringLiteral("/Data/Preferences_Find.xml"));
        QFile::remove(m_bin + QStringLiteral("/Data/Global_Preferences.xml"));
        QDir().mkpath(m_dir.path() + QStringLiteral("/Zento/Config"));
        QFile::link(QStringLiteral("../bin"), m_dir.path() + QStringLiteral("/Zento/Config/1.0.0.0"));
        QFile program(m_bin + QStringLiteral("/ZentoConfigApp"));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.close();
        CTarrow::setCurrentPath(m_bin);
        CFinderContext::getInstance()->reset();
        CFinderContext::getInstance()->init();

        FinderUi::setMessageHandler([this](const FinderUi::Shown& shown) {
            m_messages << shown.text;
            m_titles << shown.title;
            return m_answer;
        });
        FinderUi::setLaunchHandler([this](const FinderUi::Launch& launch) {
            m_launches << launch;
            return true;
        });
        FinderUi::setDialogHandler([this](QDialog* dialog) { return m_dialogAnswer ? m_dialogAnswer(dialog) : 0; });
        FinderUi::setFileHandler([this](FinderUi::FileKind, const QString&, const QString&) { return m_fileAnswer; });
    }

    void TearDown() override
    {
        m_widget.reset();
        if (m_emulator)
            m_emulator->stop();
        m_emulator.reset();
        FinderUi::setMessageHandler({});
        FinderUi::setLaunchHandler({});
        FinderUi::setDialogHandler({});
        FinderUi::setFileHandler({});
        CFinderContext::getInstance()->reset();
        CTarrow::setCurrentPath(QString());
    }

    // Starts the emulator's discovery and query roles on 127.0.0.1.
    void startEmulator(const QList<SensorInfo>& sensors, const char* address = "127.0.0.1")
    {
        m_emulator = std::make_unique<CSensorEmulator>(QHostAddress(QString::fromLatin1(address)));
        m_discovery = new CDiscoveryRole;
        m_query = new CQueryRole;
        m_discovery->setSensors(sensors);
        if (!sensors.isEmpty())
            m_query->setSensor(sensors.first());
        m_emulator->addRole(m_discovery);
        m_emulator->addRole(m_query);
        ASSERT_TRUE(m_emulator->start());
    }

    FinderEndpoints endpoints() const
    {
        FinderEndpoints e;
        e.bindAddress = QHostAddress(QHostAddress::LocalHost);
        e.port = 0;
        e.broadcastAddress = QHostAddress(QHostAddress::LocalHost);
        e.sensorPort = m_discovery ? m_discovery->port() : 9;
        e.queryPort = m_query ? m_query->port() : 9;
        e.firmwarePort = 9;
        e.consolePort = 9;
        return e;
    }

    // The main widget on the emulator's endpoints (changed by `adjust`), PC address 127.0.0.1.
    CMainWidget* makeWidget(const std::function<void(FinderEndpoints&)>& adjust = {})
    {
        FinderEndpoints e = endpoints();
        if (adjust)
            adjust(e);
        qputenv("ZENTO_FINDER_PC_ADDRESS", "127.0.0.1");
        qputenv("ZENTO_FINDER_PC_MASK", "255.0.0.0");
        m_widget = std::make_unique<CMainWidget>(e);
        qunsetenv("ZENTO_FINDER_PC_ADDRESS");
        qunsetenv("ZENTO_FINDER_PC_MASK");
        return m_widget.get();
    }

    CPreferences* prefs() { return CFinderContext::getInstance()->finderPreferences(); }
    void setPassword(const char* key, const char* password)
    {
        prefs()->setStringValue(QStringLiteral("admin"), QLatin1String(key), CTarrow::encrypt(QLatin1String(password)));
    }

    QTemporaryDir m_dir;
    QString m_bin;
    std::unique_ptr<CSensorEmulator> m_emulator;
    CDiscoveryRole* m_discovery = nullptr;
    CQueryRole* m_query = nullptr;
    std::unique_ptr<CMainWidget> m_widget;
    QStringList m_messages;
    QStringList m_titles;
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    QList<FinderUi::Launch> m_launches;
    std::function<int(QDialog*)> m_dialogAnswer;
    QString m_fileAnswer;
};
