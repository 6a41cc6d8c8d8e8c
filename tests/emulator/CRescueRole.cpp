/*
 * Plays a sensor's start-up over a single UDP socket, which both sends its datagrams and receives
 * what comes back. Datagrams queued by sendOnAnnouncement stay pending until onReadyRead hears the
 * exact announcement bytes. Whatever is received is recorded raw; responses() and announcements()
 * interpret copies of that record on demand. m_mutex guards the record, the queue and the bound
 * port, not the socket.
 */
#include "CRescueRole.h"

#include <CTarrow.h>

#include <QMutexLocker>
#include <QUdpSocket>

namespace {
const QByteArray announcementBytes("Rescue");
}

CRescueRole::CRescueRole(quint16 port)
    : m_requestedPort(port)
{
}

CRescueRole::~CRescueRole()
{
    stop();
}

bool CRescueRole::start(const QHostAddress& address)
{
    m_socket = bindLoopbackUdp(address, m_requestedPort);
    if (!m_socket)
        return false;
    m_address = address;
    connect(m_socket, &QUdpSocket::readyRead, this, &CRescueRole::onReadyRead);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_socket->localPort();
    return true;
}

void CRescueRole::stop()
{
    delete m_socket;
    m_socket = nullptr;
}

quint16 CRescueRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

QByteArray CRescueRole::buildRequest(const SensorInfo& info, quint16 status)
{
    // The name's length travels in a single byte at offset 27, hence the cut to 255. A name of 5
    // bytes makes a 33-byte datagram: 28 fixed bytes plus the name.
    const QByteArray name = CTarrow::toLatin1(info.m_sensorName).left(255);
    QByteArray out;
    CTarrow::setRequestHeader(28 + name.size(), 2, 8, out);
    CTarrow::intTo2Byte(status, out, 6);
    CTarrow::intTo6Byte(info.m_macAddress, out, 8);
    // append() must land on offset 14, right after the 6-byte MAC at 8 to 13, so the order of
    // these writes matters; the name length likewise follows the gateway at 23 to 26.
    out.append(char(info.m_dhcp ? 1 : 0));
    CTarrow::intTo4Byte(int(info.m_ipAddress), out, 15);
    CTarrow::intTo4Byte(int(info.m_subnetMask), out, 19);
    CTarrow::intTo4Byte(int(info.m_gateway), out, 23);
    out.append(char(uchar(name.size())));
    out.append(name);
    return out;
}

bool CRescueRole::parseResponse(const QByteArray& d, Response& r)
{
    // The size test comes first and keeps the reads below within the array; on false, r is left
    // untouched.
    if (d.size() != 28 || CTarrow::byte4ToInt(d, 0) != 28 || uchar(d.at(4)) != 8 || uchar(d.at(5)) != 2)
        return false;
    r.mac = CTarrow::byte6ToInt(d, 6);
    r.dhcp = quint8(d.at(12));
    r.startupBehaviour = quint8(d.at(13));
    r.stopFirmware = quint8(d.at(14));
    r.deleteJobs = quint8(d.at(15));
    r.ipAddress = CTarrow::byte4ToInt(d, 16);
    r.subnetMask = CTarrow::byte4ToInt(d, 20);
    r.gateway = CTarrow::byte4ToInt(d, 24);
    return true;
}

bool CRescueRole::sendTo(const QByteArray& datagram, quint16 programPort)
{
    return sendLoopbackDatagram(m_socket, m_address, datagram, programPort);
}

void CRescueRole::sendOnAnnouncement(const QList<QByteArray>& datagrams, quint16 programPort)
{
    QMutexLocker lock(&m_mutex);
    m_pending = datagrams;
    m_pendingPort = programPort;
}

void CRescueRole::onReadyRead()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        QByteArray datagram;
        if (!readDatagram(m_socket, datagram))
            break;
        QList<QByteArray> toSend;
        quint16 toPort = 0;
        {
            QMutexLocker lock(&m_mutex);
            m_received.append(datagram);
            if (datagram == announcementBytes && !m_pending.isEmpty()) {
                // Swapping empties the queue, so a repeated announcement sends nothing more; the
                // writes happen after the lock is released.
                toSend.swap(m_pending);
                toPort = m_pendingPort;
            }
        }
        for (const QByteArray& d : toSend)
            m_socket->writeDatagram(d, m_address, toPort);
    }
}

QList<QByteArray> CRescueRole::received() const
{
    QMutexLocker lock(&m_mutex);
    return m_received;
}

QList<CRescueRole::Response> CRescueRole::responses() const
{
    QList<Response> out;
    for (const QByteArray& d : received()) {
        Response r;
        if (parseResponse(d, r))
            out.append(r);
    }
    return out;
}

int CRescueRole::announcements() const
{
    return int(received().count(announcementBytes));
}

void CRescueRole::clearReceived()
{
    QMutexLocker lock(&m_mutex);
    m_received.clear();
}
