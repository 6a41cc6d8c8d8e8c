#pragma once

#include <SensorInfo.h>

#include <QByteArray>
#include <QList>

// The bytes the finder exchanges with sensors: requests it sends on UDP 2001 and
// TCP 2003, and the sensor replies it reads. Shared by the finder and the sensor
// emulator so that both sides use one definition of every message.
//
// Every message starts with the request header (4-byte total length, kind byte,
// command byte); replies add a 2-byte status. Integers are big-endian through
// CTarrow's converters; texts are Latin-1 behind a one-byte length.
namespace FinderProtocol {

enum : uchar {
    Kind = 1,
    CmdFindOther = 1, // find of the other product line (plain reply)
    CmdNetworkSettings = 2,
    CmdDetails = 3,   // plain reply over TCP
    CmdNothing = 4,
    CmdConsoleStart = 34,
    CmdLoadResult = 35,
    CmdSoftReset = 38,
    CmdFirmware = 48,
    CmdFind = 240,
    CmdIdentify = 241,
};

// Longest message the finder accepts on port 2003; longer totals are refused.
constexpr int MaxMessageSize = 64 * 1024;

// Cuts the complete length-prefixed messages off the front of a connection's
// receive buffer into `out`; an incomplete tail stays for the next read. False
// when a length below 6 or above `maxSize` shows that the stream is out of step
// (the messages before it are still given; the buffer is left at the bad one).
bool takeMessages(QByteArray& buffer, QList<QByteArray>& out, int maxSize = MaxMessageSize);

QByteArray findRequest(quint32 pcIp, quint32 pcMask);
QByteArray findOtherRequest(quint32 pcIp);
QByteArray identifyRequest();
QByteArray detailsRequest();
QByteArray softResetRequest(quint64 mac);
// Network settings from the record's MAC, DHCP, address, mask, gateway and name
// (one byte per character, cut to 255). The gateway flag byte is appended only
// for protocol version 2 and later and is not counted in the total length.
QByteArray networkSettingsRequest(const SensorInfo& settings, quint32 pcIp, quint32 pcMask);
QByteArray loadResult(bool loaded);

// True for the commands whose replies carry the find layout (240, 241).
bool isFindReply(uchar command);

// Reads a sensor reply (commands 240/241 find layout, 1/3 plain layout; `viaUdp`
// tells whether the PC's address field is present). Only the first `total`
// bytes are looked at. Every field is length-checked: a reply that is shorter
// than its fields, or whose total is below 10 or above the bytes given, is
// refused (false) and `out` is left as it was. The address fields receive the
// reported address; protocol version 0 for plain replies.
bool parseReply(const QByteArray& reply, bool viaUdp, SensorInfo& out);

// The inverse of parseReply (used by the emulator and tests): a reply of the
// command's layout with the given status and, over UDP, the PC's address.
QByteArray buildReply(const SensorInfo& s, uchar command, bool viaUdp, quint32 pcIp, quint16 status = 0);

// A reply without body: header, status and, over UDP, the PC address (command 2).
QByteArray buildStatusReply(uchar command, quint16 status, bool withPcAddress, quint32 pcIp);

// Sensor side of the network-settings request (emulator). False when malformed.
struct NetworkSettings
{
    quint64 mac = 0;
    bool dhcp = false;
    quint32 ip = 0, mask = 0, gateway = 0;
    QString name;
    quint32 pcIp = 0, pcMask = 0;
    bool hasGatewayFlag = false;
    quint8 gatewayFlag = 0;
};
bool parseNetworkSettingsRequest(const QByteArray& request, NetworkSettings& out);

} // namespace FinderProtocol
