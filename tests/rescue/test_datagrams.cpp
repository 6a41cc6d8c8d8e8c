// The two rescue datagrams: what the program accepts as a sensor's request and
// the exact bytes of its answer.
#include "RescueFixture.h"

#include <CLogger.h>

#include <QTemporaryDir>

namespace {

// A five-letter default name makes this datagram 28 + 5 = 33 bytes, with 5 in byte 27, the name
// length. The malformed cases below are worked out from that size, so a default name of another
// length would change what they test.
QByteArray validRequest(const char* name = "cam-1")
{
    return CRescueRole::buildRequest(sensor(0x001A2B3C4D5EULL, name));
}

// The array is taken by value, so the caller's datagram stays as it was. As many bytes are
// replaced as are given, so the size is kept while the patch lies inside the datagram. Patches
// that contain zero bytes come from fromHex, because a plain string literal would end at the first
// zero.
QByteArray patched(QByteArray d, int pos, const QByteArray& bytes)
{
    d.replace(pos, bytes.size(), bytes);
    return d;
}

} // namespace

// Encodes a record with the emulated sensor's side and decodes it with the program's. The final
// comparison covers the whole record, so a field that the parser sets without having received it
// fails the test as well.
TEST(RescueRequest, DecodesEveryField)
{
    SensorInfo s = sensor(0xA0B1C2D3E4F5ULL);
    s.m_dhcp = 1;
    // The last character is one byte in Latin-1 but two in UTF-8. The size check of 28 + 8
    // therefore also fixes the encoding of the name.
    s.m_sensorName = QString::fromLatin1("Kamera-\xe9");
    const QByteArray d = CRescueRole::buildRequest(s);
    ASSERT_EQ(d.size(), 28 + 8);
    // Length 0x24 = 36, which is 28 + 8, then kind 8, command 2 and a two-byte status of 0.
    EXPECT_EQ(d.left(8), QByteArray::fromHex("0000002408020000"));
    SensorInfo got;
    ASSERT_TRUE(CDataManager::parseRequest(d, got));
    SensorInfo expected; // everything else stays as in a fresh record
    expected.m_macAddress = 0xA0B1C2D3E4F5ULL;
    expected.m_dhcp = 1;
    expected.m_ipAddress = ip("10.1.2.3");
    expected.m_subnetMask = ip("255.255.0.0");
    expected.m_gateway = ip("10.1.0.1");
    expected.m_sensorName = QString::fromLatin1("Kamera-\xe9");
    EXPECT_TRUE(got == expected);
}

TEST(RescueRequest, RefusesMalformedDatagramsAndKeepsTheRecord)
{
    const QByteArray ok = validRequest();
    // Cutting at 28 leaves the fixed fields without a name. The name length and the length field
    // must both follow: a length field still at 33 would exceed the 28 bytes, and the datagram
    // would be refused for that reason instead of being accepted.
    QByteArray noName = ok.left(28);
    noName[27] = '\0';
    CTarrow::intTo4Byte(28, noName, 0);
    struct Case
    {
        const char* what;
        QByteArray datagram;
        bool accepted;
    };
    // Each refused case breaks one rule and keeps the others where it can. The datagram cut to 20
    // bytes also gets a length field of 0x14 = 20, so the missing fixed fields are what is wrong
    // with it. A name length of 6 needs 28 + 6 = 34 bytes and only 33 are there. The length field
    // may be smaller than the datagram, as the trailing bytes show, but it must cover the name.
    const Case cases[] = {
        {"empty", QByteArray(), false},
        {"3 bytes", ok.left(3), false},
        {"length field beyond the datagram", patched(ok, 0, QByteArray::fromHex("00000100")), false},
        {"cut inside the fixed fields", patched(ok.left(20), 0, QByteArray::fromHex("00000014")), false},
        {"kind 7", patched(ok, 4, "\x07"), false},
        {"command 3", patched(ok, 5, "\x03"), false},
        {"status 1", patched(ok, 6, QByteArray::fromHex("0001")), false},
        {"name beyond the end", patched(ok, 27, "\x06"), false},
        {"length field of the header alone", patched(ok, 0, QByteArray::fromHex("00000006")), false},
        {"length field one short of the name", patched(ok, 0, [&] {
             // Gives 33 - 1 = 32: enough for the fixed fields, but for only four of the five name
             // bytes.
             QByteArray b;
             CTarrow::intTo4Byte(ok.size() - 1, b, 0);
             return b;
         }()), false},
        {"the program's own announcement", QByteArray("Rescue"), false},
        {"name length 0", noName, true},
        {"trailing bytes after the request", ok + QByteArray(10, '\0'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The record starts with values that differ from those in the datagrams, so a parser that
        // writes some fields before it refuses is caught by the comparison with the copy.
        SensorInfo record = sensor(0x112233445566ULL, "before");
        const SensorInfo before = record;
        EXPECT_EQ(CDataManager::parseRequest(c.datagram, record), c.accepted);
        if (!c.accepted) {
            EXPECT_TRUE(record == before);
        }
    }
    SensorInfo empty;
    ASSERT_TRUE(CDataManager::parseRequest(noName, empty));
    EXPECT_TRUE(empty.m_sensorName.isEmpty());
}

// Only the status is changed here, to 1 in bytes 6 and 7. The log line must quote all three header
// values, not just the one that caused the refusal.
TEST(RescueRequest, RefusalIsLogged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(CLogger::setLogFile(dir.filePath(QStringLiteral("log.txt"))));
    SensorInfo record;
    EXPECT_FALSE(CDataManager::parseRequest(patched(validRequest(), 6, QByteArray::fromHex("0001")), record));
    CLogger::setLogFile(QString());
    QFile log(dir.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("Rescue request refused: kind 8, command 2, status 1"));
}

// Checks the answer byte by byte, then reads it back with the sensor's own parser. Unlike a
// request, the answer has no status field: its MAC starts at byte 6 directly after the command,
// where a request has its MAC at byte 8.
TEST(RescueResponse, ExactBytesForTheDefaultsOfEachMode)
{
    testApp();
    struct Case
    {
        CRescueSettings::Mode mode;
        bool deleteJobs;
        const char* hex;
    };
    // After the MAC, bytes 12 to 15 hold the four choices, and three four-byte addresses follow
    // from byte 16: 16 + 3 * 4 = 28. Console mode gives 00 01 01 and the delete flag; dialog mode
    // gives 00 02 00 00, so it leaves the firmware running.
    const Case cases[] = {
        // header 28/8/2, MAC, DHCP 0, start-up 1, stop firmware 1, delete jobs, 192.168.100.100/24 via .1
        {CRescueSettings::Mode::Console, true, "0000001c0802001a2b3c4d5e00010101c0a86464ffffff00c0a86401"},
        {CRescueSettings::Mode::Console, false, "0000001c0802001a2b3c4d5e00010100c0a86464ffffff00c0a86401"},
        {CRescueSettings::Mode::Dialog, false, "0000001c0802001a2b3c4d5e00020000c0a86464ffffff00c0a86401"},
    };
    for (const Case& c : cases) {
        CRescueSettings settings(c.mode);
        settings.setDeleteJobs(c.deleteJobs).setMac(0x001A2B3C4D5EULL);
        // The old content must be replaced. Appending to it would leave these three bytes in front
        // of the length field.
        QByteArray out("old");
        ASSERT_TRUE(settings.buildResponse(out));
        EXPECT_EQ(out.toHex(), QByteArray(c.hex));
        CRescueRole::Response r;
        ASSERT_TRUE(CRescueRole::parseResponse(out, r));
        EXPECT_EQ(r.mac, 0x001A2B3C4D5EULL);
    }
    // only the low byte of the start-up behaviour goes out
    CRescueSettings odd(CRescueSettings::Mode::Dialog);
    QByteArray out;
    ASSERT_TRUE(odd.setStartupBehaviour(0x101).buildResponse(out));
    EXPECT_EQ(uchar(out.at(13)), 1);
}

TEST(RescueResponse, InvalidSettingsShowTheirMessageAndBuildNothing)
{
    testApp();
    QStringList shown;
    // The handler writes to a local list, so it has to be removed before this test returns. The
    // loop uses only EXPECT checks, which carry on after a failure and so still reach the removal
    // at the end.
    CZentoRescue::setMessageHandler([&](const QString& t) { shown << t; });
    struct Case
    {
        const char *ip, *mask, *gateway, *message;
    };
    const Case cases[] = {
        {"192.168.100.0", "255.255.255.0", "192.168.100.1", "m_The combination of IP address and subnet mask is invalid."},
        {"192.168.100.255", "255.255.255.0", "192.168.100.1", "m_The combination of IP address and subnet mask is invalid."},
        {"192.168.100.100", "255.0.255.0", "192.168.100.1", "m_The combination of IP address and subnet mask is invalid."},
        {"192.168.100.100", "255.255.255.0", "192.168.100.255", "m_Gateway should not be network address or broadcast address"},
        {"192.168.100.100", "255.255.255.0", "192.168.100.0", "m_Gateway should not be network address or broadcast address"},
        {"192.168.100.100", "255.255.255.0", "10.0.0.1", "m_IP address and Gateway should be in same network address"},
        {"10.0.0.5", "255.255.255.252", "10.0.0.6", nullptr},
        {"192.168.100.100", "255.255.255.0", "0.0.0.0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gateway);
        shown.clear();
        CRescueSettings settings(CRescueSettings::Mode::Console);
        settings.setIpAddress(ip(c.ip)).setSubnetMask(ip(c.mask)).setGateway(ip(c.gateway));
        QByteArray out("untouched");
        EXPECT_EQ(settings.buildResponse(out), c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.message)});
            EXPECT_EQ(out, QByteArray("untouched"));
        } else {
            EXPECT_TRUE(shown.isEmpty());
            EXPECT_EQ(out.size(), 28);
        }
    }
    CZentoRescue::setMessageHandler({});
}

// The flag must come first and in lower case, while its value is a single letter in either case.
// Later arguments are ignored. Starting from true shows that a refused command line leaves the
// setting alone.
TEST(RescueSettings, CommandLineFlag)
{
    struct Case
    {
        QStringList args; // after the program name
        bool accepted;
        bool deleteJobs; // starting from true
    };
    const Case cases[] = {
        {{"-rmjob", "Y"}, true, true},
        {{"-rmjob", "y"}, true, true},
        {{"-rmjob", "N"}, true, false},
        {{"-rmjob", "n"}, true, false},
        {{"-rmjob", "n", "extra", "more"}, true, false},
        {{"-rmjob"}, false, true},
        {{"-rmjob", "yes"}, false, true},
        {{"-rmjob", "no"}, false, true},
        {{"-rmjob", " N"}, false, true},
        {{"-rmjob", ""}, false, true},
        {{"-RMJOB", "N"}, false, true},
        {{"N", "-rmjob"}, false, true},
        {{}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        CRescueSettings settings(CRescueSettings::Mode::Console);
        settings.setDeleteJobs(true);
        EXPECT_EQ(settings.parseArgs(QStringList{QStringLiteral("ZentoRescue")} + c.args), c.accepted);
        EXPECT_EQ(settings.deleteJobs(), c.deleteJobs);
    }
}

TEST(RescueBroadcast, LeavesFromEachIPv4AddressBeforeTheFirstSpecialOne)
{
    const auto a = [](const char* t) { return QHostAddress(QString::fromLatin1(t)); };
    struct Case
    {
        const char* what;
        QList<QList<QHostAddress>> interfaces;
        QList<QHostAddress> sources;
    };
    const Case cases[] = {
        {"loopback and one Ethernet interface with two addresses",
         {{a("127.0.0.1"), a("::1")}, {a("192.0.2.5"), a("fe80::1"), a("192.0.2.6")}},
         {a("192.0.2.5"), a("192.0.2.6")}},
        {"a special address ends the interface's walk",
         {{a("192.0.2.5"), a("0.0.0.0"), a("192.0.2.7")}, {a("198.51.100.1")}},
         {a("192.0.2.5"), a("198.51.100.1")}},
        {"IPv6 only", {{a("2001:db8::1")}}, {}},
        {"no interfaces", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDataManager::broadcastSources(c.interfaces), c.sources);
    }
}
