/*
 * Finds sensors by UDP broadcast, keeps a list of those that answered, and drives the TCP query
 * connection to one chosen sensor. Datagrams enter through processDatagram and TCP bytes through
 * feed2003 and dispatch2003; both paths meet in parseSensorReply, which replaces the sensor's
 * record and emits sensorFound. Requests made while the query connection is still being set up
 * wait in flags and in m_settingsWaiting until it stands or fails. Single-shot timers end the
 * waits for connections and answers. m_generation2003 rises when the query connection is dropped,
 * so that a running loop notices the change.
 */
#include "CDataManager.h"

#include "CLogThrottle.h"

#include "FinderProtocol.h"
#include "FinderUi.h"

#include "CFinderContext.h"

#include <CBrandSpecific.h>
#include <CLogger.h>
#include <CPreferences.h>
#include <CProgressDlg.h>
#include <CTimeoutDialog.h>
#include <CTarrow.h>

#include <QFile>
#include <QNetworkInterface>
#include <QTimerEvent>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <utility>

namespace {
// Index into m_identityErrorMacs of the next error to show; all CDataManager objects in the
// process share it.
int s_nextIdentityError = 0;
// At 1000 entries the list takes no more and showSensorIdentityError stops showing messages.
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
    m_logThrottle = new CLogThrottle(10000, this);
    m_udpSocket = new QUdpSocket(this);
    m_tcpSocket2003 = new QTcpSocket(this);
    m_tcpSocket2002 = new QTcpSocket(this);
    m_tcpSocket23 = new QTcpSocket(this);
    // ShareAddress lets further sockets bind the same port, as broadcastDataToNetworkInterfaces
    // does for the interfaces. A failed bind is logged and the object lives on.
    if (!m_udpSocket->bind(m_endpoints.bindAddress, m_endpoints.port, QUdpSocket::ShareAddress))
        CLogger::displayMessage(QStringLiteral("UDP bind failed on port: %1").arg(m_endpoints.port),
                                QStringLiteral("LOG_INFO"));
    connect(m_udpSocket, &QUdpSocket::readyRead, this, &CDataManager::readDataFromSensor);
    connect(m_tcpSocket2003, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT2003);
    connect(m_tcpSocket2003, &QTcpSocket::connected, this, &CDataManager::onConnected2003);
    connect(m_tcpSocket2003, &QAbstractSocket::errorOccurred, this, &CDataManager::onError2003);
    connect(m_tcpSocket2002, &QTcpSocket::connected, this, &CDataManager::onConnected2002);
    connect(m_tcpSocket2002, &QAbstractSocket::errorOccurred, this, &CDataManager::onError2002);
    connect(m_tcpSocket23, &QAbstractSocket::errorOccurred, this, &CDataManager::displayError23);
    // A refused update ends its wait: the sensor's next answer is no new firmware.
    for (auto refused : {&CDataManager::wrongUpdateFile, &CDataManager::noFreeMemory, &CDataManager::restoreFailed})
        connect(this, refused, this, &CDataManager::abandonFirmwareUpdate);
    m_detailsTimer = new QTimer(this);
    m_detailsTimer->setSingleShot(true);
    connect(m_detailsTimer, &QTimer::timeout, this, &CDataManager::onDetailsTimeout);
    m_settingsTimer = new QTimer(this);
    m_settingsTimer->setSingleShot(true);
    connect(m_settingsTimer, &QTimer::timeout, this, &CDataManager::onSettingsTimeout);
    m_connectTimer2003 = new QTimer(this);
    m_connectTimer2003->setSingleShot(true);
    // A timeout and a socket error both end here; m_connecting2003 lets the first one count and
    // turns the second away.
    connect(m_connectTimer2003, &QTimer::timeout, this, [this] { failConnect2003(tr("m_Connection timed out")); });
    m_connectTimer2002 = new QTimer(this);
    m_connectTimer2002->setSingleShot(true);
    connect(m_connectTimer2002, &QTimer::timeout, this, [this] { failConnect2002(tr("m_Connection timed out")); });
    // A sensor that stops reading never closes the connection: the transfer
    // would wait for ever behind its modal progress dialog.
    m_uploadStallTimer = new QTimer(this);
    m_uploadStallTimer->setSingleShot(true);
    m_uploadStallTimer->setInterval(60000);
    connect(m_uploadStallTimer, &QTimer::timeout, this, [this] {
        // Adding 999 rounds up to whole seconds: 60000 ms gives 60, and 1500 ms would give 2.
        failUpload(tr("m_The sensor took none of the file for %1 s.").arg((m_uploadStallTimer->interval() + 999) / 1000));
    });
}

CDataManager::~CDataManager()
{
    // The sockets and timers are children of this object and go with it. The sensor records have
    // no parent, so they are deleted by hand.
    m_udpSocket->close();
    delete m_uploadProgress;
    delete m_timeoutDialog;
    qDeleteAll(m_sensorList);
}

void CDataManager::setDialogParent(QWidget* parent)
{
    m_dialogParent = parent;
}

quint16 CDataManager::boundPort() const
{
    return m_udpSocket->localPort();
}

// Must be set before a search: processDatagram drops every datagram while the address is empty.
void CDataManager::setPcAddress(const QString& address, const QString& mask)
{
    m_pcAddress = address;
    m_pcMask = mask;
}

void CDataManager::setReplyTimeout(int ms)
{
    m_replyTimeoutMs = ms;
}

void CDataManager::setConnectTimeout(int ms)
{
    m_connectTimeoutMs = ms;
}

void CDataManager::noAnswer()
{
    FinderUi::message(m_dialogParent, FinderUi::Warning, CBrandSpecific::getFinderWindowTitle(),
                      tr("m_The sensor did not answer in time."));
}

// Frees the records, so a SensorInfo pointer taken from sensorFound or sensorByMac must not be
// used after this.
void CDataManager::findSensors()
{
    qDeleteAll(m_sensorList);
    m_sensorList.clear();
    broadcastFindRequest();
}

void CDataManager::broadcastFindRequest()
{
    const QByteArray request = FinderProtocol::findRequest(QHostAddress(m_pcAddress).toIPv4Address(),
                                                           QHostAddress(m_pcMask).toIPv4Address());
    logInfo(QStringLiteral("Start: KORVEX broadcastDataToNetworkInterfaces with: %1\n on Port %2")
                .arg(QString::fromLatin1(request.toHex()))
                .arg(m_endpoints.sensorPort));
    broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

void CDataManager::findQM7Sensors()
{
    const QByteArray request = FinderProtocol::findOtherRequest(QHostAddress(m_pcAddress).toIPv4Address());
    logInfo(QStringLiteral("Start: QM7 broadcastDataToNetworkInterfaces with: %1\n on Port %2")
                .arg(QString::fromLatin1(request.toHex()))
                .arg(m_endpoints.sensorPort));
    broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

// Returns the bytes written, added up over the interfaces: a 20-byte request sent through two of
// them gives 40. For a configured target it is the plain result of writeDatagram, -1 on failure.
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
    // The datagrams leave from the listening port, so replies sent back to their source reach
    // readDataFromSensor.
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
        // An interface can have several addresses, and each usable one gets a socket of its own.
        // Binding to the address makes the broadcast leave with it as its source; an unbound send
        // would leave the choice of interface to the system.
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

// Reads until nothing is pending, because QUdpSocket does not signal again while an earlier
// datagram is unread.
void CDataManager::readDataFromSensor()
{
    while (m_udpSocket->hasPendingDatagrams()) {
        const qint64 size = m_udpSocket->pendingDatagramSize();
        QByteArray datagram(int(qBound<qint64>(0, size, 65535)), '\0');
        QHostAddress sender;
        const qint64 n = m_udpSocket->readDatagram(datagram.data(), datagram.size(), &sender);
        if (n < 0)
            break;
        datagram.truncate(int(n));
        processDatagram(datagram, sender);
    }
}

// Checks a reply by its layout: the command sits at byte 5, the status at bytes 6 and 7, and the
// PC address at byte 10 for a find reply and byte 8 otherwise. A 12-byte datagram holds the
// address at 8 (8 + 4 = 12) but not at 10, which takes 14 bytes, so the second size check is
// needed too.
void CDataManager::processDatagram(const QByteArray& datagram, const QHostAddress& sender)
{
    // The address field must be there before anything is read.
    if (datagram.size() < 12)
        return;
    const uchar command = uchar(datagram.at(5));
    const int addressPos = command == FinderProtocol::CmdFind ? 10 : 8;
    if (!CTarrow::hasBytes(datagram, addressPos, 4))
        return;
    // The field must name this PC; answers meant for another PC's search are dropped, as is
    // everything before setPcAddress.
    if (m_pcAddress.isEmpty() || QHostAddress(CTarrow::byte4ToInt(datagram, addressPos)) != QHostAddress(m_pcAddress))
        return;
    const quint16 status = CTarrow::byte2ToUInt(datagram, 6);
    switch (command) {
    case FinderProtocol::CmdFindOther:
    case FinderProtocol::CmdFind:
        // An error status is noted, yet the reply is still parsed and can put the sensor in the
        // list.
        if (status != 0)
            noteIdentityError(datagram, true, status, false);
        parseSensorReply(datagram, QHostAddress(), true);
        break;
    case FinderProtocol::CmdNetworkSettings:
        settingsResult(status == 0, false, sender);
        break;
    default:
        break;
    }
}

// An active timer means that a request is waiting. The answer has to come the way the request
// went, and over UDP also from the sensor's old or new address; one that comes after the time-out
// is ignored.
void CDataManager::settingsResult(bool ok, bool viaTcp, const QHostAddress& sender)
{
    // Only the answer to our own request counts: any host can send a datagram.
    const quint32 from = sender.toIPv4Address();
    if (!m_settingsTimer->isActive() || viaTcp != m_settingsViaTcp
        || (!viaTcp && from != m_settingsAddresses.first && from != m_settingsAddresses.second)) {
        m_logThrottle->log(sender.toString(), QStringLiteral("settings"),
                           QStringLiteral("Network settings result from %1 ignored: no request of ours waits for it")
                               .arg(sender.toString()),
                           QStringLiteral("LOG_INFO"));
        return;
    }
    // Ends the wait first, so a repeated answer is ignored and the time-out cannot follow a
    // result.
    m_settingsTimer->stop();
    onChangeIpResult(ok);
}

void CDataManager::onSettingsTimeout()
{
    CLogger::displayMessage(QStringLiteral("Network settings: no answer within %1 ms").arg(m_replyTimeoutMs),
                            QStringLiteral("LOG_INFO"));
    noAnswer();
}

void CDataManager::onDetailsTimeout()
{
    CLogger::displayMessage(QStringLiteral("Query of %1: no answer within %2 ms").arg(m_peerAddress.toString()).arg(m_replyTimeoutMs),
                            QStringLiteral("LOG_INFO"));
    resetQueryConnection();
    noAnswer();
}

// Queues a sensor's MAC address and error code once per MAC, for protocol version 2 and up.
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
    // Over TCP the message comes at once; for a datagram it comes 500 ms later from the event
    // loop, outside the read loop.
    if (immediate)
        showSensorIdentityError();
    else
        QTimer::singleShot(500, this, &CDataManager::showSensorIdentityError);
}

// Shows one queued error per call and moves s_nextIdentityError on, so that an entry is not shown
// a second time.
void CDataManager::showSensorIdentityError()
{
    if (!m_identityErrorPending)
        return;
    if (!m_identityErrorMacs.isEmpty() && m_identityErrorMacs.size() < MaxIdentityErrors && s_nextIdentityError >= 0
        && s_nextIdentityError < m_identityErrorMacs.size()) {
        const QString mac = CTarrow::getMacAddress(m_identityErrorMacs.at(s_nextIdentityError));
        const int code = s_nextIdentityError < m_identityErrorCodes.size() ? m_identityErrorCodes.at(s_nextIdentityError) : 0;
        logInfo(QStringLiteral("Could not retrieve Sensor details for sensor with MAC: %1. Error code: %2").arg(mac).arg(code));
        FinderUi::message(m_dialogParent, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(),
                          tr("m_Could not retrieve Sensor details for sensor with MAC: ") + mac);
        ++s_nextIdentityError;
    }
    m_identityErrorPending = false;
}

int CDataManager::nextIdentityError()
{
    return s_nextIdentityError;
}

// Takes replies from both paths. It keeps one record per MAC address, announces the new one, and
// closes the query connection when the reply came over TCP.
void CDataManager::parseSensorReply(const QByteArray& reply, const QHostAddress& sender, bool viaUdp)
{
    // The first four bytes state the message length. A reply may be longer than that but not
    // shorter: 40 stated and 30 received is refused as malformed.
    const quint32 total = reply.size() >= 4 ? CTarrow::byte4ToInt(reply, 0) : 0;
    if (total < 10)
        return;
    SensorInfo parsed;
    const bool ok = quint32(reply.size()) >= total && FinderProtocol::parseReply(reply, viaUdp, parsed);
    if (!ok) {
        m_logThrottle->log(sender.toString(), QStringLiteral("malformed"),
                           QStringLiteral("Malformed sensor reply dropped (%1 bytes)").arg(reply.size()),
                           QStringLiteral("LOG_EXCEPTION"));
        if (!viaUdp)
            closeDetailsConnection();
        return;
    }
    auto* record = new SensorInfo(parsed);
    // While the file still goes out the sensor has not restarted: its answer is
    // one to an earlier search, not news of the update.
    const bool updated = m_updateMac != 0 && record->m_macAddress == m_updateMac && !m_firmwareFile;
    const QString manufacturer = CTarrow::getManufacturerName(record->m_macAddress);
    if (!manufacturer.isEmpty())
        record->m_manufacturer = manufacturer;
    // Over TCP the address that was really connected to wins over the one in the reply.
    if (!sender.isNull())
        record->m_ipAddress = sender.toIPv4Address();
    if (!FinderProtocol::isFindReply(uchar(reply.at(5))))
        record->m_extraText = tr("m_N/A");
    // The old record is deleted before sensorFound is emitted, so a receiver must drop its pointer
    // for this MAC address without reading through it.
    for (int i = 0; i < m_sensorList.size(); ++i) {
        if (m_sensorList.at(i)->m_macAddress == record->m_macAddress) {
            delete m_sensorList.takeAt(i);
            break;
        }
    }
    m_sensorList.append(record);
    // The list owns the record; it lives until the sensor answers again, is removed, or a new
    // search clears the list.
    emit sensorFound(record);
    // Listed first, so that the outcome is shown over the restarted sensor.
    if (updated)
        endFirmwareUpdate(true);
    if (!viaUdp)
        closeDetailsConnection();
}

// Returns null for an empty or unknown address. The record stays in the list, so the caller must
// not delete it.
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

// Drops the query connection hard and forgets the requests waiting for it, except
// m_settingsWaiting, which is left as it is. abort throws away unsent data.
void CDataManager::resetQueryConnection()
{
    // Bytes of the old connection never mix with the next one's.
    ++m_generation2003;
    m_buffer2003.clear();
    m_detailsTimer->stop();
    m_connectTimer2003->stop();
    m_connecting2003 = false;
    m_detailsWaiting = false;
    m_updateCheckWaiting = false;
    m_tcpSocket2003->abort();
}

void CDataManager::connectTo2003(const QString& ipText)
{
    // A settings request still waiting for the old connection is not lost: it
    // goes out as a broadcast, as after a failed connection.
    const QByteArray settings = std::exchange(m_settingsWaiting, QByteArray());
    if (!settings.isEmpty())
        sendSettingsBroadcast(settings);
    m_peerAddress = QHostAddress(ipText);
    // Has to come before the next lines: it clears m_connecting2003 and stops the timer they set.
    resetQueryConnection();
    m_connectError2003.clear();
    m_connecting2003 = true;
    m_connectTimer2003->start(m_connectTimeoutMs);
    m_tcpSocket2003->connectToHost(m_peerAddress, m_endpoints.queryPort, QIODevice::ReadWrite);
}

void CDataManager::onConnected2003()
{
    if (!m_connecting2003)
        return;
    m_connecting2003 = false;
    m_connectTimer2003->stop();
    // Emitted once the socket is connected, so a receiver that calls requestSensorDetails gets its
    // request sent directly.
    emit queryConnected(m_peerAddress.toString());
    // exchange reads and clears in one step, so a waiting request goes out once. An update check
    // is dropped if the update has ended meanwhile.
    const bool update = std::exchange(m_updateCheckWaiting, false);
    const bool user = std::exchange(m_detailsWaiting, false);
    if (user || (update && m_updateMac != 0))
        sendDetailsRequest(user);
    const QByteArray settings = std::exchange(m_settingsWaiting, QByteArray());
    if (!settings.isEmpty())
        sendSettingsOverTcp(settings);
}

void CDataManager::onError2003(QAbstractSocket::SocketError)
{
    // Errors of an established connection are left to the reply time-outs.
    if (m_connecting2003)
        failConnect2003(m_tcpSocket2003->errorString());
}

void CDataManager::failConnect2003(const QString& errorText)
{
    if (!m_connecting2003)
        return;
    // Cleared before abort, so nothing that abort triggers can enter here a second time.
    m_connecting2003 = false;
    m_connectTimer2003->stop();
    m_connectError2003 = errorText.isEmpty() ? tr("m_Connection failed") : errorText;
    m_tcpSocket2003->abort();
    CLogger::displayMessage(QStringLiteral("Port 2003: connection to %1 failed: %2").arg(m_peerAddress.toString(), m_connectError2003),
                            QStringLiteral("LOG_INFO"));
    m_updateCheckWaiting = false; // the update's check repeats by itself
    const QByteArray settings = std::exchange(m_settingsWaiting, QByteArray());
    if (!settings.isEmpty())
        sendSettingsBroadcast(settings);
    // Comes last, when the state is settled, because a receiver may start a new connection. With
    // no details request waiting, the error stays in m_connectError2003 for the next
    // requestSensorDetails.
    if (std::exchange(m_detailsWaiting, false))
        emit queryConnectFailed(m_peerAddress.toString(), m_connectError2003);
}

// Needs an earlier connectTo2003. The request is sent when the connection stands, waits while it
// is being made, and otherwise fails at once with the last error kept.
void CDataManager::requestSensorDetails()
{
    if (m_tcpSocket2003->state() == QAbstractSocket::ConnectedState) {
        // The user waits for this answer; the update's own checks repeat by themselves.
        sendDetailsRequest(m_updateMac == 0);
        return;
    }
    if (m_connecting2003) {
        m_detailsWaiting = true;
        return;
    }
    emit queryConnectFailed(m_peerAddress.toString(),
                            m_connectError2003.isEmpty() ? tr("m_Connection failed") : m_connectError2003);
}

// Sends both requests; dispatch2003 passes either answer to parseSensorReply. The time-out is
// started only for a waiting user, so the update's own checks bring up no message.
void CDataManager::sendDetailsRequest(bool userWaits)
{
    m_tcpSocket2003->write(FinderProtocol::identifyRequest());
    m_tcpSocket2003->write(FinderProtocol::detailsRequest());
    m_tcpSocket2003->flush();
    if (userWaits)
        m_detailsTimer->start(m_replyTimeoutMs);
}

// Unlike resetQueryConnection it keeps the waiting flags and uses close, which lets written data
// still go out. The raised generation tells feed2003 to stop.
void CDataManager::closeDetailsConnection()
{
    ++m_generation2003;
    m_buffer2003.clear();
    m_detailsTimer->stop();
    m_connectTimer2003->stop();
    m_connecting2003 = false;
    m_tcpSocket2003->close();
}

void CDataManager::dataAvailableAT2003()
{
    feed2003(m_tcpSocket2003->readAll());
}

// A 40-byte message that comes as 16 and 24 bytes gives nothing on the first read and one message
// on the second.
void CDataManager::feed2003(const QByteArray& bytes)
{
    // A message may come in pieces and several may come in one read: the
    // buffer keeps what is incomplete until the next read, nothing waits here.
    m_buffer2003 += bytes;
    QList<QByteArray> messages;
    const bool inStep = FinderProtocol::takeMessages(m_buffer2003, messages);
    // Taken before the loop: a handler that closes or replaces the connection raises the counter,
    // say from 7 to 8, and the rest of the old messages is then dropped.
    const int generation = m_generation2003;
    for (const QByteArray& message : qAsConst(messages)) {
        dispatch2003(message);
        if (generation != m_generation2003)
            return; // the connection was closed or replaced by the message's handler
    }
    if (!inStep) {
        // Nothing after an impossible length can be trusted to be a message start.
        CLogger::displayMessage(QStringLiteral("Port 2003: message length %1 refused, connection closed")
                                    .arg(CTarrow::byte4ToInt(m_buffer2003, 0)),
                                QStringLiteral("LOG_EXCEPTION"));
        // Read before the reset, which stops this timer; noAnswer is due only if a user was
        // waiting.
        const bool waited = m_detailsTimer->isActive();
        resetQueryConnection();
        if (waited)
            noAnswer();
    }
}

void CDataManager::dispatch2003(const QByteArray& message)
{
    if (message.size() < 8)
        return;
    const uchar command = uchar(message.at(5));
    const quint16 status = CTarrow::byte2ToUInt(message, 6);
    switch (command) {
    case FinderProtocol::CmdNetworkSettings:
        settingsResult(status == 0, true, m_peerAddress);
        break;
    case FinderProtocol::CmdDetails:
    case FinderProtocol::CmdIdentify:
        if (status != 0)
            noteIdentityError(message, false, status, true);
        parseSensorReply(message, m_peerAddress, false);
        break;
    case FinderProtocol::CmdConsoleStart:
        onConsoleStartRequest(status);
        break;
    case FinderProtocol::CmdLoadResult:
        onLoadResultAnswer(status);
        break;
    // A non-zero status also ends the update, as the constructor connects wrongUpdateFile to
    // abandonFirmwareUpdate.
    case FinderProtocol::CmdFirmware:
        if (status == 0)
            emit uploadAccepted();
        else
            emit wrongUpdateFile();
        break;
    default:
        break;
    }
}

// The sensor asks for the console load of an update we started on it;
// anything else (no update, another sensor, a second request) is ignored.
void CDataManager::onConsoleStartRequest(quint16 status)
{
    if (!m_consoleArmed || m_consoleStarted || m_peerAddress != m_consoleAddress) {
        m_logThrottle->log(m_peerAddress.toString(), QStringLiteral("console"),
                           QStringLiteral("Console load request from %1 ignored: no load of ours waits for it")
                               .arg(m_peerAddress.toString()),
                           QStringLiteral("LOG_INFO"));
        return;
    }
    m_consoleStarted = true;
    if (status != 0) {
        disarmConsoleLoad();
        emit noFreeMemory();
    } else {
        emit consoleLoadRequested();
    }
}

// The sensor's answer to the load result we sent ends the console load.
void CDataManager::onLoadResultAnswer(quint16 status)
{
    if (!m_consoleArmed || !m_consoleResultSent || m_peerAddress != m_consoleAddress) {
        m_logThrottle->log(m_peerAddress.toString(), QStringLiteral("result"),
                           QStringLiteral("Load result answer from %1 ignored: no result of ours was sent")
                               .arg(m_peerAddress.toString()),
                           QStringLiteral("LOG_INFO"));
        return;
    }
    disarmConsoleLoad();
    // Comes before close, so bytes that still arrive on this socket are not handled any more.
    disconnect(m_tcpSocket23, &QTcpSocket::readyRead, this, &CDataManager::dataAvailableAT23);
    m_tcpSocket23->close();
    // The sensor's status comes first: non-zero means restoreFailed whatever the load gave. With
    // status 0, m_consoleLoadOk decides, so disarmConsoleLoad above must leave that flag alone.
    if (status != 0)
        emit restoreFailed();
    else if (m_consoleLoadOk)
        emit uploadAccepted();
    else
        emit wrongUpdateFile();
}

void CDataManager::displayError23(QAbstractSocket::SocketError)
{
    emit connectFalied(m_tcpSocket23->errorString(), 23);
}

// Built from the MAC address alone, so the sensor needs no reachable IP address; no answer is
// awaited.
void CDataManager::softReset(SensorInfo* sensor)
{
    if (!sensor)
        return;
    broadcastDataToNetworkInterfaces(FinderProtocol::softResetRequest(sensor->m_macAddress), m_endpoints.broadcastAddress,
                                     m_endpoints.sensorPort);
}

// Sends over the query connection when that leads to the sensor, otherwise by broadcast. A
// currentAddress of 0 counts as the connected sensor.
void CDataManager::setNetworkSettings(SensorInfo* settings, bool broadcast, quint32 currentAddress)
{
    if (!settings)
        return;
    const QByteArray request = FinderProtocol::networkSettingsRequest(*settings, QHostAddress(m_pcAddress).toIPv4Address(),
                                                                      QHostAddress(m_pcMask).toIPv4Address());
    // The one answer we wait for: from the sensor at its old or its new address.
    m_settingsAddresses = qMakePair(currentAddress, settings->m_ipAddress);
    // The query connection carries it when it leads to this sensor; while it
    // is still being made the request waits for it, and without it (failed or
    // timed out) the request is broadcast.
    if (!broadcast && (currentAddress == 0 || QHostAddress(currentAddress) == m_peerAddress)) {
        if (m_tcpSocket2003->state() == QAbstractSocket::ConnectedState) {
            sendSettingsOverTcp(request);
            return;
        }
        if (m_connecting2003) {
            // The wait starts when the request is really sent, so a timer left from an earlier
            // request is stopped. A newer request replaces one still waiting.
            m_settingsTimer->stop();
            m_settingsWaiting = request;
            return;
        }
    }
    sendSettingsBroadcast(request);
}

void CDataManager::sendSettingsOverTcp(const QByteArray& request)
{
    m_settingsViaTcp = true;
    // write gives -1 or a smaller count when it cannot take the whole request; the failure is
    // reported at once instead of after the time-out.
    if (m_tcpSocket2003->write(request) < request.size()) {
        m_settingsTimer->stop();
        onChangeIpResult(false);
        return;
    }
    m_settingsTimer->start(m_replyTimeoutMs);
    m_tcpSocket2003->flush();
}

void CDataManager::sendSettingsBroadcast(const QByteArray& request)
{
    m_settingsViaTcp = false;
    m_settingsTimer->start(m_replyTimeoutMs);
    broadcastDataToNetworkInterfaces(request, m_endpoints.broadcastAddress, m_endpoints.sensorPort);
}

void CDataManager::onChangeIpResult(bool ok)
{
    if (ok) {
        // Shown once the socket's pending replies are read: a message box held open
        // inside the socket's read would keep the search's answers out of the list.
        QTimer::singleShot(0, this, [this] {
            FinderUi::message(nullptr, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(), tr("m_Changed Successfully"));
            emit sensorListOutdated();
        });
    } else {
        FinderUi::message(nullptr, FinderUi::Information, CBrandSpecific::getFinderWindowTitle(), tr("m_Change IP failed"));
    }
}

// Empty text means no gateway: from protocol version 2 on, flag 0 with the gateway equal to the
// sensor's own address is read that way. Version 1 shows the address in any case.
QString CDataManager::gatewayText(const SensorInfo& sensor)
{
    if (sensor.m_protocolVersion > 1 && sensor.m_gatewayFlag == 0 && sensor.m_gateway == sensor.m_ipAddress)
        return QString();
    return CTarrow::ipToString(sensor.m_gateway);
}

QString CDataManager::ipToString(quint32 address)
{
    return QHostAddress(address).toString();
}

// An octet "010" therefore reads as 10, not as octal 8.
quint32 CDataManager::stringToIp(const QString& text)
{
    // Decimal octets also with leading zeros (the dialogs' input mask writes them).
    return CTarrow::stringToIp(text);
}
