/*
 * Finds sensors over UDP and answers them. The constructor binds one listening socket and
 * broadcasts an announcement; incoming datagrams are then drained, compared with what was sent
 * lately, decoded and passed on through dataReceived. Answers go out through send, which records
 * the datagram before broadcasting it from each usable IPv4 address. A failed bind leaves the
 * socket null, and the other methods take that as the unbound state.
 */
#include "CDataManager.h"

#include "CZentoRescue.h"

#include <CLogger.h>
#include <CTarrow.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>

#include <optional>

namespace {
CDataManager* s_instance = nullptr;
std::optional<RescueEndpoints> s_endpoints;

const QByteArray announcement("Rescue");

void refuse(const QString& why)
{
    CLogger::displayMessage(QStringLiteral("Rescue request refused: ") + why, QStringLiteral("LOG_EXCEPTION"));
}

bool isSpecial(const QHostAddress& a)
{
    return a.isNull() || a == QHostAddress(QHostAddress::Broadcast) || a == QHostAddress(QHostAddress::LocalHost)
        || a == QHostAddress(QHostAddress::LocalHostIPv6) || a == QHostAddress(QHostAddress::AnyIPv4)
        || a == QHostAddress(QHostAddress::AnyIPv6);
}
} // namespace

CDataManager* CDataManager::getInstance()
{
    if (!s_instance)
        s_instance = new CDataManager(endpoints());
    return s_instance;
}

CDataManager* CDataManager::existingInstance()
{
    return s_instance;
}

void CDataManager::destroyInstance()
{
    // Clearing the pointer lets the next getInstance() build a new object, which takes the
    // endpoints valid at that time.
    delete s_instance;
    s_instance = nullptr;
}

void CDataManager::setEndpoints(const RescueEndpoints& endpoints)
{
    // An existing instance keeps its own copy, so this must be called before getInstance() or
    // after destroyInstance() to have an effect.
    s_endpoints = endpoints;
}

RescueEndpoints CDataManager::endpoints()
{
    if (!s_endpoints)
        s_endpoints = RescueEndpoints::fromEnvironment();
    return *s_endpoints;
}

CDataManager::CDataManager(const RescueEndpoints& endpoints)
    : m_endpoints(endpoints)
{
    m_socket = new QUdpSocket(this);
    // The address is shared because broadcastDataToNetworkInterfaces binds further sockets to the
    // same port while this one stays open.
    if (!m_socket->bind(m_endpoints.bindAddress, m_endpoints.port, QUdpSocket::ReuseAddressHint)) {
        CLogger::displayMessage(QStringLiteral("Rescue: cannot bind %1:%2: %3")
                                    .arg(m_endpoints.bindAddress.toString())
                                    .arg(m_endpoints.port)
                                    .arg(m_socket->errorString()),
                                QStringLiteral("LOG_EXCEPTION"));
        delete m_socket;
        m_socket = nullptr;
        CZentoRescue::showMessage(tr("m_Connection failed"));
        // Queued: a quit asked for before the event loop runs would be lost and
        // leave the program waiting on a socket it does not have.
        QTimer::singleShot(0, QCoreApplication::instance(), [] { QCoreApplication::exit(1); });
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &CDataManager::dataAvailableAtUDP);
    connect(m_socket, &QAbstractSocket::errorOccurred, this, &CDataManager::onSocketError);
    // Recorded before it is sent, so that the copy arriving at our own socket is already known
    // when it is read.
    remember(announcement);
    broadcastDataToNetworkInterfaces(announcement, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

CDataManager::~CDataManager() = default;

quint16 CDataManager::localPort() const
{
    return m_socket ? m_socket->localPort() : 0;
}

void CDataManager::remember(const QByteArray& datagram)
{
    // A repeated datagram keeps its old place in the list. At most eight are kept: with the
    // announcement first, the eighth different answer makes nine entries and pushes the
    // announcement out.
    if (m_sent.contains(datagram))
        return;
    m_sent.append(datagram);
    while (m_sent.size() > 8)
        m_sent.removeFirst();
}

bool CDataManager::send(const QByteArray& datagram)
{
    if (!m_socket)
        return false;
    remember(datagram);
    const qint64 written =
        broadcastDataToNetworkInterfaces(datagram, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
    // A failed write gives -1 and no write gives 0, so both fall below the size of a non-empty
    // datagram and are reported.
    if (written >= datagram.size())
        return true;
    CZentoRescue::showMessage(tr("m_Broadcast failed"));
    return false;
}

QList<QHostAddress> CDataManager::broadcastSources(const QList<QList<QHostAddress>>& interfaces)
{
    QList<QHostAddress> sources;
    for (const QList<QHostAddress>& entries : interfaces) {
        for (const QHostAddress& address : entries) {
            if (isSpecial(address))
                break;
            // An ordinary IPv6 entry is passed over without ending the walk, so an IPv4 address
            // after it still counts.
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                sources.append(address);
        }
    }
    return sources;
}

qint64 CDataManager::broadcastDataToNetworkInterfaces(const QByteArray& datagram, const QHostAddress& address,
                                                      quint16 port)
{
    if (address.isLoopback()) {
        // The interface walk skips loopback: a loopback target (tests, a sensor
        // emulator) is reached once, straight from our own socket.
        return m_socket ? m_socket->writeDatagram(datagram, address, port) : 0;
    }
    QList<QList<QHostAddress>> interfaces;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        if (!iface.isValid())
            continue;
        QList<QHostAddress> entries;
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            entries.append(entry.ip());
        interfaces.append(entries);
    }
    qint64 result = 0;
    for (const QHostAddress& source : broadcastSources(interfaces)) {
        // One socket for each source address, since a single unbound socket would leave the choice
        // of interface to the system. Binding to the listening port makes that the source port the
        // sensor sees.
        QUdpSocket socket;
        // An address that can't be bound is skipped, and the result of an earlier write stands.
        if (!socket.bind(source, m_endpoints.port, QUdpSocket::ReuseAddressHint))
            continue;
        result = socket.writeDatagram(datagram, address, port);
        socket.close();
    }
    return result;
}

bool CDataManager::parseRequest(const QByteArray& datagram, SensorInfo& info)
{
    // The length field itself takes four bytes, so they must be present before it is read.
    if (!CTarrow::hasBytes(datagram, 0, 4)) {
        refuse(QStringLiteral("%1 bytes").arg(datagram.size()));
        return false;
    }
    const quint32 total = CTarrow::byte4ToInt(datagram, 0);
    // Compared as unsigned: a length with its top bit set becomes a huge number and is refused
    // instead of passing as negative.
    if (total > quint32(datagram.size())) {
        refuse(QStringLiteral("length field %1 beyond the %2 bytes received").arg(total).arg(datagram.size()));
        return false;
    }
    // every fixed field must be there before any is read
    if (datagram.size() < RequestFixedSize) {
        refuse(QStringLiteral("%1 bytes, fewer than the fixed fields").arg(datagram.size()));
        return false;
    }
    const uchar kind = uchar(datagram.at(4));
    const uchar command = uchar(datagram.at(5));
    const quint16 status = CTarrow::byte2ToUInt(datagram, 6);
    if (kind != 8 || command != 2 || status != 0) {
        refuse(QStringLiteral("kind %1, command %2, status %3").arg(kind).arg(command).arg(status));
        return false;
    }
    // Read as unsigned, so a length byte of 128 or more does not turn negative.
    const int nameLength = uchar(datagram.at(27));
    if (!CTarrow::hasBytes(datagram, RequestFixedSize, nameLength)) {
        refuse(QStringLiteral("name of %1 bytes beyond the end").arg(nameLength));
        return false;
    }
    // The length field covers the whole request; a smaller one does not
    // describe this datagram.
    if (total < quint32(RequestFixedSize + nameLength)) {
        refuse(QStringLiteral("length field %1 below the request's %2 bytes").arg(total).arg(RequestFixedSize + nameLength));
        return false;
    }
    SensorInfo decoded;
    decoded.m_macAddress = CTarrow::byte6ToInt(datagram, 8);
    // Any non-zero flag byte counts as on and is stored as 1.
    decoded.m_dhcp = datagram.at(14) != 0 ? 1 : 0;
    decoded.m_ipAddress = CTarrow::byte4ToInt(datagram, 15);
    decoded.m_subnetMask = CTarrow::byte4ToInt(datagram, 19);
    decoded.m_gateway = CTarrow::byte4ToInt(datagram, 23);
    decoded.m_sensorName = CTarrow::fromLatin1(datagram.mid(RequestFixedSize, nameLength));
    info = decoded;
    return true;
}

void CDataManager::dataAvailableAtUDP()
{
    if (!m_socket)
        return;
    // Reads until nothing is pending, because Qt may not signal readyRead again while a datagram
    // is left unread.
    while (m_socket && m_socket->hasPendingDatagrams()) {
        const qint64 size = m_socket->pendingDatagramSize();
        // The pending size is -1 when it can't be determined; the lower bound keeps the buffer
        // size from going negative.
        QByteArray datagram(int(qMax<qint64>(size, 0)), '\0');
        QHostAddress sender;
        quint16 senderPort = 0;
        const qint64 read = m_socket->readDatagram(datagram.data(), datagram.size(), &sender, &senderPort);
        if (read < 0)
            break;
        // Cut to the bytes received, since both the comparison with sent datagrams and the length
        // checks in parseRequest need the exact size.
        datagram.truncate(int(read));
        if (m_sent.contains(datagram))
            continue; // our own broadcast coming back
        SensorInfo info;
        if (parseRequest(datagram, info))
            emit dataReceived(info);
    }
}

void CDataManager::onSocketError()
{
    if (m_socket)
        CZentoRescue::showMessage(m_socket->errorString());
}
