/*
 * Plays the sensor's side of discovery, direct queries, firmware upload and console on loopback
 * sockets. Handlers run on the role's thread while settings and records can be used from other
 * threads, so that state is guarded by a mutex in each role. A handler records what arrived and
 * builds its answer under the lock, then sends it after releasing the lock. Discovery and query
 * hold separate sensor records, which follow each other's setting changes once shareSensorRecords
 * has connected them. A role has to be started before its port is known.
 */
#include "CFinderRoles.h"

#include <CTarrow.h>

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// Applies a settings request to the matching sensor; false when none matches.
bool applySettings(QList<SensorInfo>& sensors, const FinderProtocol::NetworkSettings& s)
{
    // The first sensor with the requested hardware address is changed and the search ends there.
    // Both address fields get the new address, while the gateway flag keeps its value when the
    // request carries none.
    for (SensorInfo& sensor : sensors) {
        if (sensor.m_macAddress != s.mac)
            continue;
        sensor.m_dhcp = s.dhcp ? 1 : 0;
        sensor.m_ipAddress = sensor.m_reportedIpAddress = s.ip;
        sensor.m_subnetMask = s.mask;
        sensor.m_gateway = s.gateway;
        sensor.m_sensorName = s.name;
        if (s.hasGatewayFlag)
            sensor.m_gatewayFlag = s.gatewayFlag;
        return true;
    }
    return false;
}

} // namespace

CDiscoveryRole::CDiscoveryRole(quint16 port)
    : m_requestedPort(port)
{
}

CDiscoveryRole::~CDiscoveryRole()
{
    stop();
}

bool CDiscoveryRole::start(const QHostAddress& address)
{
    // A requested port of 0 lets the system choose one, which is why the bound port is read back
    // from the socket below. If binding fails, m_boundPort keeps its former value.
    m_socket = bindLoopbackUdp(address, m_requestedPort);
    if (!m_socket)
        return false;
    m_address = address;
    connect(m_socket, &QUdpSocket::readyRead, this, &CDiscoveryRole::onReadyRead);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_socket->localPort();
    return true;
}

void CDiscoveryRole::stop()
{
    delete m_socket;
    // Cleared because onReadyRead and sendTo test the pointer before using it. The bound port is
    // left alone, so port() still returns the last one after a stop.
    m_socket = nullptr;
}

quint16 CDiscoveryRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

// Sensors and status change under one lock, so a search is answered from either the old pair or
// the new one, not a mixture.
void CDiscoveryRole::setSensors(const QList<SensorInfo>& sensors, quint16 status)
{
    QMutexLocker lock(&m_mutex);
    m_sensors = sensors;
    m_status = status;
}

QList<SensorInfo> CDiscoveryRole::sensors() const
{
    QMutexLocker lock(&m_mutex);
    return m_sensors;
}

// Any value but 0 replaces the PC address that replies would otherwise take from the request; 0
// restores that.
void CDiscoveryRole::setReplyPcAddress(quint32 address)
{
    QMutexLocker lock(&m_mutex);
    m_replyPc = address;
}

void CDiscoveryRole::setSettingsStatus(quint16 status)
{
    QMutexLocker lock(&m_mutex);
    m_settingsStatus = status;
}

bool CDiscoveryRole::sendTo(const QByteArray& datagram, quint16 port)
{
    return sendLoopbackDatagram(m_socket, m_address, datagram, port);
}

void CDiscoveryRole::onReadyRead()
{
    // One readyRead can stand for several datagrams, so the socket is drained. The pointer is
    // tested again in each round because slots of sensorChanged run inside the loop.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        QByteArray datagram;
        QHostAddress from;
        quint16 fromPort = 0;
        if (!readDatagram(m_socket, datagram, &from, &fromPort))
            break;
        // Answers go back on loopback only.
        if (!from.isLoopback())
            continue;
        QList<QByteArray> replies;
        // What is to be sent or announced is collected in these locals, so that neither happens
        // with the mutex held. A slot of sensorChanged can then call back into this role.
        quint32 settingsSource = 0;
        QByteArray settingsReply;
        SensorInfo changed;
        {
            QMutexLocker lock(&m_mutex);
            // Recorded before the length check, so received() also shows datagrams that are too
            // short to answer. The command is byte 5, hence the minimum of 6.
            m_received.append(datagram);
            if (datagram.size() < 6)
                continue;
            const uchar command = uchar(datagram.at(5));
            const quint32 pc = m_replyPc ? m_replyPc : CTarrow::byte4ToInt(datagram, 6);
            if (command == FinderProtocol::CmdFind || command == FinderProtocol::CmdFindOther) {
                const bool other = command == FinderProtocol::CmdFindOther;
                for (const SensorInfo& s : qAsConst(m_sensors)) {
                    // Sensors with hardware number 0 answer CmdFindOther, the others CmdFind. For
                    // number 5 the left side is false, which matches when other is false.
                    if ((s.m_hardwareNumber == 0) == other)
                        replies << FinderProtocol::buildReply(s, command, true, pc, m_status);
                }
            } else if (command == FinderProtocol::CmdNetworkSettings) {
                FinderProtocol::NetworkSettings settings;
                if (FinderProtocol::parseNetworkSettingsRequest(datagram, settings)) {
                    // The address must be read before applySettings overwrites it, because the
                    // answer is to come from the address the sensor had when it was asked.
                    for (const SensorInfo& s : qAsConst(m_sensors))
                        if (s.m_macAddress == settings.mac)
                            settingsSource = s.m_ipAddress;
                    if (applySettings(m_sensors, settings)) {
                        // The configured status goes into the reply; it does not decide whether
                        // the record changes. A request for an unknown sensor gets no reply at
                        // all.
                        settingsReply = FinderProtocol::buildStatusReply(FinderProtocol::CmdNetworkSettings, m_settingsStatus,
                                                                         true, m_replyPc ? m_replyPc : settings.pcIp);
                        // Copied after the change, so the signal carries the new settings while
                        // settingsSource still holds the old address.
                        for (const SensorInfo& s : qAsConst(m_sensors))
                            if (s.m_macAddress == settings.mac)
                                changed = s;
                    }
                }
            }
        }
        for (const QByteArray& reply : qAsConst(replies))
            m_socket->writeDatagram(reply, from, fromPort);
        if (!settingsReply.isEmpty()) {
            sendFromSensor(settingsSource, settingsReply, from, fromPort);
            emit sensorChanged(changed);
        }
    }
}

// Replaces records with the same hardware address and adds none: a sensor unknown to this role is
// ignored.
void CDiscoveryRole::updateSensor(const SensorInfo& sensor)
{
    QMutexLocker lock(&m_mutex);
    for (SensorInfo& s : m_sensors)
        if (s.m_macAddress == sensor.m_macAddress)
            s = sensor;
}

// A sensor answers its settings request from its own address (the one it had):
// a sensor beside the emulator's own address sends from a socket of its own.
void CDiscoveryRole::sendFromSensor(quint32 sensorAddress, const QByteArray& reply, const QHostAddress& to, quint16 port)
{
    const QHostAddress source(sensorAddress);
    if (sensorAddress != 0 && source.isLoopback() && source != m_address) {
        QUdpSocket own;
        if (own.bind(source, 0)) {
            own.writeDatagram(reply, to, port);
            return;
        }
    }
    m_socket->writeDatagram(reply, to, port);
}

QList<QByteArray> CDiscoveryRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QList<QByteArray> CDiscoveryRole::receivedWithCommand(uchar command) const
{
    QList<QByteArray> out;
    // Works on the copy that received() takes under its lock; locking here as well would block on
    // the same mutex. The length test skips the recorded datagrams that have no command byte.
    for (const QByteArray& d : received())
        if (d.size() >= 6 && uchar(d.at(5)) == command)
            out << d;
    return out;
}

void CDiscoveryRole::clearReceived()
{
    QMutexLocker lock(&m_mutex);
    m_received.clear();
}

CQueryRole::CQueryRole(quint16 port)
    : m_requestedPort(port)
{
}

CQueryRole::~CQueryRole()
{
    stop();
}

bool CQueryRole::start(const QHostAddress& address)
{
    m_server = listenLoopbackTcp(address, m_requestedPort);
    if (!m_server)
        return false;
    connect(m_server, &QTcpServer::newConnection, this, &CQueryRole::onNewConnection);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_server->serverPort();
    return true;
}

void CQueryRole::stop()
{
    closeServer(m_server, m_clients);
}

quint16 CQueryRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

// Does not emit sensorChanged, so a connected discovery role has to be given the same sensor
// separately.
void CQueryRole::setSensor(const SensorInfo& sensor)
{
    QMutexLocker lock(&m_mutex);
    m_sensor = sensor;
}

SensorInfo CQueryRole::sensor() const
{
    QMutexLocker lock(&m_mutex);
    return m_sensor;
}

// A request whose answer is switched off is still recorded; the client simply hears nothing and
// the connection stays open.
void CQueryRole::setAnswers(bool identify, bool details, quint16 status)
{
    QMutexLocker lock(&m_mutex);
    m_answerIdentify = identify;
    m_answerDetails = details;
    m_status = status;
}

void CQueryRole::setSettingsStatus(quint16 status)
{
    QMutexLocker lock(&m_mutex);
    m_settingsStatus = status;
}

void CQueryRole::push(const QByteArray& bytes)
{
    // The client sockets belong to the role's thread, so the writing is done there. flush hands
    // the bytes to the system at once instead of waiting for the event loop.
    runOnRoleThread([&] {
        for (QTcpSocket* c : qAsConst(m_clients)) {
            c->write(bytes);
            c->flush();
        }
    });
}

QList<QByteArray> CQueryRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void CQueryRole::clearReceived()
{
    QMutexLocker lock(&m_mutex);
    m_received.clear();
}

// Counts accepted connections since the role was created. It does not go down when a client
// leaves, and clearReceived does not reset it.
int CQueryRole::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void CQueryRole::updateSensor(const SensorInfo& sensor)
{
    QMutexLocker lock(&m_mutex);
    if (m_sensor.m_macAddress == sensor.m_macAddress)
        m_sensor = sensor;
}

// Connecting both directions cannot loop, because updateSensor stores the record without emitting
// sensorChanged. Records are matched by hardware address, so both roles must already know the
// sensor.
void shareSensorRecords(CDiscoveryRole* discovery, CQueryRole* query)
{
    // Direct: each role takes its own lock, after the sender has released its.
    QObject::connect(discovery, &CDiscoveryRole::sensorChanged, query, &CQueryRole::updateSensor, Qt::DirectConnection);
    QObject::connect(query, &CQueryRole::sensorChanged, discovery, &CDiscoveryRole::updateSensor, Qt::DirectConnection);
}

void CQueryRole::onNewConnection()
{
    // One signal may announce several waiting connections, so they are all fetched.
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        trackClient(m_clients, client);
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
    }
}

void CQueryRole::onReadyRead(QTcpSocket* client)
{
    // Requests are read whole: 4 length bytes, then the rest.
    while (client->bytesAvailable() >= 4) {
        // peek leaves the length bytes in the buffer. If 20 of 30 bytes have arrived, the handler
        // returns and the next readyRead starts again from the same header; several requests in
        // one packet are handled in turn.
        const QByteArray head = client->peek(4);
        const quint32 total = CTarrow::byte4ToInt(head, 0);
        // The length includes its own 4 bytes. At least 6 are needed to reach the command at byte
        // 5, and the upper bound keeps a wrong length from making the role wait for data that will
        // not come.
        if (total < 6 || total > 4096) {
            client->abort();
            return;
        }
        if (client->bytesAvailable() < qint64(total))
            return;
        const QByteArray request = client->read(total);
        QByteArray reply;
        bool changed = false;
        SensorInfo sensor;
        {
            QMutexLocker lock(&m_mutex);
            m_received << request;
            const uchar command = uchar(request.at(5));
            if (command == FinderProtocol::CmdIdentify && m_answerIdentify)
                reply = FinderProtocol::buildReply(m_sensor, command, false, 0, m_status);
            else if (command == FinderProtocol::CmdDetails && m_answerDetails)
                reply = FinderProtocol::buildReply(m_sensor, command, false, 0, m_status);
            else if (command == FinderProtocol::CmdNetworkSettings) {
                FinderProtocol::NetworkSettings settings;
                // applySettings works on a list, so the single sensor is wrapped in one and copied
                // back if its hardware address matched. The request is parsed first, as that fills
                // in the settings.
                QList<SensorInfo> one{m_sensor};
                if (FinderProtocol::parseNetworkSettingsRequest(request, settings) && applySettings(one, settings)) {
                    m_sensor = one.first();
                    reply = FinderProtocol::buildStatusReply(command, m_settingsStatus, false, 0);
                    changed = true;
                    // A copy for the signal, which is emitted below without the lock and after the
                    // reply has been written.
                    sensor = m_sensor;
                }
            }
        }
        if (!reply.isEmpty()) {
            client->write(reply);
            client->flush();
        }
        if (changed)
            emit sensorChanged(sensor);
    }
}

CFirmwareRole::CFirmwareRole(quint16 port)
    : m_requestedPort(port)
{
}

CFirmwareRole::~CFirmwareRole()
{
    stop();
}

bool CFirmwareRole::start(const QHostAddress& address)
{
    m_server = listenLoopbackTcp(address, m_requestedPort);
    if (!m_server)
        return false;
    connect(m_server, &QTcpServer::newConnection, this, &CFirmwareRole::onNewConnection);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_server->serverPort();
    return true;
}

void CFirmwareRole::stop()
{
    closeServer(m_server, m_clients);
}

quint16 CFirmwareRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

// Used for uploads that contain a file; an upload of the bare 25-byte header gets
// kEmptyUploadStatus instead.
void CFirmwareRole::setStatus(quint16 status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

QByteArray CFirmwareRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

bool CFirmwareRole::complete() const
{
    const QByteArray r = received();
    // The first 4 bytes give the length of the whole upload, header included: 1000 file bytes
    // after the 25 of the header must announce 1025. Too few bytes and too many both count as
    // incomplete.
    return r.size() >= 25 && quint32(r.size()) == CTarrow::byte4ToInt(r, 0);
}

QString CFirmwareRole::targetName() const
{
    const QByteArray r = received();
    // Byte 6 holds the length of the name, which starts at byte 7. mid stops at the end of the
    // data, so a length that is too large does not read beyond it.
    return r.size() >= 21 ? QString::fromLatin1(r.mid(7, uchar(r.at(6)))) : QString();
}

QByteArray CFirmwareRole::fileBytes() const
{
    // The file follows the 25 header bytes. During an upload this returns the part that has
    // arrived, and an empty array before that.
    return received().mid(25);
}

void CFirmwareRole::onNewConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        trackClient(m_clients, client);
        {
            // Each connection carries one upload and gets its own verdict.
            QMutexLocker lock(&m_mutex);
            // The buffer and the flag belong to the role, not to the connection, so uploads have
            // to come one after another; a second client would discard what the first had sent.
            m_received.clear();
            m_answered = false;
        }
        connect(client, &QTcpSocket::readyRead, this, [this, client] {
            QByteArray reply;
            {
                QMutexLocker lock(&m_mutex);
                m_received += client->readAll();
                // The same test as complete(), written out because complete() takes the mutex that
                // is already held here. Data arrives in pieces of any size, so it is repeated
                // after each piece.
                const bool whole = m_received.size() >= 25 && quint32(m_received.size()) == CTarrow::byte4ToInt(m_received, 0);
                if (whole && !m_answered) {
                    m_answered = true;
                    // A sensor refuses an upload without a file, whatever it would say to one.
                    const quint16 status = m_received.size() == 25 ? kEmptyUploadStatus : m_status;
                    reply = FinderProtocol::buildStatusReply(FinderProtocol::CmdFirmware, status, false, 0);
                }
            }
            if (!reply.isEmpty())
                client->write(reply);
        });
    }
}

CConsoleRole::CConsoleRole(quint16 port)
    : m_requestedPort(port)
{
}

CConsoleRole::~CConsoleRole()
{
    stop();
}

bool CConsoleRole::start(const QHostAddress& address)
{
    m_server = listenLoopbackTcp(address, m_requestedPort);
    if (!m_server)
        return false;
    connect(m_server, &QTcpServer::newConnection, this, &CConsoleRole::onNewConnection);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_server->serverPort();
    return true;
}

void CConsoleRole::stop()
{
    closeServer(m_server, m_clients);
}

quint16 CConsoleRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

// The two questions are used up as a client answers them, so the script has to be set again before
// another session that should ask them.
void CConsoleRole::setScript(bool askTakeOver, bool askPassword, int expectedFileBytes, bool succeed)
{
    QMutexLocker lock(&m_mutex);
    m_askTakeOver = askTakeOver;
    m_askPassword = askPassword;
    m_expected = expectedFileBytes;
    m_succeed = succeed;
    m_verdictSent = false;
}

// A text that is not empty is sent in place of both the success and the error message, whatever
// succeed says.
void CConsoleRole::setVerdictText(const QByteArray& text)
{
    QMutexLocker lock(&m_mutex);
    m_verdict = text;
}

QByteArray CConsoleRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

void CConsoleRole::onNewConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        trackClient(m_clients, client);
        QByteArray greeting("console\r\n");
        {
            QMutexLocker lock(&m_mutex);
            // Just one question is put at first. If both are set, the password question follows
            // from onReadyRead once the take-over has been confirmed.
            if (m_askTakeOver)
                greeting += "take over running telnet session (y/N) ?";
            else if (m_askPassword)
                greeting += "password ?";
        }
        client->write(greeting);
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
    }
}

void CConsoleRole::onReadyRead(QTcpSocket* client)
{
    QByteArray out;
    {
        QMutexLocker lock(&m_mutex);
        const QByteArray bytes = client->readAll();
        m_received += bytes;
        if (m_askTakeOver && bytes.startsWith('y')) {
            m_askTakeOver = false;
            // The answer is cut out at the place where this piece was appended: with 10 bytes
            // stored before and "y" arriving, that is index 10. received() thus keeps the load
            // command and file without the answers to the prompts.
            m_received.remove(m_received.size() - bytes.size(), 1);
            if (m_askPassword)
                out += "password ?";
        } else if (m_askPassword && bytes.startsWith("\r\n") && !m_askTakeOver) {
            // A bare line end is taken as the password. It must open the piece, and one piece
            // answers one question at most.
            m_askPassword = false;
            m_received.remove(m_received.size() - bytes.size(), 2);
        }
        // The load command is "\n\nlo\n"; the file follows it.
        const int at = m_received.indexOf("\n\nlo\n");
        // The whole buffer is searched, so a command split over several pieces is still found. The
        // file starts 5 bytes after it: with the command at 0 and 100 bytes expected, the verdict
        // is due at 105 bytes, and m_verdictSent keeps later data from bringing another.
        if (!m_verdictSent && at >= 0 && m_received.size() - at - 5 >= m_expected) {
            m_verdictSent = true;
            if (!m_verdict.isEmpty())
                out += m_verdict;
            else
                out += m_succeed ? QByteArray("\r\nload ") + QByteArray("successful\r\n") : QByteArray("\r\nERROR\r\n");
        }
    }
    if (!out.isEmpty())
        client->write(out);
}
