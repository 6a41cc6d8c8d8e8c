// The finder's message codec: requests as the sensors read them, replies as the
// finder reads them, and the conversions the dialogs use.
#include "FinderFixture.h"

#include <CSetDialog.h>

namespace {

// Sets most fields to nonzero values, so that a field the codec drops shows up as a difference in
// the comparison. The hardware number and the protocol version are parameters because the expected
// content of a reply depends on them.
SensorInfo fullSensor(quint8 hardware, quint8 protocol)
{
    SensorInfo s = emulatedSensor(0x001A2B3C4D5EULL, "10.1.2.3", "line-4");
    s.m_hardwareNumber = hardware;
    s.m_protocolVersion = protocol;
    s.m_secondText = QStringLiteral("second");
    s.m_thirdText = QStringLiteral("third");
    s.m_dhcp = 1;
    s.m_extraNumber = 77;
    // Four different bytes show which one survives where a layout has room for one:
    // ParsesWhatTheSensorWrote expects 4, the lowest.
    s.m_cpuBoardVersion = 0x01020304;
    s.m_firstSize = 64;
    s.m_secondSize = 128;
    s.m_firstValue = 5;
    s.m_secondValue = 6;
    s.m_mspIoSwVersion = 11;
    s.m_mspIoHwVersion = 12;
    s.m_mspLedSwVersion = 13;
    s.m_mspLedHwVersion = 14;
    s.m_osVersion = 0x02000001;
    s.m_cpuBoardRevision = 3;
    s.m_lensId = 0x1234;
    s.m_ledType = 2;
    s.m_gatewayFlag = 1;
    s.m_optionBits = 0xA;
    s.m_optionByte = 9;
    return s;
}

} // namespace

// One reply layout to try: the command, the transport it answers on, and the two sensor numbers
// that decide which fields are expected back.
struct ReplyCase
{
    uchar command;
    bool viaUdp;
    quint8 hardware;
    quint8 protocol;
};

class ReplyRoundTrip : public ::testing::TestWithParam<ReplyCase>
{
};

TEST_P(ReplyRoundTrip, ParsesWhatTheSensorWrote)
{
    const ReplyCase c = GetParam();
    const bool find = FinderProtocol::isFindReply(c.command);
    SensorInfo sent = fullSensor(c.hardware, c.protocol);
    const QByteArray reply = FinderProtocol::buildReply(sent, c.command, c.viaUdp, ip("192.168.0.7"));
    // The first four bytes hold the total length and count themselves, so they must equal the size
    // of the whole array.
    ASSERT_EQ(CTarrow::byte4ToInt(reply, 0), quint32(reply.size()));
    if (c.viaUdp) {
        // Over UDP a reply repeats the address it was built for. It sits at offset 10 in the reply
        // to CmdFind and at offset 8 in the others.
        EXPECT_EQ(CTarrow::byte4ToInt(reply, c.command == FinderProtocol::CmdFind ? 10 : 8), ip("192.168.0.7"));
    }

    SensorInfo got;
    ASSERT_TRUE(FinderProtocol::parseReply(reply, c.viaUdp, got));
    // What each layout carries; the rest keeps the record's defaults.
    SensorInfo expected = sent;
    expected.m_queriedOverTcp = !c.viaUdp;
    // The parser derives this flag from the hardware number: the case with hardware 3 expects 1,
    // the cases with hardware 2 expect 0.
    expected.m_hardwareGroupFlag = c.hardware == 3 || c.hardware == 4 ? 1 : 0;
    if (!find) {
        expected.m_hardwareNumber = 0;
        expected.m_protocolVersion = 0;
        expected.m_extraText.clear();
        expected.m_cpuBoardVersion = 4; // one byte over the plain layouts
        expected.m_mspIoSwVersion = expected.m_mspIoHwVersion = expected.m_mspLedSwVersion = expected.m_mspLedHwVersion = 0;
        expected.m_osVersion = 0;
        expected.m_cpuBoardRevision = 0;
        expected.m_lensId = 0;
        expected.m_ledType = 0;
        expected.m_gatewayFlag = 0;
        expected.m_optionBits = 0;
        expected.m_optionByte = 0;
        expected.m_hardwareGroupFlag = 0;
    } else if (c.protocol < 2) {
        // Below protocol 2 these three fields are not expected back although fullSensor filled
        // them: the case {240, true, 2, 1} sends a gateway flag of 1 and must read 0.
        expected.m_gatewayFlag = 0;
        expected.m_optionBits = 0;
        expected.m_optionByte = 0;
    }
    EXPECT_EQ(got, expected) << "command " << int(c.command);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ReplyRoundTrip,
                         ::testing::Values(ReplyCase{240, true, 1, 2}, ReplyCase{240, true, 2, 1},
                                           ReplyCase{240, true, 3, 0}, ReplyCase{241, false, 4, 2},
                                           ReplyCase{241, false, 2, 1}, ReplyCase{1, true, 0, 0},
                                           ReplyCase{3, false, 0, 0}));

TEST(FinderReplies, EveryShortenedReplyIsRefusedWithoutTouchingTheRecord)
{
    const QByteArray reply = FinderProtocol::buildReply(fullSensor(2, 2), 240, true, ip("10.0.0.1"));
    SensorInfo record;
    record.m_sensorName = QStringLiteral("unchanged");
    const SensorInfo before = record;
    // Tries each length from zero to one byte short, twice: once with the old total and once with
    // a total that fits the cut. The second form gets past a plain length comparison, so the field
    // reads themselves must notice the end.
    for (int cut = 0; cut < reply.size(); ++cut) {
        // the total still claims the whole reply
        EXPECT_FALSE(FinderProtocol::parseReply(reply.left(cut), true, record)) << cut;
        // a total that agrees with the cut bytes
        QByteArray shortened = reply.left(cut);
        // The total can be rewritten only where its four bytes are still there; shorter arrays are
        // tried as they are.
        if (cut >= 4)
            CTarrow::intTo4Byte(cut, shortened, 0);
        if (FinderProtocol::parseReply(shortened, true, record))
            ADD_FAILURE() << "accepted a reply cut at " << cut;
    }
    // The same record went through all the calls, so this one comparison catches a partial write
    // by any of the refused parses.
    EXPECT_EQ(record, before);
}

TEST(FinderReplies, TailIsReadForHardwareTwoOrWhenFourBytesRemain)
{
    // A find reply of hardware 1 without the tail keeps zeros there.
    SensorInfo s = fullSensor(1, 0);
    QByteArray reply = FinderProtocol::buildReply(s, 240, true, 0);
    reply.chop(4); // drop the tail
    // The total must follow the cut. Otherwise the reply would be refused for its length, and the
    // missing tail would not be tested.
    CTarrow::intTo4Byte(reply.size(), reply, 0);
    SensorInfo got;
    ASSERT_TRUE(FinderProtocol::parseReply(reply, true, got));
    // The sensor was built with 0x1234, so the zero proves that the value travels in the tail; the
    // OS version comes before it and survives.
    EXPECT_EQ(got.m_lensId, 0);
    EXPECT_EQ(got.m_osVersion, s.m_osVersion);
    // Hardware 2 demands it.
    s.m_hardwareNumber = 2;
    reply = FinderProtocol::buildReply(s, 240, true, 0);
    reply.chop(4);
    CTarrow::intTo4Byte(reply.size(), reply, 0);
    EXPECT_FALSE(FinderProtocol::parseReply(reply, true, got));
}

TEST(FinderRequests, LayoutsAsTheSensorReadsThem)
{
    const QByteArray find = FinderProtocol::findRequest(ip("10.0.0.5"), ip("255.255.0.0"));
    EXPECT_EQ(find.toHex(), QByteArray("0000000e01f00a000005ffff0000"));
    EXPECT_EQ(FinderProtocol::findOtherRequest(ip("10.0.0.5")).toHex(), QByteArray("0000000a01010a000005"));
    EXPECT_EQ(FinderProtocol::identifyRequest().toHex(), QByteArray("0000000601f1"));
    EXPECT_EQ(FinderProtocol::detailsRequest().toHex(), QByteArray("000000060103"));
    // The hardware address goes out as six bytes, which makes the total 4 + 2 + 6 = 12.
    EXPECT_EQ(FinderProtocol::softResetRequest(0x001A2B3C4D5EULL).toHex(), QByteArray("0000000c0126001a2b3c4d5e"));
    EXPECT_EQ(FinderProtocol::loadResult(false).toHex(), QByteArray("00000007012301"));

    SensorInfo s = emulatedSensor(0x0102030405, "10.0.0.9", "abc");
    for (quint8 protocol : {quint8(1), quint8(2)}) {
        s.m_protocolVersion = protocol;
        s.m_gatewayFlag = 1;
        const QByteArray request = FinderProtocol::networkSettingsRequest(s, ip("10.0.0.5"), ip("255.0.0.0"));
        // The total reads 37 for both protocols, although protocol 2 sends 38 bytes. A reader that
        // insists on total and size being equal would refuse the longer request.
        EXPECT_EQ(CTarrow::byte4ToInt(request, 0), 3u + 34u);
        EXPECT_EQ(request.size(), protocol >= 2 ? 3 + 35 : 3 + 34);
        FinderProtocol::NetworkSettings parsed;
        ASSERT_TRUE(FinderProtocol::parseNetworkSettingsRequest(request, parsed));
        EXPECT_EQ(parsed.ip, s.m_ipAddress);
        EXPECT_EQ(parsed.name, QStringLiteral("abc"));
        EXPECT_EQ(parsed.pcIp, ip("10.0.0.5"));
        EXPECT_EQ(parsed.hasGatewayFlag, protocol >= 2);
    }
}

TEST(FinderMasks, DottedMaskToPrefixLength)
{
    const struct
    {
        const char* text;
        int prefix;
    } cases[] = {{"255.255.255.0", 24}, {"255.255.255.000", 24}, {"255.255.0.255", 24}, {"", 0},
                 {"255.255.255.255", 32}, {"128.0.0.0", 1}, {"0.256.0.0", 1}, {"abc.255.0.0", 8}};
    for (const auto& c : cases)
        EXPECT_EQ(CMainWidget::maskToPrefixLength(QString::fromLatin1(c.text)), c.prefix) << c.text;
}

TEST(FinderMasks, PrefixLengthToDottedMask)
{
    const struct
    {
        int prefix;
        const char* text;
    } cases[] = {{24, "255.255.255.000"}, {25, "255.255.255.128"}, {30, "255.255.255.252"}, {8, "255.000.000.000"},
                 {12, "255.240.000.000"}, {16, "255.255.000.000"}, {1, "128.000.000.000"}};
    for (const auto& c : cases)
        EXPECT_EQ(CSetDialog::maskTextOf(c.prefix), QString::fromLatin1(c.text)) << c.prefix;
}
