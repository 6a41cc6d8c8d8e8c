// The support tools the finder's menu starts, run against the emulated
// sensor's console and file service on loopback.
#include "FinderFixture.h"

#include <CFtpRole.h>

#include <QProcess>
#include <QTableWidget>
#include <QProcessEnvironment>
#include <QUdpSocket>

namespace {

// Holds what a tool left behind. The defaults describe a run that gave no result, so a test that
// expects a status of 0, 1 or 2 fails when the tool never started or never ended.
struct ToolRun
{
    // A value of -1 means the shell did not start or did not end in time, and -2 means it crashed.
    // A real exit status is never negative, so neither can be taken for one.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

ToolRun runTool(const QString& tool, const QStringList& args, const QMap<QString, QString>& env,
                const QByteArray& input = QByteArray())
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // An entry of env replaces an inherited variable of the same name, and the others, such as
    // PATH, stay as they are.
    for (auto it = env.cbegin(); it != env.cend(); ++it)
        e.insert(it.key(), it.value());
    p.setProcessEnvironment(e);
    const QString script = QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR")) + QStringLiteral("/support/") + tool;
    p.start(QStringLiteral("/bin/sh"), QStringList{script} + args);
    ToolRun r;
    if (!p.waitForStarted(5000))
        return r;
    if (!input.isEmpty()) {
        p.write(input);
        p.waitForReadyRead(3000); // the console's answer
        // The condition is never true, so this just lets 300 ms pass before the input is closed,
        // giving the typed lines time to take effect.
        waitUntil([] { return false; }, 300);
    }
    // The tool now reads end of file. Without this, one that reads its input to the end would wait
    // until the timeout below.
    p.closeWriteChannel();
    // A tool that hangs is killed and then waited for, so that no running process is left when p
    // is destroyed. Its result keeps -1 and empty output.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(2000);
        return r;
    }
    // The exit code means something only after a normal exit, so a crash gets its own value.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace

// Gives each test a freshly started emulator with a file service and a console, and an environment
// that directs the tools to them. The tests run a tool with m_env and then compare its output, the
// backup folder and what the roles recorded.
class FinderSupportTools : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testApp();
        m_emulator = std::make_unique<CSensorEmulator>();
        m_ftp = new CFtpRole;
        m_console = new CConsoleRole;
        m_ftp->setFiles(m_files);
        m_emulator->addRole(m_ftp);
        m_emulator->addRole(m_console);
        // A failed assertion in SetUp keeps the test body from running, so no tool starts without
        // a service. The port is read only after the start.
        ASSERT_TRUE(m_emulator->start());
        ASSERT_TRUE(m_backup.isValid());
        // These settings lead the tools to the emulated file service and to a temporary folder
        // that goes away with the fixture.
        m_env = {{"ZENTO_SUPPORT_FTP_PORT", QString::number(m_ftp->port())},
                 {"ZENTO_SUPPORT_BACKUP_DIR", m_backup.path()},
                 {"ZENTO_SUPPORT_NO_TERMINAL", "1"}};
    }
    void TearDown() override { m_emulator->stop(); }

    // This is the unchanged reference: a deletion shows in m_ftp->files(), not here. The length 3
    // for the licence is needed because its first byte is zero, and a plain C string would end
    // there and give an empty file. The last name holds blanks and a semicolon, which a shell
    // would take as the start of a second command.
    const QMap<QString, QByteArray> m_files{{"/config.xml", "<config/>\n"},
                                             {"/licence.dat", QByteArray("\x00\x01\xff", 3)},
                                             {"/jobs/1.job", "job 1\n"},
                                             {"/jobs/2.job", "job 2\n"},
                                             {"/jobs/x;rm -rf ~.job", "hostile name\n"}};
    std::unique_ptr<CSensorEmulator> m_emulator;
    CFtpRole* m_ftp = nullptr;
    CConsoleRole* m_console = nullptr;
    QTemporaryDir m_backup;
    QMap<QString, QString> m_env;
};

TEST_F(FinderSupportTools, BackupFetchesEverySensorFile)
{
    const ToolRun r = runTool(QStringLiteral("ftp_get.sh"), {QStringLiteral("127.0.0.1")}, m_env);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    const QStringList runs = QDir(m_backup.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // One run makes one folder, named after the address with a hyphen and more behind it. The
    // assertion also guards the calls to first() below.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs.first().startsWith(QStringLiteral("127.0.0.1-")));
    const QString folder = m_backup.path() + QLatin1Char('/') + runs.first();
    for (const char* name : {"/config.xml", "/licence.dat", "/jobs/1.job", "/jobs/2.job"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        // The comparison is byte for byte, so a transfer that changed the zero byte or the 0xFF of
        // the licence would show here.
        EXPECT_EQ(f.readAll(), m_files.value(QLatin1String(name))) << name;
    }
    // A name that is not plain is never used as a path or a command.
    EXPECT_EQ(QDir(folder + QStringLiteral("/jobs")).entryList(QDir::Files).size(), 2);
    // Of the five files on the service four are saved and one is reported on the error output, yet
    // the run still counts as a success with status 0.
    EXPECT_TRUE(r.err.contains("skipped"));
    EXPECT_TRUE(r.out.contains("4 file(s) of 127.0.0.1 saved"));
}

TEST_F(FinderSupportTools, JobDeletionRemovesOnlyTheJobs)
{
    const ToolRun r = runTool(QStringLiteral("ftp_job_delete.sh"), {QStringLiteral("127.0.0.1")}, m_env);
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    // The two plain jobs are gone, while the files outside /jobs and the job with the odd name
    // stay. The expected names are in ascending order, as the keys of a QMap are.
    EXPECT_EQ(m_ftp->files().keys(),
              (QStringList{"/config.xml", "/jobs/x;rm -rf ~.job", "/licence.dat"}));
    EXPECT_TRUE(r.out.contains("2 job(s) deleted on 127.0.0.1"));
    // The odd name must not appear in any command the service received, not even in an attempt to
    // delete it.
    EXPECT_FALSE(m_ftp->commands().filter(QStringLiteral("rm -rf")).size() > 0);
}

TEST_F(FinderSupportTools, RefusalsAndFailuresEndWithAFailureStatus)
{
    QMap<QString, QString> closed = m_env;
    // Only this copy is changed, so the cases that use m_env still reach the live service.
    closed.insert(QStringLiteral("ZENTO_SUPPORT_FTP_PORT"), QString::number(9)); // nothing listens there
    // Status 2 stands for arguments the tool refuses and 1 for a service it can't reach. The
    // refused cases run with the working port, so a tool that acted before it checked its
    // arguments could really do harm, which the file count at the end would show for a deletion.
    const struct
    {
        const char* tool;
        QStringList args;
        QMap<QString, QString> env;
        int status;
    } cases[] = {
        {"ftp_get.sh", {"127.0.0.1;touch x"}, m_env, 2},
        {"ftp_get.sh", {}, m_env, 2},
        {"ftp_job_delete.sh", {"127.0.0.1", "extra"}, m_env, 2},
        {"ftp_job_delete.sh", {"127.0.0.1"}, closed, 1},
        {"ftp_get.sh", {"127.0.0.1"}, closed, 1},
        {"telnet", {"127.0.0.1", "23;x"}, m_env, 2},
        {"telnet", {"$(x)"}, m_env, 2},
    };
    for (const auto& c : cases) {
        const ToolRun r = runTool(QLatin1String(c.tool), c.args, c.env);
        // An expectation rather than an assertion, so that one failing case does not hide the
        // later ones. The message names the tool and its arguments.
        EXPECT_EQ(r.exitCode, c.status) << c.tool << " " << c.args.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(m_ftp->files().size(), m_files.size());
}

TEST_F(FinderSupportTools, ConsoleClientReachesTheSensorConsole)
{
    // The client gets the console's port as its second argument. The input is two empty lines and
    // then "lo", which is the text looked for on the sensor's side.
    const ToolRun r = runTool(QStringLiteral("telnet"), {QStringLiteral("127.0.0.1"), QString::number(m_console->port())},
                              m_env, QByteArray("\n\nlo\n"));
    EXPECT_TRUE(r.out.contains("console")) << r.out.constData() << r.err.constData();
    // The emulator may record the text a little after the client has ended, so this polls instead
    // of looking once.
    ASSERT_TRUE(waitUntil([&] { return m_console->received().contains("lo"); }));
}

class FinderSupportMenu : public FinderFixture
{
};

// Backup to PC and job deletion run while the window goes on and tell what
// they did (where the files went, how many jobs went), or that they failed.
TEST_F(FinderSupportMenu, BackupAndJobDeletionTellTheirOutcome)
{
    m_emulator = std::make_unique<CSensorEmulator>(QHostAddress(QHostAddress::LocalHost));
    m_discovery = new CDiscoveryRole;
    m_query = new CQueryRole;
    auto* ftp = new CFtpRole;
    // The sensor reports the loopback address, and since the tools are started with the address of
    // the sensor, they end up at the file service of this emulator.
    m_discovery->setSensors({emulatedSensor(0x001A2B000001, "127.0.0.1")});
    ftp->setFiles({{"/config.xml", "<config/>\n"}, {"/jobs/1.job", "job 1\n"}});
    // The list names the base class because three pointers of different types give the compiler no
    // common type to deduce.
    for (CEmulatorRole* role : std::initializer_list<CEmulatorRole*>{m_discovery, m_query, ftp})
        m_emulator->addRole(role);
    ASSERT_TRUE(m_emulator->start());
    CMainWidget* w = makeWidget();
    ASSERT_TRUE(waitUntil([&] { return w->activeTable()->rowCount() == 1; }));
    FinderUi::setLaunchHandler({}); // the tool really runs
    QTemporaryDir backup;
    qputenv("ZENTO_SUPPORT_BACKUP_DIR", backup.path().toLocal8Bit());
    m_answer = QMessageBox::Yes;
    // The order matters. The first backup must run while the job still exists, to count 2 files,
    // and the failing deletion must come before the real one, which then still finds its 1 job.
    // Port 9 makes a case fail because nothing answers there.
    const struct
    {
        void (CMainWidget::*tool)();
        const char* asks;
        quint16 port;
        const char* says;
    } cases[] = {
        {&CMainWidget::onBackupLicenses, "Backup", ftp->port(), "m_2 file(s) of the sensor 127.0.0.1 were saved in "},
        {&CMainWidget::onBackupLicenses, "Backup", 9, "m_The backup of the sensor files of 127.0.0.1 failed."},
        {&CMainWidget::onDeleteJobsOnSensor, "Delete all jobs", 9,
         "m_The jobs on the sensor 127.0.0.1 could not all be deleted."},
        {&CMainWidget::onDeleteJobsOnSensor, "Delete all jobs", ftp->port(),
         "m_1 job(s) deleted on the sensor 127.0.0.1; re-power the sensor."}};
    for (const auto& c : cases) {
        // The tool inherits the environment of this process when it starts, so the port has to be
        // set before the call.
        qputenv("ZENTO_SUPPORT_FTP_PORT", QByteArray::number(c.port));
        m_messages.clear();
        (w->*c.tool)();
        // Each case gives two messages, the question and then the outcome. The call returns before
        // the tool has ended, so the second one has to be waited for.
        ASSERT_TRUE(waitUntil([&] { return m_messages.size() == 2; }, 30000)) << m_messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(m_messages.first().contains(QLatin1String(c.asks))) << m_messages.first().toStdString();
        EXPECT_TRUE(m_messages.last().startsWith(QLatin1String(c.says))) << m_messages.last().toStdString();
        // A backup that saved nothing points to no folder.
        EXPECT_FALSE(m_messages.last().contains(QLatin1String("m_0 file(s)"))) << m_messages.last().toStdString();
    }
    // Variables of the process outlive the test, and later tests would start their tools with
    // them.
    qunsetenv("ZENTO_SUPPORT_FTP_PORT");
    qunsetenv("ZENTO_SUPPORT_BACKUP_DIR");
    EXPECT_TRUE(ftp->files().keys().filter(QStringLiteral("/jobs/")).isEmpty());
    // The failed run left no empty folder beside the one that saved the files.
    const QStringList runs = QDir(backup.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(runs.size(), 1) << runs.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(backup.filePath(runs.first() + QStringLiteral("/jobs/1.job"))));
}

TEST(FinderEmulatorProgram, OffersEveryRoleOnLoopback)
{
    testApp();
    QProcess emulator;
    emulator.start(QStringLiteral(ZENTO_EMULATOR_PROGRAM), {"--roles", "all", "--finder-sensors", "2"});
    QMap<QString, quint16> ports;
    QDeadlineTimer deadline(15000);
    // Reading stops at the line for "rescue", so the check of all eight names holds only if the
    // program prints that line last. The deadline ends the loop if it never comes.
    while (!ports.contains(QStringLiteral("rescue")) && !deadline.hasExpired()) {
        // Lines already in the buffer are taken first, since one arrival can bring several and
        // waitForReadyRead reports only new data.
        if (!emulator.canReadLine() && !emulator.waitForReadyRead(500))
            continue;
        const QString line = QString::fromLatin1(emulator.readLine()).trimmed();
        // A line such as "ftp-port 2121" becomes the key "ftp" with the value 2121.
        ports.insert(line.section(QLatin1Char(' '), 0, 0).remove(QStringLiteral("-port")),
                     quint16(line.section(QLatin1Char(' '), 1).toUInt()));
    }
    EXPECT_EQ(ports.keys(), (QStringList{"console", "discovery", "firmware", "ftp", "query", "request", "rescue", "stream"}));
    // Its sensors answer a search, each with a gateway of its network other than its own address.
    QUdpSocket pc;
    ASSERT_TRUE(pc.bind(QHostAddress::LocalHost, 0));
    const quint32 pcIp = QHostAddress(QHostAddress::LocalHost).toIPv4Address();
    pc.writeDatagram(FinderProtocol::findRequest(pcIp, 0xFF000000u), QHostAddress::LocalHost, ports.value(QStringLiteral("discovery")));
    QList<SensorInfo> answered;
    ASSERT_TRUE(waitUntil([&] {
        while (pc.hasPendingDatagrams()) {
            QByteArray d(int(pc.pendingDatagramSize()), '\0');
            // The array is sized for the waiting datagram and then cut to the number of bytes
            // really read.
            d.truncate(int(pc.readDatagram(d.data(), d.size())));
            SensorInfo s;
            if (FinderProtocol::parseReply(d, true, s))
                answered << s;
        }
        // The count must be exactly two, so a sensor that answered twice within one poll would
        // make this fail.
        return answered.size() == 2;
    }));
    for (const SensorInfo& s : answered) {
        EXPECT_NE(s.m_gateway, s.m_ipAddress) << s.m_sensorName.toStdString();
        EXPECT_EQ(s.m_gateway & s.m_subnetMask, s.m_ipAddress & s.m_subnetMask) << s.m_sensorName.toStdString();
    }
    // The backup tool against the program's file service.
    QTemporaryDir backup;
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZENTO_SUPPORT_FTP_PORT"), QString::number(ports.value(QStringLiteral("ftp"))));
    env.insert(QStringLiteral("ZENTO_SUPPORT_BACKUP_DIR"), backup.path());
    tool.setProcessEnvironment(env);
    tool.start(QStringLiteral("/bin/sh"), {QString::fromLocal8Bit(qgetenv("ZENTO_BIN_DIR")) + QStringLiteral("/support/ftp_get.sh"),
                                           QStringLiteral("127.0.0.1")});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
    EXPECT_TRUE(tool.readAllStandardOutput().contains("4 file(s) of 127.0.0.1 saved"));
    // The program goes on serving until it is stopped, and the wait lets it end before its
    // QProcess is destroyed.
    emulator.kill();
    emulator.waitForFinished(5000);
    // An unknown role is refused.
    QProcess wrong;
    wrong.start(QStringLiteral(ZENTO_EMULATOR_PROGRAM), {"--roles", "service,bogus"});
    // The program must end by itself here instead of starting to serve.
    ASSERT_TRUE(wrong.waitForFinished(10000));
    EXPECT_EQ(wrong.exitCode(), 2);
}
