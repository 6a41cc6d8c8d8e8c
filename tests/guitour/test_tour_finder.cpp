// GUI tour of the finder in one language: the main window with two emulated
// sensors, the About, details and login dialogs.
//   zento_tour_finder <bin> <catalogs> <shots> <language>
#include "TourChecks.h"

#include <CCustomisationManager.h>
#include <CDataManager.h>
#include <CHelpWidget.h>
#include <CFinderContext.h>
#include <CFinderRoles.h>
#include <CLoginDialog.h>
#include <CMainWidget.h>
#include <CPreferences.h>
#include <CSensorEmulator.h>
#include <CTarrow.h>
#include <CZentoFind.h>
#include <FinderUi.h>

#include <QDeadlineTimer>
#include <QDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {
// Copies the files of a folder and, by calling itself, its subfolders. QFile::copy does not
// overwrite, so the target is expected to be new, as the temporary folder is here.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + info.fileName();
        if (info.isDir()) copyTree(info.filePath(), target);
        else QFile::copy(info.filePath(), target);
    }
}

// Looks at the condition before the clock, so one that already holds returns true at once. Between
// looks it processes this thread's events, without which sockets, timers and painting would stand
// still while it waits.
bool waitUntil(const std::function<bool()>& done, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Builds the record an emulated sensor answers with. Only MAC, address and name differ between
// sensors; the reported address equals the real one.
SensorInfo sensor(quint64 mac, const char* address, const char* name)
{
    SensorInfo s;
    s.m_macAddress = mac;
    s.m_ipAddress = s.m_reportedIpAddress = CTarrow::stringToIp(QString::fromLatin1(address));
    s.m_subnetMask = CTarrow::stringToIp(QStringLiteral("255.0.0.0"));
    s.m_gateway = CTarrow::stringToIp(QStringLiteral("127.0.0.1"));
    s.m_sensorType = 1;
    s.m_capability = 2;
    s.m_mode = 1;
    s.m_firmwareVersion = 0x01020000;
    s.m_hardwareNumber = 1;
    s.m_protocolVersion = 2;
    s.m_gatewayFlag = 1;
    s.m_manufacturer = QStringLiteral("Zento");
    s.m_sensorName = QString::fromLatin1(name);
    return s;
}
// The help page beside the current state names only controls that the
// windows in `scope` show.
// A dialog that leaves the page as it was is not checked against it: the page
// still describes what came before.
void checkHelpPage(CTour& tour, CHelpWidget* help, const QString& where, const QList<QWidget*>& scope)
{
    // Kept across calls, so only a page that follows itself is skipped; one that comes back after
    // another page is checked again. It is set before the page is resolved, so a page that does
    // not load is reported once while it stays up.
    static QString last;
    const QString page = help ? help->currentPage() : QString();
    if (page.isEmpty() || page == last) return;
    last = page;
    const QString file = help->resolvePage(page);
    if (file.isEmpty()) tour.fail(where, QStringLiteral("help page \"%1\" does not load").arg(page));
    else tour.checkHelp(where, page, file, scope);
}
} // namespace

// Builds a throw-away installation, starts the emulated sensors, points the finder at them through
// the environment, then walks through window and dialogs. Bad usage or an emulator that does not
// start gives 2, otherwise the tour's own status is returned.
int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: zento_tour_finder <bin> <catalogs> <shots> <language>\n");
        return 2;
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));  // as the program sets it
    const QString staged = QString::fromLocal8Bit(argv[1]), language = QString::fromLatin1(argv[4]);
    CTour tour(QString::fromLocal8Bit(argv[2]), language, QString::fromLocal8Bit(argv[3]), QStringLiteral("finder_") + language);
    QTemporaryDir dir;
    // Keeps the settings of the person running the tour out of it. This has to come before the
    // first QSettings object, since existing ones keep their path.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const QString bin = dir.path() + QStringLiteral("/Zento/bin");
    for (const char* sub : {"Data", "Help", "Language"})
        copyTree(staged + QLatin1Char('/') + QLatin1String(sub), bin + QLatin1Char('/') + QLatin1String(sub));
    // the configuration program the simulation rows need, as installed
    QDir().mkpath(dir.path() + QStringLiteral("/Zento/Config"));
    // A relative link target counts from the link's own folder: from Zento/Config, ../bin is
    // Zento/bin. The link's name is the application version set above, so the two have to change
    // together.
    QFile::link(QStringLiteral("../bin"), dir.path() + QStringLiteral("/Zento/Config/1.0.0.0"));
    // Opening for writing and closing leaves an empty file: it is there to be found, not to be
    // run.
    QFile program(bin + QStringLiteral("/ZentoConfigApp"));
    if (program.open(QIODevice::WriteOnly)) program.close();
    // Preferences that came along with the copied Data folder would otherwise carry over into the
    // tour. A file that is not there does no harm.
    QFile::remove(bin + QStringLiteral("/Data/Preferences_Find.xml"));
    QFile::remove(bin + QStringLiteral("/Data/Global_Preferences.xml"));
    CTarrow::setCurrentPath(bin);
    CTarrow::setPasswordIterations(1000);
    CCustomisationManager::getInstance()->init(QStringLiteral("Zento"), QDir(staged).filePath(QStringLiteral("../../Brand")));
    CFinderContext::getInstance()->init();
    // Stored before loadTranslators is called, so that the language is already chosen when the
    // translators are loaded.
    CFinderContext::getInstance()->finderPreferences()->setStringValue(QStringLiteral("general"), QStringLiteral("language"), language);
    CFinderContext::getInstance()->loadTranslators();

    auto emulator = std::make_unique<CSensorEmulator>(QHostAddress(QHostAddress::LocalHost));
    auto* discovery = new CDiscoveryRole;
    auto* query = new CQueryRole;
    // The discovery role gets both sensors, which is why two rows are awaited below; the query
    // role answers for the first only.
    const QList<SensorInfo> sensors{sensor(0x001A2B000001, "127.0.1.5", "line-1"), sensor(0x001A2B000002, "127.0.1.6", "line-2")};
    discovery->setSensors(sensors);
    query->setSensor(sensors.first());
    emulator->addRole(discovery);
    emulator->addRole(query);
    if (!emulator->start()) return 2;
    // Set only now because the roles' ports are read after the emulator has started, and still
    // before the finder window is created.
    qputenv("ZENTO_FINDER_PORT", "0");
    qputenv("ZENTO_FINDER_BIND", "127.0.0.1");
    qputenv("ZENTO_FINDER_BROADCAST", "127.0.0.1");
    qputenv("ZENTO_FINDER_SENSOR_PORT", QByteArray::number(discovery->port()));
    qputenv("ZENTO_FINDER_QUERY_PORT", QByteArray::number(query->port()));
    qputenv("ZENTO_FINDER_PC_ADDRESS", "127.0.0.1");
    // The process id gives each running tour an instance name of its own: process 4711 uses
    // zento-tour-4711.
    qputenv("ZENTO_FINDER_INSTANCE", QByteArray("zento-tour-") + QByteArray::number(QCoreApplication::applicationPid()));

    QStringList messages;
    // Takes the place of message boxes, which would wait for a click: the text is collected for
    // the checks below and the answer is Ok.
    FinderUi::setMessageHandler([&](const FinderUi::Shown& shown) {
        messages << shown.text;
        return QMessageBox::Ok;
    });
    int status = 0;
    {
        // The window lives in this inner block, so it is gone before the message handler is reset
        // and the emulator stops.
        auto window = std::make_unique<CZentoFind>();
        window->setup();
        window->show();
        QWidget* top = window.get();
        CMainWidget* w = window->mainWidget();
        if (!waitUntil([&] { return w->activeTable()->rowCount() == 2; }))
            tour.fail(QStringLiteral("finder"), QStringLiteral("the emulated sensors were not listed"));
        w->activeTable()->setCurrentCell(0, 0);
        tour.checkWindow(top, QStringLiteral("finder main window"), {top});
        tour.shot(top, QStringLiteral("main"));
        // the pages the main window's own buttons and rows bring up sit beside it
        for (const char* page : {"ZfSensor.html", "ZfSimulation.html", "ZfAddFind.html", "ZfConfig.html", "ZfView.html",
                                 "ZfUpdate.html", "ZfSoftRest.html", "ZfGettingStarted.html"}) {
            w->helpWidget()->showHelp(QString::fromLatin1(page));
            checkHelpPage(tour, w->helpWidget(), QStringLiteral("finder main window"), {top});
        }

        // every dialog the window opens is checked while it is up
        QSet<QString> seen;
        // Shows the dialog without a modal loop, checks it and hides it again. The 0 returned
        // equals QDialog::Rejected, so the caller sees a cancelled dialog.
        FinderUi::setDialogHandler([&](QDialog* dialog) {
            dialog->show();
            QCoreApplication::processEvents();
            seen.insert(QString::fromLatin1(dialog->metaObject()->className()));
            const QString where = QStringLiteral("finder dialog ") + QString::fromLatin1(dialog->metaObject()->className());
            tour.checkWindow(dialog, where, {top, dialog});
            checkHelpPage(tour, w->helpWidget(), where, {top, dialog});
            tour.shot(dialog, QString::fromLatin1(dialog->metaObject()->className()));
            dialog->hide();
            return 0;
        });
        // Called by name, the slots run directly in this thread and are done on return. A name
        // that no longer matches fails only at run time, with a warning from Qt.
        QMetaObject::invokeMethod(window.get(), "onInfo");
        QMetaObject::invokeMethod(window.get(), "onAbout");
        // Looks only at the messages collected up to here; one that mentions about.txt is a
        // failure.
        for (const QString& m : qAsConst(messages))
            if (m.contains(QLatin1String("about.txt"))) tour.fail(QStringLiteral("contact and support"), m);
        w->activeTable()->setCurrentCell(0, 0);
        w->onShowSensorInfo();
        QCoreApplication::processEvents();
        // the log-in and job-set dialogs, then as administrator the user
        // administration (also as on first start), settings and autostart dialogs
        QMetaObject::invokeMethod(window.get(), "onLoginAct");
        QMetaObject::invokeMethod(window.get(), "onJobSet");
        // The log-in dialog was only shown and dismissed, so the administrator is set directly.
        CFinderContext::getInstance()->setCurrentUser(QStringLiteral("admin"));
        QMetaObject::invokeMethod(window.get(), "onUA");
        {
            // Goes through FinderUi::exec like the window's own dialogs, so the handler above
            // checks this one too.
            CUserAdministrationDialog first(nullptr, true);
            FinderUi::exec(&first);
        }
        w->activeTable()->setCurrentCell(0, 0);
        w->onSet();
        w->activeTable()->setCurrentCell(0, 0);
        QMetaObject::invokeMethod(window.get(), "onGenerateAutoStartFile");
        QCoreApplication::processEvents();
        // The names are compared with what the meta object reports, so a renamed dialog class has
        // to be renamed here as well.
        for (const QString& d : {QStringLiteral("CLoginDialog"), QStringLiteral("CJobSetConfigurationDialog"),
                                 QStringLiteral("CUserAdministrationDialog"), QStringLiteral("CSetDialog"),
                                 QStringLiteral("CAutoStartFileDialog"), QStringLiteral("CSensorInfoDialog"),
                                 QStringLiteral("CAboutDialog")})
            if (!seen.contains(d)) tour.fail(QStringLiteral("finder"), QStringLiteral("the %1 did not open").arg(d));
        // Done after the last dialog, so that messages from every step are covered.
        for (const QString& m : qAsConst(messages)) tour.checkText(QStringLiteral("finder message"), m, QStringLiteral("message"));
        status = tour.finish();
        // The handler refers to locals of this block and must not outlive them.
        FinderUi::setDialogHandler({});
    }
    // Reset after the window has gone, so a message during its destruction still reaches the list.
    FinderUi::setMessageHandler({});
    emulator->stop();
    return status;
}
