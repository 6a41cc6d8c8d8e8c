// ZentoConfigApp: the configuration program. Its whole behaviour comes from the
// plug-in engine, the framework it loads and the detector plug-ins; main only
// prepares the process, runs the engine and shuts it down in a fixed order.

#include "FatalErrorReport.h"

#include <CKanvel.h>

#include <CBrandSpecific.h>
#include <CCustomisationManager.h>
#include <CLogger.h>
#include <CTarrow.h>

#include <CMainEventFilter.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/resource.h>

#include <cstdio>

namespace {

// The brand goes into file paths: only [A-Za-z0-9_-]+ is accepted.
QString brandFromArguments(const QList<QString>& args)
{
    const int at = args.indexOf(QStringLiteral("/brand="));
    if (at < 0 || at + 1 >= args.size())
        return QString();
    const QString brand = args.at(at + 1);
    if (!CBrandSpecific::isValidBrandName(brand)) {
        CLogger::logMessage(QStringLiteral("Brand refused: %1").arg(brand), QStringLiteral("LOG_EXCEPTION"));
        return QString();
    }
    return brand;
}

QString location(const char* module, int line)
{
    return QString::asprintf("module %s, line: %d", module, line);
}

} // namespace

int main(int argc, char* argv[])
{
    // Checked before the application object exists, so that the status is
    // -1 also where no display can be opened.
    if (argc < 2) {
        std::fprintf(stderr,
                     "Usage: ZentoConfigApp /capability= <n> /hardware= <n> /type= <sensor type> /mode= <offline|run|view>\n"
                     "                      /brand= <brand> [/name= <sensor name>] [/ipaddress= <address>]\n"
                     "  for example: ZentoConfigApp /capability= 2 /hardware= 1 /type= 1 /mode= offline /brand= Zento\n"
                     "  sensor types: 1 object, 2 colour, 3 code reader, 7 all-round\n");
        return -1;
    }
    QApplication app(argc, argv);
    // The log of the run goes to a file of the user's (ZENTO_LOG_FILE names
    // another); stderr keeps what a person must see.
    QString logPath = QString::fromLocal8Bit(qgetenv("ZENTO_LOG_FILE"));
    if (logPath.isEmpty()) {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
        if (!folder.isEmpty() && QDir().mkpath(folder)) logPath = folder + QStringLiteral("/ZentoConfigApp.log");
    }
    // A log grown past a few megabytes starts afresh rather than filling the disk.
    if (!logPath.isEmpty() && QFileInfo(logPath).size() > 8 * 1024 * 1024) QFile::remove(logPath);
    if (!logPath.isEmpty()) CLogger::setLogFile(logPath);

    // Installed for the life of the application object; never removed.
    app.installEventFilter(new CMainEventFilter(&app));
    // Above normal priority; without the right to raise it the call fails
    // and the program runs at normal priority.
    setpriority(PRIO_PROCESS, 0, -5);

    // The engine keeps a pointer to the list: it lives as long as main runs.
    QList<QString> argList;
    QList<QString>* args = &argList;
    for (int i = 1; i < argc; ++i)
        args->append(QString::fromLocal8Bit(argv[i]));

    CTarrow::setApplicationInfo(QStringLiteral(ZENTO_FILE_VERSION), QStringLiteral(ZENTO_PRODUCT_VERSION),
                                QCoreApplication::applicationFilePath());

    const QString brand = brandFromArguments(*args);
    QDir brandFolder(CTarrow::currentPath());
    brandFolder.cdUp();
    brandFolder.cdUp();
    brandFolder.cd(QStringLiteral("Brand"));
    CCustomisationManager::getInstance()->init(brand, brandFolder.path());

    CKanvel::getInstance()->setArgs(args);

    int started = 0;
    try {
        started = CKanvel::getInstance()->start();
    } catch (const char* text) {
        reportFatalError(text);
        started = -1;
    } catch (...) {
        reportFatalError("0");
        started = -1;
    }
    if (started == 0) {
        CLogger::logMessage(QStringLiteral("The configuration framework failed to start"),
                            QStringLiteral("LOG_EXCEPTION"));
        return 1;
    }

    try {
        CKanvel::getInstance()->stop();
    } catch (...) {
        reportFatalError(location(".\\main", 158).toLatin1().constData());
    }
    try {
        CKanvel* engine = CKanvel::getInstance();
        engine->dispose();
        delete engine;
    } catch (...) {
        reportFatalError(location(".\\main", 171).toLatin1().constData());
    }
    return 0;
}
