#include "CDataManager.h"

#include "CMainWidget.h"
#include "FinderProtocol.h"
#include "FinderUi.h"

#include <CBrandSpecific.h>
#include <CLogger.h>
#include <CTarrow.h>

#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

namespace {
int s_nextIdentityError = 0;
constexpr int MaxIdentityErrors = 1000;

void logInfo(const QString& text)
{
    CLogger::displayMessage(text, QStringLiteral("LOG_INFO"));
}
} // namespace

CDataManager::CDataManager()
    : CDataManager(FinderEndpoints::fromEnvironment())
{
}

CDataManager::CDataManager(const FinderEndpoints& endpoints)
    : m_endpoints(endpoints)
{
    m_udpSocket = new QUdpSocket(this);
    m_tcpSocket2003 = new QTcpSocket(this);
    m_tcpSocket2002 = new QTcpSocket(this);
    m_tcpSocket23 = new QTcpSocket(this);
    if (!m_udpSocket->bind(m_endpoints.bindAddress, m_endpoints.port, QUdpSocket::ShareAddress))
        CLogger::displayMessage(QStringLiteral("UDP bind failed on port: %1").arg(m_endpoints.port),
                                QStringLiteral("LOG_INFO"));
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &CDataManager::readDataFromSensor);
    connect(m_tcpSocket2003, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT2003);
    connect(m_tcpSocket23, &QAbstractSocket::errorOccurred, this, &CDataManager::displayError23);
}

CDataManager::~CDataManager()
{
    m_udpSocket->close();
    qDeleteAll(m_sensorList);
}

void CDataManager::setMainWidget(CMainWidget* widget)
{
    m_mainWidget = widget;
}

quint16 CDataManager::boundPort() const
{
    return m_udpSocket->localPort();
}

QString CDataManager::pcIpText() const
{
    return m_mainWidget ? m_mainWidget->pcIpAddress() : QString();
}

QString CDataManager::pcMaskText() const
{
    return m_mainWidget ? m_mainWidget->pcSubnetMask() : QString();
}

void CDataManager::findSensors()
{
    qDeleteAll(m_sensorList);
    m_sensorList.clear();
    broadcastFindRequest();
}

void CDataManager::broadcastFindRequest()
{
    const QByteArray request = FinderProtocol::findRequest(QHostAddress(pcIpText()).toIPv4Address(),
                                                           QHostAddress(pcMaskText()).toIPv4Address());
    logInfo(QStringLiteral("Start: KORVEX broadcastDataToNetworkInterfaces with: %1\n on Port %2")
                .arg(QString::fromLatin1(request.toHex()))
                .arg(m_endpoints.sensorPort));
    broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

void CDataManager::findQM7Sensors()
{
    const QByteArray request = FinderProtocol::findOtherRequest(QHostAddress(pcIpText()).toIPv4Address());
    logInfo(QStringLiteral("Start: QM7 broadcastDataToNetworkInterfaces with: %1\n on Port %2")
                .arg(QString::fromLatin1(request.toHex()))
                .arg(m_endpoints.sensorPort));
    broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

qint64 CDataManager::broadcastDataToNetworkInterfaces(const QByteArray& data, const QHostAddress& address, quint16 port)
{
    logInfo(QStringLiteral("Broadcast started..."));
    qint64 total = 0;
    if (address != QHostAddress(QHostAddress::Broadcast)) {
        // A configured unicast or loopback target (the emulator) needs no copy per
        // interface: one datagram from the listening socket, so the reply comes back to it.
        const qint64 n = m_udpSocket->writeDatagram(data, address, port);
        logInfo(QStringLiteral("Datagram to %1:%2: %3").arg(address.toString()).arg(port).arg(n));
        return n;
    }
    const quint16 sourcePort = m_udpSocket->localPort();
    if (CTarrow::isWinXPOrOlder()) {
        logInfo(QStringLiteral("Windows XP or older version...\n"));
        QUdpSocket socket;
        if (socket.bind(sourcePort, QUdpSocket::ReuseAddressHint)) {
            logInfo(QStringLiteral("UDP bind success on port: %1").arg(sourcePort));
            total += socket.writeDatagram(data, address, port);
            socket.close();
        } else {
            logInfo(QStringLiteral("UDP bind failed on port: %1").arg(sourcePort));
        }
        return total;
    }
    logInfo(QStringLiteral("Windows7 or latest version..."));
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        if (!iface.isValid())
            continue;
        logInfo(QStringLiteral("Networkcard is Valid"));
        const QList<QNetworkAddressEntry> entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.isNull() || ip == QHostAddress(QHostAddress::LocalHost) || ip == QHostAddress(QHostAddress::LocalHostIPv6)
                || ip == QHostAddress(QHostAddress::Broadcast) || ip == QHostAddress(QHostAddress::AnyIPv4)
                || ip == QHostAddress(QHostAddress::AnyIPv6) || ip.isLoopback()) {
                logInfo(QStringLiteral("Networkcard have a SpecialAddress"));
                continue;
            }
            if (ip.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            logInfo(QStringLiteral("IPv4 protocol"));
            QUdpSocket socket;
            if (socket.bind(ip, sourcePort, QUdpSocket::ReuseAddressHint)) {
                logInfo(QStringLiteral("Bind success IP: %1").arg(ip.toString()));
                total += socket.writeDatagram(data, address, port);
                socket.close();
            } else {
                logInfo(QStringLiteral("Bind failed IP: %1").arg(ip.toString()));
            }
        }
    }
    return total;
}

void CDataManager::readDataFromSensor()
{
    while (m_udpSocket->hasPendingDatagrams()) {
        const qint64 size = m_udpSocket->pendingDatagramSize();
        QByteArray datagram(int(qBound<qint64>(0, size, 65535)), '\0');
        const qint64 n = m_udpSocket->readDatagram(datagram.data(), datagram.size());
        if (n < 0)
            break;
        datagram.truncate(int(n));
        processDatagram(datagram);
    }
}

void CDataManager::processDatagram(const QByteArray& datagram)
{
    // The address field must be there before anything is read.
    if (datagram.size() < 12)
        return;
    const uchar command = uchar(datagram.at(5));
    const int addressPos = command == FinderProtocol::CmdFind ? 10 : 8;
    if (!CTarrow::hasBytes(datagram, addressPos, 4))
        return;
    const QString pc = pcIpText();
    if (pc.isEmpty() || QHostAddress(CTarrow::byte4ToInt(datagram, addressPos)) != QHostAddress(pc))
        return;
    const quint16 status = CTarrow::byte2ToUInt(datagram, 6);
    switch (command) {
    case FinderProtocol::CmdFindOther:
    case FinderProtocol::CmdFind:
        if (status != 0)
            noteIdentityError(datagram, true, status, false);
        parseSensorReply(datagram, QHostAddress(), true);
        break;
    case FinderProtocol::CmdNetworkSettings:
        onChangeIpResult(status == 0);
        break;
    default:
        break;
    }
}

void CDataManager::noteIdentityError(const QByteArray& reply, bool viaUdp, quint16 status, bool immediate)
{
    m_identityErrorPending = true;
    SensorInfo probe;
    if (!FinderProtocol::parseReply(reply, viaUdp, probe))
        return;
    if (probe.m_protocolVersion < 2 || m_identityErrorMacs.contains(probe.m_macAddress)
        || m_identityErrorMacs.size() >= MaxIdentityErrors)
        return;
    m_identityErrorMacs.append(probe.m_macAddress);
    m_identityErrorCodes.append(status);
    if (immediate)
        showSensorIdentityError();
    else
        QTimer::singleShot(500, this, &CDataManager::showSensorIdentityError);
}

void CDataManager::showSensorIdentityError()
{
    if (!m_identityErrorPending)
        return;
    if (!m_identityErrorMacs.isEmpty() && m_identityErrorMacs.size() < MaxIdentityErrors && s_nextIdentityError >= 0
        && s_nextIdentityError < m_identityErrorMacs.size()) {
        const QString mac = CTarrow::getMacAddress(m_identityErrorMacs.at(s_nextIdentityError));
        const int code = s_nextIdentityError < m_identityErrorCodes.size() ? m_identityErrorCodes.at(s_nextIdentityError) : 0;
        logInfo(QStringLiteral("Could not retrieve Sensor details for sensor with MAC: %1. Error code: %2").arg(mac).arg(code));
        FinderUi::message(m_mainWidget, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_Could not retrieve Sensor details for sensor with MAC: ") + mac);
        ++s_nextIdentityError;
    }
    m_identityErrorPending = false;
}

int CDataManager::nextIdentityError()
{
    return s_nextIdentityError;
}

void CDataManager::parseSensorReply(const QByteArray& reply, const QHostAddress& sender, bool viaUdp)
{
    const quint32 total = reply.size() >= 4 ? CTarrow::byte4ToInt(reply, 0) : 0;
    if (total < 10)
        return;
    SensorInfo parsed;
    const bool ok = quint32(reply.size()) >= total && FinderProtocol::parseReply(reply, viaUdp, parsed);
    if (!ok) {
        CLogger::displayMessage(QStringLiteral("Malformed sensor reply dropped (%1 bytes)").arg(reply.size()),
                                QStringLiteral("LOG_EXCEPTION"));
        if (!viaUdp)
            closeDetailsConnection();
        return;
    }
    auto* record = new SensorInfo(parsed);
    if (m_updateMac != 0 && record->m_macAddress == m_updateMac)
        endFirmwareUpdate(true);
    const QString manufacturer = CTarrow::getManufacturerName(record->m_macAddress);
    if (!manufacturer.isEmpty())
        record->m_manufacturer = manufacturer;
    if (!sender.isNull())
        record->m_ipAddress = sender.toIPv4Address();
    if (!FinderProtocol::isFindReply(uchar(reply.at(5))))
        record->m_extraText = tr("m_N/A");
    for (int i = 0; i < m_sensorList.size(); ++i) {
        if (m_sensorList.at(i)->m_macAddress == record->m_macAddress) {
            delete m_sensorList.takeAt(i);
            break;
        }
    }
    m_sensorList.append(record);
    if (m_mainWidget)
        m_mainWidget->addActiveSensor(record);
    if (!viaUdp)
        closeDetailsConnection();
}

SensorInfo* CDataManager::sensorByMac(const QString& macText) const
{
    if (macText.isEmpty())
        return nullptr;
    for (SensorInfo* s : m_sensorList) {
        if (s->macText() == macText)
            return s;
    }
    return nullptr;
}

void CDataManager::removeSensorByMac(const QString& macText)
{
    for (int i = 0; i < m_sensorList.size(); ++i) {
        if (m_sensorList.at(i)->macText() == macText) {
            delete m_sensorList.takeAt(i);
            return;
        }
    }
}

QString CDataManager::connectTo2003(const QString& ipText)
{
    m_peerAddress = QHostAddress(ipText);
    m_tcpSocket2003->abort();
    m_tcpSocket2003->connectToHost(m_peerAddress, m_endpoints.queryPort, QIODevice::ReadWrite);
    if (m_tcpSocket2003->waitForConnected(2000))
        return QString();
    const QString error = m_tcpSocket2003->errorString();
    m_tcpSocket2003->abort();
    return error.isEmpty() ? tr("m_Connection failed") : error;
}

void CDataManager::requestSensorDetails()
{
    m_tcpSocket2003->write(FinderProtocol::identifyRequest());
    m_tcpSocket2003->write(FinderProtocol::detailsRequest());
    m_tcpSocket2003->flush();
}

void CDataManager::closeDetailsConnection()
{
    m_tcpSocket2003->close();
}

void CDataManager::dataAvailableAT2003()
{
    QTcpSocket* s = m_tcpSocket2003;
    while (s->bytesAvailable() < 4) {
        if (!s->waitForReadyRead(2000))
            return;
    }
    const QByteArray lengthBytes = s->read(4);
    const quint32 total = CTarrow::byte4ToInt(lengthBytes, 0);
    if (total < 6 || total > quint32(FinderProtocol::MaxMessageSize)) {
        // Nothing after an impossible length can be trusted to be a message start.
        CLogger::displayMessage(QStringLiteral("Port 2003: message length %1 refused, connection closed").arg(total),
                                QStringLiteral("LOG_EXCEPTION"));
        s->abort();
        return;
    }
    const qint64 rest = qint64(total) - 4;
    while (s->bytesAvailable() < rest) {
        if (!s->waitForReadyRead(2000))
            return;
    }
    dispatch2003(lengthBytes + s->read(rest));
}

void CDataManager::dispatch2003(const QByteArray& message)
{
    if (message.size() < 8)
        return;
    const uchar command = uchar(message.at(5));
    const quint16 status = CTarrow::byte2ToUInt(message, 6);
    switch (command) {
    case FinderProtocol::CmdNetworkSettings:
        onChangeIpResult(status == 0);
        break;
    case FinderProtocol::CmdDetails:
    case FinderProtocol::CmdIdentify:
        if (status != 0)
            noteIdentityError(message, false, status, true);
        parseSensorReply(message, m_peerAddress, false);
        break;
    default:
        // 4 and the firmware messages (34, 35, 48) are not handled by this finder
        CLogger::displayMessage(QStringLiteral("Port 2003: command %1 status %2 ignored").arg(command).arg(status),
                                QStringLiteral("LOG_INFO"));
        break;
    }
}

void CDataManager::displayError23(QAbstractSocket::SocketError)
{
    emit connectFalied(m_tcpSocket23->errorString(), 23);
}

void CDataManager::softReset(SensorInfo* sensor)
{
    if (!sensor)
        return;
    broadcastDataToNetworkInterfaces(FinderProtocol::softResetRequest(sensor->m_macAddress), m_endpoints.broadcastAddress,
                                     m_endpoints.sensorPort);
}

void CDataManager::setNetworkSettings(SensorInfo* settings, bool broadcast)
{
    if (!settings)
        return;
    const QByteArray request = FinderProtocol::networkSettingsRequest(*settings, QHostAddress(pcIpText()).toIPv4Address(),
                                                                      QHostAddress(pcMaskText()).toIPv4Address());
    if (broadcast) {
        broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
        return;
    }
    if (m_tcpSocket2003->write(request) < request.size()) {
        onChangeIpResult(false);
        return;
    }
    m_tcpSocket2003->flush();
}

void CDataManager::onChangeIpResult(bool ok)
{
    if (ok) {
        FinderUi::message(nullptr, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(), tr("m_Changed Successfully"));
        if (m_mainWidget)
            m_mainWidget->onFind();
    } else {
        FinderUi::message(nullptr, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(), tr("m_Change IP failed"));
    }
}

QString CDataManager::ipToString(quint32 address)
{
    return QHostAddress(address).toString();
}

quint32 CDataManager::stringToIp(const QString& text)
{
    // Decimal octets also with leading zeros (the dialogs' input mask writes them).
    return CTarrow::stringToIp(text);
}

void CDataManager::endFirmwareUpdate(bool found)
{
    if (!found)
        return;
    m_updateMac = 0;
    m_updateIp.clear();
    if (m_updateTimerId != 0) {
        killTimer(m_updateTimerId);
        m_updateTimerId = 0;
    }
    emit fwUpdateSuccess();
}
