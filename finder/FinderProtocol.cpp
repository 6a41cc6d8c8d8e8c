/*
 * Builds and reads the binary messages exchanged with the sensors. A message starts with its total
 * length in four bytes and has its command at byte 5; replies add a two-byte status at byte 6.
 * takeMessages cuts a byte stream into whole messages, and parseReply turns one reply into a
 * SensorInfo through the bounds-checked Reader. buildReply writes the same field order, so a
 * change to one side needs the same change on the other.
 */
#include "FinderProtocol.h"

#include <CTarrow.h>

namespace FinderProtocol {

// Moves the complete messages from the front of the buffer to `out`. With a 14-byte message
// followed by 3 bytes, the message is taken, the 3 bytes stay for the next call and the result is
// true. On a length below 6 or above maxSize the result is false: earlier messages are still
// delivered, but the bad bytes remain in front, so calling again fails again until the caller
// drops them.
bool takeMessages(QByteArray& buffer, QList<QByteArray>& out, int maxSize)
{
    int pos = 0;
    bool ok = true;
    while (buffer.size() - pos >= 4) {
        const quint32 total = CTarrow::byte4ToInt(buffer, pos);
        if (total < 6 || total > quint32(maxSize)) {
            ok = false;
            break;
        }
        // An incomplete message is no error; it waits for more data.
        if (quint32(buffer.size() - pos) < total)
            break;
        out << buffer.mid(pos, int(total));
        pos += int(total);
    }
    buffer.remove(0, pos);
    return ok;
}

namespace {

// Returns just the six header bytes; `total` is only the number written into them. The caller has
// to add the rest, and writing at the end of the array extends it.
QByteArray header(int total, uchar command)
{
    QByteArray out;
    CTarrow::setRequestHeader(total, command, Kind, out);
    return out;
}

// Sequential, bounds-checked reader over one reply.
class Reader
{
public:
    // Keeps a reference to the bytes, so they must outlive the reader.
    Reader(const QByteArray& in, int pos) : m_in(in), m_pos(pos) {}
    bool ok() const { return m_ok; }
    int remaining() const { return m_in.size() - m_pos; }
    // A failure sticks: after one read too many, all later reads give 0 or an empty text and the
    // position stays. Callers can therefore read a whole block and test ok() once.
    bool need(int n)
    {
        if (!m_ok || !CTarrow::hasBytes(m_in, m_pos, n))
            m_ok = false;
        return m_ok;
    }
    quint8 u8()
    {
        if (!need(1))
            return 0;
        return quint8(m_in.at(m_pos++));
    }
    quint16 u16()
    {
        if (!need(2))
            return 0;
        const quint16 v = CTarrow::byte2ToUInt(m_in, m_pos);
        m_pos += 2;
        return v;
    }
    quint32 u32()
    {
        if (!need(4))
            return 0;
        const quint32 v = CTarrow::byte4ToInt(m_in, m_pos);
        m_pos += 4;
        return v;
    }
    quint64 u48()
    {
        if (!need(6))
            return 0;
        const quint64 v = CTarrow::byte6ToInt(m_in, m_pos);
        m_pos += 6;
        return v;
    }
    // Length byte n, then n bytes read up to the first zero byte.
    QString text()
    {
        const int n = u8();
        if (!need(n))
            return QString();
        QByteArray bytes = m_in.mid(m_pos, n);
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        // Steps over the whole field, not just the part before the zero byte. With n = 8 and a
        // zero at index 2, the text has 2 characters but 8 bytes are passed.
        m_pos += n;
        return CTarrow::fromLatin1(bytes);
    }

private:
    const QByteArray& m_in;
    int m_pos;
    bool m_ok = true;
};

void putText(QByteArray& out, const QString& text)
{
    CTarrow::writeLatin1String(text, out, out.size());
}

void put32(QByteArray& out, quint32 v)
{
    CTarrow::intTo4Byte(int(v), out, out.size());
}

} // namespace

// 14 bytes: the header, then the PC's address at 6 and its mask at 10.
QByteArray findRequest(quint32 pcIp, quint32 pcMask)
{
    QByteArray out = header(14, CmdFind);
    CTarrow::intTo4Byte(int(pcIp), out, 6);
    CTarrow::intTo4Byte(int(pcMask), out, 10);
    return out;
}

QByteArray findOtherRequest(quint32 pcIp)
{
    QByteArray out = header(10, CmdFindOther);
    CTarrow::intTo4Byte(int(pcIp), out, 6);
    return out;
}

QByteArray identifyRequest()
{
    return header(6, CmdIdentify);
}

QByteArray detailsRequest()
{
    return header(6, CmdDetails);
}

QByteArray softResetRequest(quint64 mac)
{
    QByteArray out = header(12, CmdSoftReset);
    CTarrow::intTo6Byte(mac, out, 6);
    return out;
}

QByteArray networkSettingsRequest(const SensorInfo& s, quint32 pcIp, quint32 pcMask)
{
    // The length has to fit into one byte, so longer names are cut to 255 characters.
    const QByteArray name = CTarrow::toLatin1(s.m_sensorName).left(255);
    const int n = name.size();
    // The fixed part is 34 bytes: header 6, MAC 6, DHCP 1, three addresses 12, name length 1 and
    // the PC's address and mask 8.
    QByteArray out = header(n + 34, CmdNetworkSettings);
    CTarrow::intTo6Byte(s.m_macAddress, out, 6);
    out.append(char(s.m_dhcp ? 1 : 0));
    CTarrow::intTo4Byte(int(s.m_ipAddress), out, 13);
    CTarrow::intTo4Byte(int(s.m_subnetMask), out, 17);
    CTarrow::intTo4Byte(int(s.m_gateway), out, 21);
    out.append(char(uchar(n)));
    out.append(name);
    CTarrow::intTo4Byte(int(pcIp), out, 26 + n);
    CTarrow::intTo4Byte(int(pcMask), out, 30 + n);
    // This byte is not counted in the stated length: a 5-character name gives length 39 but 40
    // bytes. parseNetworkSettingsRequest insists on n + 34 and recognises the flag by the extra
    // byte, so both must change together.
    if (s.m_protocolVersion >= 2)
        out.append(char(s.m_gatewayFlag));
    return out;
}

QByteArray loadResult(bool loaded)
{
    QByteArray out = header(7, CmdLoadResult);
    out.append(char(loaded ? 0 : 1));
    return out;
}

// Replies to these two commands share the longer layout, with protocol version and hardware
// number.
bool isFindReply(uchar command)
{
    return command == CmdFind || command == CmdIdentify;
}

namespace {

// Who the sensor is and how it is set up: makers' texts, MAC, network
// settings, type, capability and mode.
void readIdentity(Reader& r, bool find, SensorInfo& s)
{
    if (find)
        s.m_hardwareNumber = r.u8();
    s.m_manufacturer = r.text();
    s.m_secondText = r.text();
    s.m_thirdText = r.text();
    s.m_macAddress = r.u48();
    s.m_reportedIpAddress = r.u32();
    s.m_ipAddress = s.m_reportedIpAddress;
    s.m_subnetMask = r.u32();
    s.m_gateway = r.u32();
    s.m_dhcp = r.u8();
    s.m_sensorType = r.u8();
    // Read as signed, so the byte 0xFF becomes -1.
    s.m_capability = qint8(r.u8());
    s.m_mode = r.u8();
}

// Versions and memory: a find reply carries more of them than a details reply.
void readVersions(Reader& r, bool find, SensorInfo& s)
{
    if (find) {
        s.m_extraText = r.text();
        s.m_extraNumber = r.u32();
    } else {
        s.m_extraNumber = r.u16();
    }
    s.m_firmwareVersion = r.u32();
    if (find)
        s.m_cpuBoardVersion = r.u32();
    else
        s.m_cpuBoardVersion = quint32(qint32(qint8(r.u8())));
    // Keeps whole units of 2^20: 134217728 becomes 128. The lower 20 bits are dropped.
    s.m_firstSize = r.u32() >> 20;
    s.m_firstValue = r.u32();
    s.m_secondSize = r.u32() >> 20;
    s.m_secondValue = r.u32();
    s.m_sensorName = r.text();
    if (find) {
        s.m_mspIoSwVersion = r.u32();
        s.m_mspIoHwVersion = r.u32();
        s.m_mspLedSwVersion = r.u32();
        s.m_mspLedHwVersion = r.u32();
        s.m_osVersion = r.u32();
    }
}

// What later sensors add: board, lens and LED (hardware 2, or whenever four
// bytes remain), the gateway flag and options (protocol 2 on).
void readTail(Reader& r, quint16 protocol, SensorInfo& s)
{
    // Hardware 2 must send this block; if it is cut short the reader fails and parseReply refuses
    // the reply. For other hardware, fewer than four bytes left means there is no block.
    if (s.m_hardwareNumber == 2 || r.remaining() >= 4) {
        s.m_cpuBoardRevision = r.u8();
        s.m_lensId = r.u16();
        s.m_ledType = r.u8();
    }
    if (protocol >= 2) {
        s.m_gatewayFlag = r.u8();
        s.m_optionBits = r.u32() & 0xF;
        s.m_optionByte = r.u8();
    }
}

} // namespace

// Fills `out` only on success; on false it is untouched. The status at bytes 6 and 7 is not
// examined here.
bool parseReply(const QByteArray& whole, bool viaUdp, SensorInfo& out)
{
    if (whole.size() < 10)
        return false;
    const qint64 total = CTarrow::byte4ToInt(whole, 0);
    if (total < 10 || total > whole.size())
        return false;
    // Cuts off bytes after the stated length, because readTail decides by the number of bytes
    // remaining.
    const QByteArray reply = whole.left(int(total));
    const bool find = isFindReply(uchar(reply.at(5)));

    SensorInfo s;
    // The fields start after header and status. A find reply adds two bytes of version and UDP
    // four of address: 8 for details over TCP, 10 for find over TCP, 12 and 14 over UDP.
    int p = 8;
    quint16 protocol = 0;
    if (find) {
        protocol = CTarrow::byte2ToUInt(reply, 8);
        p = 10;
    }
    if (viaUdp)
        p += 4; // the PC's address
    Reader r(reply, p);
    // Limited to 255 to fit the field; readTail still gets the full number.
    s.m_protocolVersion = quint8(qMin<quint16>(protocol, 255));
    readIdentity(r, find, s);
    readVersions(r, find, s);
    if (!r.ok())
        return false;
    readTail(r, protocol, s);
    if (!r.ok())
        return false;
    // Other hardware numbers leave the flag at its default.
    if (s.m_hardwareNumber == 3 || s.m_hardwareNumber == 4)
        s.m_hardwareGroupFlag = 1;
    else if (s.m_hardwareNumber == 1 || s.m_hardwareNumber == 2)
        s.m_hardwareGroupFlag = 0;
    s.m_queriedOverTcp = !viaUdp;
    out = s;
    return true;
}

// The counterpart of parseReply. A find reply gets the board block whatever the hardware, while
// the gateway flag and options follow only from protocol 2 on.
QByteArray buildReply(const SensorInfo& s, uchar command, bool viaUdp, quint32 pcIp, quint16 status)
{
    const bool find = isFindReply(command);
    // The length is not known yet; 0 holds its place until the last step writes the real size.
    QByteArray out = header(0, command);
    CTarrow::intTo2Byte(status, out, 6);
    if (find)
        CTarrow::intTo2Byte(s.m_protocolVersion, out, 8);
    if (viaUdp)
        put32(out, pcIp);
    if (find)
        out.append(char(s.m_hardwareNumber));
    putText(out, s.m_manufacturer);
    putText(out, s.m_secondText);
    putText(out, s.m_thirdText);
    CTarrow::intTo6Byte(s.m_macAddress, out, out.size());
    put32(out, s.m_reportedIpAddress);
    put32(out, s.m_subnetMask);
    put32(out, s.m_gateway);
    out.append(char(s.m_dhcp));
    out.append(char(s.m_sensorType));
    out.append(char(qint8(s.m_capability)));
    out.append(char(s.m_mode));
    if (find) {
        putText(out, s.m_extraText);
        put32(out, s.m_extraNumber);
    } else {
        CTarrow::intTo2Byte(quint16(s.m_extraNumber), out, out.size());
    }
    put32(out, s.m_firmwareVersion);
    if (find)
        put32(out, s.m_cpuBoardVersion);
    else
        out.append(char(s.m_cpuBoardVersion));
    // Reverses the shift in readVersions; the lower 20 bits become zero.
    put32(out, s.m_firstSize << 20);
    put32(out, s.m_firstValue);
    put32(out, s.m_secondSize << 20);
    put32(out, s.m_secondValue);
    putText(out, s.m_sensorName);
    if (find) {
        put32(out, s.m_mspIoSwVersion);
        put32(out, s.m_mspIoHwVersion);
        put32(out, s.m_mspLedSwVersion);
        put32(out, s.m_mspLedHwVersion);
        put32(out, s.m_osVersion);
        out.append(char(s.m_cpuBoardRevision));
        CTarrow::intTo2Byte(s.m_lensId, out, out.size());
        out.append(char(s.m_ledType));
        if (s.m_protocolVersion >= 2) {
            out.append(char(s.m_gatewayFlag));
            put32(out, s.m_optionBits);
            out.append(char(s.m_optionByte));
        }
    }
    CTarrow::intTo4Byte(out.size(), out, 0);
    return out;
}

// A reply without sensor data: 8 bytes, or 12 with the PC's address. The short form is below the
// ten bytes parseReply asks for.
QByteArray buildStatusReply(uchar command, quint16 status, bool withPcAddress, quint32 pcIp)
{
    QByteArray out = header(0, command);
    CTarrow::intTo2Byte(status, out, 6);
    if (withPcAddress)
        put32(out, pcIp);
    CTarrow::intTo4Byte(out.size(), out, 0);
    return out;
}

bool parseNetworkSettingsRequest(const QByteArray& in, NetworkSettings& out)
{
    // 34 bytes is a request with an empty name; this check also makes reading the name length at
    // 25 valid.
    if (in.size() < 34 || uchar(in.at(5)) != CmdNetworkSettings)
        return false;
    const int n = uchar(in.at(25));
    if (!CTarrow::hasBytes(in, 26, n + 8) || CTarrow::byte4ToInt(in, 0) != quint32(n + 34))
        return false;
    NetworkSettings s;
    s.mac = CTarrow::byte6ToInt(in, 6);
    s.dhcp = in.at(12) != 0;
    s.ip = CTarrow::byte4ToInt(in, 13);
    s.mask = CTarrow::byte4ToInt(in, 17);
    s.gateway = CTarrow::byte4ToInt(in, 21);
    s.name = CTarrow::fromLatin1(in.mid(26, n));
    s.pcIp = CTarrow::byte4ToInt(in, 26 + n);
    s.pcMask = CTarrow::byte4ToInt(in, 30 + n);
    // A name of 5 characters puts the flag at byte 39, present only if the message has at least 40
    // bytes.
    if (in.size() > n + 34) {
        s.hasGatewayFlag = true;
        s.gatewayFlag = quint8(in.at(34 + n));
    }
    out = s;
    return true;
}

} // namespace FinderProtocol
