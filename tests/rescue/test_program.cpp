// ZentoRescue as a process: the console mode's command line and its exchange
// with the emulated sensor on loopback.
#include "RescueFixture.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// The program reads its English catalog from the program folder.
const char* const usage =
    "\nUsage:\n\t-help\tShow the options and exit.\n"
    "\n\t-rmjob\tAnswers the first sensor request with the stored network settings and asks the sensor to stop its "
    "firmware; Y also deletes the jobs on the sensor, N keeps them.\n"
    "\nExample: ZentoRescue -rmjob Y\n\n";

// An exit code of -1 means the program did not end in time, and runProgram sets -2 for a crash.
// Neither equals a code that the tests expect.
struct ProgramRun
{
    int exitCode = -1;
    QByteArray out;
};

// Builds on the system environment, so the program still finds what it needs to start, and
// replaces only these variables. LC_ALL fixes the language of the output that is compared word for
// word.
QProcessEnvironment loopbackEnvironment(quint16 port, quint16 sensorPort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("ZENTO_RESCUE_BIND"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZENTO_RESCUE_BROADCAST"), QStringLiteral("127.0.0.1"));
    env.insert(QStringLiteral("ZENTO_RESCUE_PORT"), QString::number(port));
    // A sensor port of 0 would be ignored in favour of the default 67, so a run without an
    // emulated sensor gets another number.
    env.insert(QStringLiteral("ZENTO_RESCUE_SENSOR_PORT"), QString::number(sensorPort ? sensorPort : 9));
    return env;
}

// Runs the program to its end and returns what it wrote to standard output; error output is kept
// apart so that it cannot disturb exact comparisons. A program still running after 20 seconds is
// killed and its output dropped, leaving the record at its initial values.
ProgramRun runProgram(const QStringList& args, quint16 port = 0, quint16 sensorPort = 0)
{
    QProcess p;
    p.setProcessEnvironment(loopbackEnvironment(port, sensorPort));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(ZENTO_RESCUE_PROGRAM), args);
    ProgramRun r;
    if (!p.waitForFinished(20000)) {
        p.kill();
        // Waits for the killed process to be gone before the QProcess object is destroyed.
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = p.readAllStandardOutput();
    return r;
}

} // namespace

TEST(RescueProgram, CommandLineWithoutAWaitPrintsUsage)
{
    testApp();
    struct Case
    {
        QStringList args;
        bool invalid;
    };
    // A leading -help wins over whatever follows and counts as success. Everything else here is
    // refused with code 2, including the flag in capitals and the form with two dashes.
    const Case cases[] = {
        {{"-help"}, false},
        {{"-help", "-rmjob", "Y"}, false},
        {{"-rmjob"}, true},
        {{"-rmjob", "yes"}, true},
        {{"-rmjob", ""}, true},
        {{"-RMJOB", "Y"}, true},
        {{"--help"}, true},
        {{"Y"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ProgramRun r = runProgram(c.args);
        EXPECT_EQ(r.exitCode, c.invalid ? 2 : 0); // wrong arguments are a failure
        const QByteArray expected = (c.invalid ? QByteArray("\nInvalid arguments\n") : QByteArray()) + usage;
        EXPECT_EQ(r.out, expected);
    }
}

TEST(RescueProgram, AnswersTheFirstSensorOnceAndEnds)
{
    testApp();
    struct Case
    {
        QStringList args;
        quint8 deleteJobs;
    };
    // In the second case -help stands behind a complete flag and is ignored like any other extra
    // argument.
    const Case cases[] = {
        {{"-rmjob", "N"}, 0},
        {{"-rmjob", "y", "ignored", "-help"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        CSensorEmulator emulator;
        emulator.addRole(new CRescueRole);
        ASSERT_TRUE(emulator.start());
        CRescueRole* role = emulator.role<CRescueRole>();
        const quint16 port = freeUdpPort();
        ASSERT_NE(port, 0);
        // a request the program must refuse, the first sensor, and a second one
        // already queued: only the first may get the address
        role->sendOnAnnouncement({QByteArray("bad"), CRescueRole::buildRequest(sensor(0x001A2B3C4D5EULL)),
                                  CRescueRole::buildRequest(sensor(0x00AABBCCDDEEULL))},
                                 port);
        // The program listens on the free port and sends to the port of the emulated sensor. Its
        // first announcement sets off the three prepared datagrams.
        const ProgramRun r = runProgram(c.args, port, role->port());
        ASSERT_EQ(r.exitCode, 0);
        // first what the answer will carry, then the exchange
        EXPECT_TRUE(r.out.startsWith("\nThe answer to the first sensor request will set:\n\tIP address 192.168.100.100\n"
                                     "\tSubnet mask 255.255.255.0\n\tGateway 192.168.100.1\n"))
            << r.out.constData();
        EXPECT_TRUE(r.out.contains("\tStop sensor firmware Yes\n"));
        EXPECT_TRUE(r.out.contains(c.deleteJobs ? "\tDelete jobs on the sensor Yes\n" : "\tDelete jobs on the sensor No\n"));
        // how to make the sensor ask, and how to give up waiting
        EXPECT_TRUE(r.out.contains("\nRestart the sensor now, by switching its power off and on or by a soft reset "
                                   "(ZentoFind -> File): it sends its request while it starts. Ctrl+C ends the wait.\n"
                                   "\nWaiting for a sensor request...\n"))
            << r.out.constData();
        EXPECT_TRUE(r.out.endsWith("\nWaiting for a sensor request...\n"
                                   "\nReceived sensor request: 00-1A-2B-3C-4D-5E\n"
                                   "\nAnswer sent\n\n"))
            << r.out.constData();
        // The program may have ended before the emulator has taken in its answer, hence the wait.
        // The pause after it leaves time for a second, unwanted answer, so that a count of one
        // means something.
        ASSERT_TRUE(waitUntil([&] { return !role->responses().isEmpty(); }));
        pump(100);
        EXPECT_EQ(role->announcements(), 1);
        ASSERT_EQ(role->responses().size(), 1);
        QByteArray expected = QByteArray::fromHex("0000001c0802001a2b3c4d5e00010100c0a86464ffffff00c0a86401");
        // Byte 15 is the delete-jobs flag, the only byte in which the two cases differ.
        expected[15] = char(c.deleteJobs);
        EXPECT_EQ(role->received().last(), expected);
    }
}

// Code 1 stands for a run that failed, as distinct from 2 for wrong arguments. The output shows
// the waiting line before the failure, so that line does not prove that the socket is bound.
TEST(RescueProgram, PortInUseEndsInsteadOfWaiting)
{
    testApp();
    QUdpSocket blocker;
    ASSERT_TRUE(blocker.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    const ProgramRun r = runProgram({QStringLiteral("-rmjob"), QStringLiteral("N")}, blocker.localPort());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.endsWith("\nWaiting for a sensor request...\n\nConnection failed\n")) << r.out.constData();
}

TEST(RescueProgram, AnswerThatCannotBeSentEndsWithFailure)
{
    testApp();
    const quint16 port = freeUdpPort();
    ASSERT_NE(port, 0);
    // Every send of the program is refused; the sensor's request still arrives.
    QProcess p;
    p.setProcessEnvironment(loopbackEnvironment(port, 0));
    p.start(QStringLiteral(ZENTO_DENY_SEND), {QStringLiteral(ZENTO_RESCUE_PROGRAM), QStringLiteral("-rmjob"), QStringLiteral("N")});
    QByteArray out;
    // Reading takes the output out of the process, so the pieces are collected in one array. The
    // wait also stops when the process ends, which avoids sitting out the full 15 seconds after an
    // early failure.
    const bool waiting = waitUntil([&] {
        out += p.readAllStandardOutput();
        return out.contains("Waiting for a sensor request...") || p.state() == QProcess::NotRunning;
    }, 15000);
    // The helper that starts the program uses exit code 77 when it cannot refuse sends; the test
    // is then skipped, not failed.
    if (p.state() == QProcess::NotRunning && p.exitCode() == 77)
        GTEST_SKIP() << "socket sends cannot be refused here";
    ASSERT_TRUE(waiting && p.state() == QProcess::Running) << out.constData();
    // The program may print its wait before its socket is bound: the request
    // is repeated until the program ends (it answers only the first).
    QUdpSocket sensorSocket;
    ASSERT_TRUE(sensorSocket.bind(QHostAddress::LocalHost, 0));
    const QByteArray request = CRescueRole::buildRequest(sensor(0x001A2B3C4D5EULL));
    QDeadlineTimer deadline(45000);
    // waitForFinished doubles as the pause between two requests and returns early when the program
    // ends. The requests come from this test's own process, where sends are not refused. The
    // deadline keeps a hung program from blocking the test for good.
    while (p.state() == QProcess::Running && !deadline.hasExpired()) {
        sensorSocket.writeDatagram(request, QHostAddress::LocalHost, port);
        p.waitForFinished(200);
    }
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
        FAIL() << "still running: " << out.constData();
    }
    // Fetches what was written after the waiting line. The request must be reported as received
    // and the output must end with the failure, with no claim that an answer was sent.
    out += p.readAllStandardOutput();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(out.contains("\nReceived sensor request: 00-1A-2B-3C-4D-5E\n")) << out.constData();
    EXPECT_TRUE(out.endsWith("\nBroadcast failed\n")) << out.constData();
    EXPECT_FALSE(out.contains("Answer sent")) << out.constData();
}
