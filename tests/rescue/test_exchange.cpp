// The program's UDP endpoint against the emulated sensor on loopback.
#include "RescueFixture.h"

using RescueExchange = RescueFixture;

TEST_F(RescueExchange, AnnouncesItselfAndSignalsOnlyValidRequests)
{
    CDataManager* manager = CDataManager::getInstance();
    ASSERT_TRUE(manager->isBound());
    QList<SensorInfo> got;
    QObject::connect(manager, &CDataManager::dataReceived, [&](const SensorInfo& s) { got << s; });
    ASSERT_TRUE(waitUntil([&] { return role->announcements() == 1; }));

    // Complete apart from its status of 1, so that field alone is the reason to refuse it.
    QByteArray wrongStatus = CRescueRole::buildRequest(sensor(0x0A0B0C0D0E0FULL), 1);
    ASSERT_TRUE(role->sendTo(QByteArray("abc"), manager->localPort()));
    ASSERT_TRUE(role->sendTo(wrongStatus, manager->localPort()));
    ASSERT_TRUE(role->sendTo(CRescueRole::buildRequest(sensor(0x001A2B3C4D5EULL, "line-3")), manager->localPort()));
    ASSERT_TRUE(role->sendTo(CRescueRole::buildRequest(sensor(0x001A2B3C4D5EULL, "line-3")), manager->localPort()));
    // The two bad datagrams are sent before the two good ones. If either were signalled, the first
    // record would not be line-3 or the count would pass two, and the pause that follows gives
    // such an extra signal time to show.
    ASSERT_TRUE(waitUntil([&] { return got.size() == 2; }));
    pump(50);
    ASSERT_EQ(got.size(), 2); // duplicates are signalled each time
    EXPECT_TRUE(got.at(0) == sensor(0x001A2B3C4D5EULL, "line-3"));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RescueExchange, OwnBroadcastComingBackIsNoRequest)
{
    // the program listens on the very port it sends to, as with port 67 on a real network
    RescueEndpoints e = CDataManager::endpoints();
    // One port for listening and sending makes the program receive what it sends.
    e.port = freeUdpPort();
    e.sensorPort = e.port;
    CDataManager::setEndpoints(e);
    CDataManager* manager = CDataManager::getInstance();
    ASSERT_TRUE(manager->isBound());
    int signalled = 0;
    QObject::connect(manager, &CDataManager::dataReceived, [&](const SensorInfo&) { ++signalled; });

    // a response whose bytes also read as a request: MAC 00-00-..., gateway ending in 0
    CRescueSettings settings(CRescueSettings::Mode::Console);
    // In an answer, bytes 6 and 7 are the start of the MAC; a request has its status there, and
    // 00-00 reads as 0. Byte 27 ends the gateway and reads as a name length of 0. Kind, command
    // and the length of 28 fit as well, so the content alone cannot tell this answer from a
    // request.
    settings.setMac(0x00001A2B3C4DULL).setGateway(0);
    QByteArray response;
    ASSERT_TRUE(settings.buildResponse(response));
    SensorInfo lookalike;
    ASSERT_TRUE(CDataManager::parseRequest(response, lookalike));

    ASSERT_TRUE(manager->send(response));
    pump(200);
    EXPECT_EQ(signalled, 0);
    // a sensor's request on the same port still gets through
    QUdpSocket sensorSocket;
    // This socket shares the loopback address with the program but has a port of its own. Dropping
    // everything that comes from the program's address would therefore fail here.
    ASSERT_TRUE(sensorSocket.bind(QHostAddress::LocalHost, 0));
    sensorSocket.writeDatagram(CRescueRole::buildRequest(sensor(0x1ULL)), QHostAddress::LocalHost, e.port);
    EXPECT_TRUE(waitUntil([&] { return signalled == 1; }));
}

// DontShareAddress keeps the port for the blocker alone. The failed bind is reported once; a later
// send only returns false and adds no second message.
TEST_F(RescueExchange, PortInUseFailsWithAMessageAndNothingIsSent)
{
    QUdpSocket blocker;
    ASSERT_TRUE(blocker.bind(QHostAddress::LocalHost, 0, QUdpSocket::DontShareAddress));
    RescueEndpoints e = CDataManager::endpoints();
    e.port = blocker.localPort();
    CDataManager::setEndpoints(e);
    CDataManager* manager = CDataManager::getInstance();
    EXPECT_FALSE(manager->isBound());
    EXPECT_EQ(messages, QStringList{QStringLiteral("m_Connection failed")});
    EXPECT_FALSE(manager->send(QByteArray(28, '\0')));
    EXPECT_EQ(messages.size(), 1);
    pump(50);
    EXPECT_TRUE(role->received().isEmpty());
}

TEST(RescueEndpointsTest, EnvironmentOverridesDefaults)
{
    struct Case
    {
        const char *port, *bind, *broadcast, *sensorPort;
        quint16 wantPort;
        const char* wantBind;
        const char* wantBroadcast;
        quint16 wantSensorPort;
    };
    // In the last row 70000 does not fit a 16-bit port, the bind text is no address, ::1 is IPv6
    // and so no use as a broadcast address, and 0 is no port to send to. Each of them falls back
    // to its default.
    const Case cases[] = {
        {"", "", "", "", 67, "0.0.0.0", "255.255.255.255", 67},
        {"40067", "127.0.0.1", "127.0.0.1", "40068", 40067, "127.0.0.1", "127.0.0.1", 40068},
        {"70000", "not-an-address", "::1", "0", 67, "0.0.0.0", "255.255.255.255", 67},
    };
    for (const Case& c : cases) {
        qputenv("ZENTO_RESCUE_PORT", c.port);
        qputenv("ZENTO_RESCUE_BIND", c.bind);
        qputenv("ZENTO_RESCUE_BROADCAST", c.broadcast);
        qputenv("ZENTO_RESCUE_SENSOR_PORT", c.sensorPort);
        const RescueEndpoints e = RescueEndpoints::fromEnvironment();
        EXPECT_EQ(e.port, c.wantPort);
        EXPECT_EQ(e.sensorPort, c.wantSensorPort);
        EXPECT_EQ(e.broadcastAddress, QHostAddress(QString::fromLatin1(c.wantBroadcast)));
        if (QByteArray(c.wantBind) == "0.0.0.0")
            EXPECT_EQ(e.bindAddress, QHostAddress(QHostAddress::Any));
        else
            EXPECT_EQ(e.bindAddress, QHostAddress(QString::fromLatin1(c.wantBind)));
    }
    // The variables belong to the whole test process and would pass to later tests and to the
    // programs they start.
    for (const char* name : {"ZENTO_RESCUE_PORT", "ZENTO_RESCUE_BIND", "ZENTO_RESCUE_BROADCAST", "ZENTO_RESCUE_SENSOR_PORT"})
        qunsetenv(name);
}
