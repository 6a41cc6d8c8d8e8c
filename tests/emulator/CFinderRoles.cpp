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
    if (!address.isLoopback())
        return false;
    m_address = address;
    m_socket = new QUdpSocket(this);
    if (!m_socket->bind(address, m_requestedPort)) {
        delete m_socket;
        m_socket = nullptr;
        return false;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &CDiscoveryRole::onReadyRead);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_socket->localPort();
    return true;
}

void CDiscoveryRole::stop()
{
    delete m_socket;
    m_socket = nullptr;
}

quint16 CDiscoveryRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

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
    bool ok = false;
    runOnRoleThread([&] {
        if (m_socket && m_address.isLoopback())
            ok = m_socket->writeDatagram(datagram, m_address, port) == datagram.size();
    });
    return ok;
}

void CDiscoveryRole::onReadyRead()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        QByteArray datagram(int(qMax<qint64>(m_socket->pendingDatagramSize(), 0)), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        const qint64 n = m_socket->readDatagram(datagram.data(), datagram.size(), &from, &fromPort);
        if (n < 0)
            break;
        datagram.truncate(int(n));
        // Answers go back on loopback only.
        if (!from.isLoopback())
            continue;
        QList<QByteArray> replies;
        {
            QMutexLocker lock(&m_mutex);
            m_received.append(datagram);
            if (datagram.size() < 6)
                continue;
            const uchar command = uchar(datagram.at(5));
            const quint32 pc = m_replyPc ? m_replyPc : CTarrow::byte4ToInt(datagram, 6);
            if (command == FinderProtocol::CmdFind || command == FinderProtocol::CmdFindOther) {
                const bool other = command == FinderProtocol::CmdFindOther;
                for (const SensorInfo& s : qAsConst(m_sensors)) {
                    if ((s.m_hardwareNumber == 0) == other)
                        replies << FinderProtocol::buildReply(s, command, true, pc, m_status);
                }
            } else if (command == FinderProtocol::CmdNetworkSettings) {
                FinderProtocol::NetworkSettings settings;
                if (FinderProtocol::parseNetworkSettingsRequest(datagram, settings) && applySettings(m_sensors, settings))
                    replies << FinderProtocol::buildStatusReply(FinderProtocol::CmdNetworkSettings, m_settingsStatus, true,
                                                                m_replyPc ? m_replyPc : settings.pcIp);
            }
        }
        for (const QByteArray& reply : qAsConst(replies))
            m_socket->writeDatagram(reply, from, fromPort);
    }
}

QList<QByteArray> CDiscoveryRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QList<QByteArray> CDiscoveryRole::receivedWithCommand(uchar command) const
{
    QList<QByteArray> out;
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
    if (!address.isLoopback())
        return false;
    m_server = new QTcpServer(this);
    if (!m_server->listen(address, m_requestedPort)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QTcpServer::newConnection, this, &CQueryRole::onNewConnection);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_server->serverPort();
    return true;
}

void CQueryRole::stop()
{
    qDeleteAll(m_clients);
    m_clients.clear();
    delete m_server;
    m_server = nullptr;
}

quint16 CQueryRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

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

int CQueryRole::connections() const
{
    QMutexLocker lock(&m_mutex);
    return m_connections;
}

void CQueryRole::onNewConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        m_clients << client;
        {
            QMutexLocker lock(&m_mutex);
            ++m_connections;
        }
        connect(client, &QTcpSocket::readyRead, this, [this, client] { onReadyRead(client); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] {
            m_clients.removeAll(client);
            client->deleteLater();
        });
    }
}

void CQueryRole::onReadyRead(QTcpSocket* client)
{
    // Requests are read whole: 4 length bytes, then the rest.
    while (client->bytesAvailable() >= 4) {
        const QByteArray head = client->peek(4);
        const quint32 total = CTarrow::byte4ToInt(head, 0);
        if (total < 6 || total > 4096) {
            client->abort();
            return;
        }
        if (client->bytesAvailable() < qint64(total))
            return;
        const QByteArray request = client->read(total);
        QByteArray reply;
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
                QList<SensorInfo> one{m_sensor};
                if (FinderProtocol::parseNetworkSettingsRequest(request, settings) && applySettings(one, settings)) {
                    m_sensor = one.first();
                    reply = FinderProtocol::buildStatusReply(command, m_settingsStatus, false, 0);
                }
            }
        }
        if (!reply.isEmpty()) {
            client->write(reply);
            client->flush();
        }
    }
}
