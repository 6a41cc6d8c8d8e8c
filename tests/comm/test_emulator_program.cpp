// The emulator as a separate process, as a client would meet a sensor.
#include "HarlinkFixture.h"

#include <QProcess>

namespace {

// Owns the child process and learns its ports from its output, since the command line names none.
struct EmulatorProcess
{
    QProcess process;
    quint16 requestPort = 0;
    quint16 streamPort = 0;

    // Returns true only when both ports are known. A failed launch, five seconds without output,
    // or an exit before the ports are printed gives false.
    bool start(const QStringList& args)
    {
        process.start(QStringLiteral(ZENTO_EMULATOR_PROGRAM), args);
        if (!process.waitForStarted(5000))
            return false;
        // The loop ends at the stream port, so the request port has to be printed before it or
        // arrive in the same read.
        while (streamPort == 0 && process.waitForReadyRead(5000)) {
            // Reads whole lines only; a line that has arrived in part stays in the process buffer
            // for the next round.
            while (process.canReadLine()) {
                const QList<QByteArray> words = process.readLine().trimmed().split(' ');
                if (words.size() == 2 && words[0] == "request-port")
                    requestPort = quint16(words[1].toUInt());
                else if (words.size() == 2 && words[0] == "stream-port")
                    streamPort = quint16(words[1].toUInt());
            }
        }
        return requestPort != 0 && streamPort != 0;
    }
    // Waits after the kill so that the child is gone before the QProcess member is destroyed.
    ~EmulatorProcess()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
};

} // namespace

// Identity replies (241) come over the request port and archive replies (41) over the stream port,
// so waiting for both exercises both connections.
TEST(HarlinkEmulatorProgram, ServesAClientFromItsOwnProcess)
{
    testApp();
    EmulatorProcess emulator;
    ASSERT_TRUE(emulator.start({QStringLiteral("--bind"), QStringLiteral("127.0.0.1")}));
    CHarlink link;
    link.setIpAddress(QStringLiteral("127.0.0.1"));
    link.setPorts(emulator.requestPort, emulator.streamPort);
    ASSERT_TRUE(link.initConnections(false));
    ASSERT_TRUE(link.initConnections1(true));
    Received identity;
    link.registerDownloadIdentity(&identity, recordBytes);
    Received archive;
    link.registerStartArchive(&archive, recordArray);
    link.downloadIdentity();
    link.startArchiving(1);
    ASSERT_TRUE(waitUntil([&] { return identity.frames.size() == 1 && archive.frames.size() == 1; }));
    // Skips the 8-byte header to compare the payload alone.
    EXPECT_EQ(identity.frames.first().mid(8), CServiceRole::defaultIdentity());
    EXPECT_EQ(link.getAuthentication("pw"), QByteArray("OK"));
}

// An emulator that accepted the address would keep running, and the wait for its exit would time
// out.
TEST(HarlinkEmulatorProgram, RefusesAddressesBeyondLoopback)
{
    testApp();
    for (const char* address : {"0.0.0.0", "192.0.2.1", "::"}) {
        SCOPED_TRACE(address);
        QProcess process;
        process.start(QStringLiteral(ZENTO_EMULATOR_PROGRAM), {QStringLiteral("--bind"), QString::fromLatin1(address)});
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitCode(), 1);
    }
}
