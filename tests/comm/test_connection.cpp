// Connecting, reconnecting, and what the client does with a broken peer.
#include "HarlinkFixture.h"

#include <CUnansweredPort.h>

#include <QElapsedTimer>
#include <QTcpServer>

namespace {

struct Failures
{
    QList<QPair<QString, int>> list;
    void watch(CHarlink* link)
    {
        QObject::connect(link, &CHarlink::connectFalied, [this](const QString& t, int p) { list.append({t, p}); });
    }
};

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

} // namespace

class HarlinkConnection : public HarlinkFixture
{
};

TEST_F(HarlinkConnection, ConnectionFailuresReturnFalseWithinTheConnectTime)
{
    // refused at once
    link->setPorts(closedPort(), sensor->streamPort());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(link->initConnections(false));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_FALSE(link->isConnected());

    // a sensor that never completes the connection: false after the 2000 ms wait
    CUnansweredPort silent;
    ASSERT_TRUE(silent.isValid());
    link->setPorts(silent.port(), sensor->streamPort());
    clock.restart();
    EXPECT_FALSE(link->initConnections(false));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 3500);

    // the same for the stream port
    link->setPorts(sensor->requestPort(), silent.port());
    ASSERT_TRUE(link->initConnections(false));
    clock.restart();
    EXPECT_FALSE(link->initConnections1(true));
    EXPECT_GE(clock.elapsed(), 1900);
    EXPECT_LT(clock.elapsed(), 3500);
}

TEST_F(HarlinkConnection, StreamPortFailureLeavesTheRequestPortUnwired)
{
    Received run;
    link->registerSwitchToRun(&run, recordBytes);
    link->setPorts(sensor->requestPort(), closedPort());
    ASSERT_TRUE(link->initConnections(false));
    EXPECT_FALSE(link->initConnections1(true));
    ASSERT_TRUE(sensor->waitForConnections(EmuAction::RequestPort, 1, 15000));
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(SERVICE_ID_SWITCH_TO_RUN, 0));
    pump(150);
    EXPECT_TRUE(run.frames.isEmpty());

    // wiring the request port alone reads what waited, and later replies
    EXPECT_TRUE(link->initConnections1(false));
    EXPECT_FALSE(link->isConnected()); // no stream socket
    ASSERT_TRUE(waitUntil([&] { return run.frames.size() == 1; }));
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(SERVICE_ID_SWITCH_TO_RUN, 0));
    ASSERT_TRUE(waitUntil([&] { return run.frames.size() == 2; }));
}

TEST_F(HarlinkConnection, SecondInitConnectionsClosesTheEarlierSockets)
{
    connectBoth();
    EXPECT_TRUE(link->isConnected());
    Failures failures;
    failures.watch(link.get());
    connectBoth(); // waits until the emulator holds only the new connections
    EXPECT_TRUE(link->isConnected());
    // closing our own sockets is no failure
    EXPECT_TRUE(failures.list.isEmpty());
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);
    sensor->pushStream(21, 0, "after");
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 1; }));
}

TEST_F(HarlinkConnection, ClosedConnectionIsSignalledWithItsPort)
{
    connectBoth();
    Failures failures;
    failures.watch(link.get());
    sensor->closeConnections();
    ASSERT_TRUE(waitUntil([&] { return failures.list.size() >= 2; }));
    QList<int> ports;
    for (const auto& f : failures.list) {
        ports.append(f.second);
        EXPECT_FALSE(f.first.isEmpty());
    }
    EXPECT_TRUE(ports.contains(2000));
    EXPECT_TRUE(ports.contains(2004));
    // requests on the closed connection go nowhere, quietly
    link->switchToRun();
    link->uploadParamAll(QByteArray(10, 'a'), 10, 2);
}

TEST_F(HarlinkConnection, MalformedLengthsAreRefusedAndALaterConnectionWorks)
{
    struct LengthCase
    {
        const char* name;
        EmuAction::Port port;
        qint64 length;
    };
    const LengthCase cases[] = {
        {"zero", EmuAction::StreamPort, 0},
        {"below the header", EmuAction::StreamPort, 4},
        {"no room for the status", EmuAction::RequestPort, 7},
        {"negative", EmuAction::StreamPort, -8},
        {"above the maximum", EmuAction::RequestPort, 4097},
        {"huge", EmuAction::StreamPort, 0x7fffffff},
    };
    link->setMaxFrameLength(4096);
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);
    Received run;
    link->registerSwitchToRun(&run, recordBytes);
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        connectBoth();
        Failures failures;
        failures.watch(link.get());
        const uchar id = c.port == EmuAction::StreamPort ? 21 : 8;
        sensor->send(c.port, CServiceFrame::reply(id, 0, QByteArray(64, 'q')), EmuFault::wrongLength(c.length));
        ASSERT_TRUE(waitUntil([&] { return !failures.list.isEmpty(); }));
        EXPECT_EQ(failures.list.first().first, QStringLiteral("Invalid frame length"));
        EXPECT_EQ(failures.list.first().second, c.port == EmuAction::StreamPort ? 2004 : 2000);
        EXPECT_TRUE(results.frames.isEmpty());
        EXPECT_TRUE(run.frames.isEmpty());
        QObject::disconnect(link.get(), &CHarlink::connectFalied, nullptr, nullptr);
        ASSERT_TRUE(waitUntil([&] { return sensor->connectionCount(c.port) == 0; }));
    }
    // a new connection starts clean
    connectBoth();
    sensor->pushStream(21, 0, "fine");
    sensor->send(EmuAction::RequestPort, CServiceFrame::reply(8, 0));
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 1 && run.frames.size() == 1; }));
}

TEST_F(HarlinkConnection, StalledOrCutFrameIsAFailureNotALostSync)
{
    // wide margins: the sanitizer build runs many test programs at once
    link->setFrameTimeout(1500);
    connectBoth();
    Failures failures;
    failures.watch(link.get());
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);

    // a pause shorter than the frame time-out is no failure
    const QByteArray frame = CServiceFrame::reply(21, 0, QByteArray(100, 'p'));
    sensor->send(EmuAction::StreamPort, frame, EmuFault::split(2, 120));
    ASSERT_TRUE(waitUntil([&] { return results.frames.size() == 1; }));
    EXPECT_TRUE(failures.list.isEmpty());

    // the rest never comes
    sensor->send(EmuAction::StreamPort, frame, EmuFault::stall(30));
    ASSERT_TRUE(waitUntil([&] { return !failures.list.isEmpty(); }, 10000));
    EXPECT_EQ(failures.list.first(), qMakePair(QStringLiteral("Incomplete frame"), 2004));
    EXPECT_EQ(results.frames.size(), 1);

    // the sensor closes half-way through a frame
    failures.list.clear();
    connectBoth();
    sensor->send(EmuAction::StreamPort, frame, EmuFault::close(50));
    ASSERT_TRUE(waitUntil([&] { return !failures.list.isEmpty(); }, 10000));
    EXPECT_EQ(failures.list.first().second, 2004);
    EXPECT_EQ(results.frames.size(), 1);
}

// A sensor that sends a frame one byte at a time cannot hold the port open:
// the frame must be complete within the time-out counted from its first byte.
TEST_F(HarlinkConnection, TricklingFrameFailsWithinItsTimeOutFromTheFirstByte)
{
    link->setFrameTimeout(1500);
    connectBoth();
    Failures failures;
    failures.watch(link.get());
    Received results;
    link->registerDownloadResultNumeric(&results, recordArray);

    // 108 bytes, one every 100 ms: about 11 s for the whole frame
    const QByteArray frame = CServiceFrame::reply(21, 0, QByteArray(100, 't'));
    ASSERT_EQ(frame.size(), 108);
    QElapsedTimer clock;
    clock.start();
    sensor->send(EmuAction::StreamPort, frame, EmuFault::split(frame.size(), 100));
    ASSERT_TRUE(waitUntil([&] { return !failures.list.isEmpty(); }, 9000)) << "no failure after " << clock.elapsed() << " ms";
    EXPECT_GE(clock.elapsed(), 1400);
    EXPECT_EQ(failures.list.first(), qMakePair(QStringLiteral("Incomplete frame"), 2004));
    EXPECT_TRUE(results.frames.isEmpty());
}

TEST_F(HarlinkConnection, DestroyingTheClientFreesItsEntriesAndClosesItsSockets)
{
    connectBoth();
    Received kept;
    link->registerDownloadIdentity(&kept, recordBytes);
    link->registerDownloadIdentity(&kept, recordBytes);
    link.reset();
    ASSERT_TRUE(waitUntil([&] {
        return sensor->connectionCount(EmuAction::RequestPort) == 0 && sensor->connectionCount(EmuAction::StreamPort) == 0;
    }));
    EXPECT_TRUE(kept.frames.isEmpty());
}
