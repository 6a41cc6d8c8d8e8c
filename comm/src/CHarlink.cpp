/*
 * Opens the request and stream connections of a sensor, writes service requests, and waits in
 * place for the answers of two of them. initConnections comes first and opens the request port;
 * initConnections1 then opens the stream port if wanted and wires the signals. Ordinary requests
 * return at once, and their answers are read later. getAuthentication and getFlexibleConfigFile
 * instead set SyncRequestPending, which keeps dataAvailableAt2000 off the port while waitForAnswer
 * reads it and passes unrelated answers to dispatch2000. Callbacks may reconnect or delete the
 * object, so the code after them checks a QPointer and the socket first.
 */
#include "CHarlink.h"

#include "CServiceFrame.h"

#include <CLogger.h>
#include <CTarrow.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr qint64 kSocketBufferBytes = 512 * 1024;

const QString kEnter = QStringLiteral("LOG_ENTER");
const QString kExit = QStringLiteral("LOG_EXIT");
const QString kInfo = QStringLiteral("LOG_INFO");
const QString kException = QStringLiteral("LOG_EXCEPTION");

// Entry and exit lines of one request.
class RequestLog
{
public:
    // The exit line comes from the destructor, so it follows on each way out of the request. The
    // object needs a name, as a temporary would log both lines at once.
    explicit RequestLog(const char* text) : m_text(QString::fromLatin1(text)) { CLogger::displayMessage(m_text, kEnter); }
    ~RequestLog() { CLogger::displayMessage(m_text, kExit); }

private:
    QString m_text;
};

void logInfo(const char* text)
{
    CLogger::displayMessage(QString::fromLatin1(text), kInfo);
}

// Status field of a frame from the sensor; the reader guarantees it is present.
quint16 frameStatus(const QByteArray& frame)
{
    return CServiceFrame::status(frame);
}

} // namespace

// Both readers take ReplyHeaderSize, 8, as the smallest frame, so a delivered frame always holds a
// service id and a status. The numbers 2000 and 2004 only name the request and stream side here,
// whatever ports setPorts chose.
CHarlink::CHarlink(QObject* parent)
    : QObject(parent)
    , m_reader2000(CServiceFrame::ReplyHeaderSize)
    , m_reader2004(CServiceFrame::ReplyHeaderSize)
{
    init();
    m_stall2000 = new QTimer(this);
    m_stall2000->setSingleShot(true);
    connect(m_stall2000, &QTimer::timeout, this, [this] { frameStalled(2000); });
    m_stall2004 = new QTimer(this);
    m_stall2004->setSingleShot(true);
    connect(m_stall2004, &QTimer::timeout, this, [this] { frameStalled(2004); });
}

CHarlink::~CHarlink()
{
    for (QTcpSocket** field : {&Socket2000, &Socket2004}) {
        if (QTcpSocket* socket = *field) {
            // Cut off first, so that closing cannot call slots of an object that is being
            // destroyed.
            socket->disconnect(this);
            socket->close();
            delete socket;
            *field = nullptr;
        }
    }
    freeAllEvents();
}

QList<CHarlink::CallbackList**> CHarlink::allEventLists()
{
    // init and freeAllEvents both walk this one table. A new list must be added here, or it is
    // neither created nor freed.
    return {&StartArchiveEventHandlerList, &SwitchToRunEventHandlerList, &SwitchToConfigEventHandlerList,
            &DownloadIdentityEventHandlerList, &UploadParamAllEventHandlerList, &DownloadParamAllEventHandlerList,
            &AcquireImageEventHandlerList, &DownloadResultNumericEventHandlerList,
            &DownloadResultImageEventHandlerList, &DownloadResultStatisticsEventHandlerList,
            &ChangeJobEventHandlerList, &UploadParamImageAcqEventHandlerList, &UploadParamIOEventHandlerList,
            &AutoShutterEventHandlerList, &ResetStatisticsEventHandlerList,
            &DownloadRecorderImageEventHandlerList, &DownloadResult_Numeric_StatsEventHandlerList};
}

void CHarlink::init()
{
    for (CallbackList** list : allEventLists())
        *list = new CallbackList;
}

void CHarlink::freeAllEvents()
{
    for (CallbackList** list : allEventLists()) {
        if (!*list)
            continue;
        // The entries belong to the lists and are freed here; the user data they point to stays
        // with whoever registered it.
        while (!(*list)->isEmpty())
            delete (*list)->takeFirst();
        delete *list;
        *list = nullptr;
    }
}

// ---- configuration --------------------------------------------------------

void CHarlink::setIpAddress(QString address)
{
    IpAddress = address;
}

void CHarlink::setPorts(quint16 requestPort, quint16 streamPort)
{
    m_requestPort = requestPort;
    m_streamPort = streamPort;
}

void CHarlink::setConnectTimeout(int ms)
{
    m_connectTimeoutMs = ms;
}

void CHarlink::setFrameTimeout(int ms)
{
    m_frameTimeoutMs = ms;
}

void CHarlink::setSyncTimeouts(int firstMs, int nextMs)
{
    m_syncFirstWaitMs = firstMs;
    m_syncNextWaitMs = nextMs;
}

void CHarlink::setSyncDeadline(int ms)
{
    m_syncDeadlineMs = qMax(0, ms);
}

QDeadlineTimer CHarlink::syncDeadline() const
{
    // Without an explicit deadline the two waits add up: 3000 and 500 give 3500 ms. The sum is
    // formed in 64 bits, so two large ints cannot overflow.
    const qint64 ms = m_syncDeadlineMs > 0 ? m_syncDeadlineMs : qint64(m_syncFirstWaitMs) + m_syncNextWaitMs;
    return QDeadlineTimer(qMax<qint64>(0, ms));
}

void CHarlink::setLoginEventTime(int ms)
{
    m_loginEventMs = ms;
}

void CHarlink::setMaxFrameLength(int bytes)
{
    // setLimits lifts a smaller value to the 8-byte header, so 5 gives a range of 8 to 8. A frame
    // whose length field was already accepted is not checked again.
    m_reader2000.setLimits(CServiceFrame::ReplyHeaderSize, bytes);
    m_reader2004.setLimits(CServiceFrame::ReplyHeaderSize, bytes);
}

// ---- connections ----------------------------------------------------------

void CHarlink::closeSockets()
{
    // Called from socket signals too (a client reconnecting from connectFalied),
    // so the sockets go with deleteLater.
    for (QTcpSocket** field : {&Socket2000, &Socket2004}) {
        if (QTcpSocket* socket = *field) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
            *field = nullptr;
        }
    }
    // A partial frame or a pending discard belongs to the old stream; carried over, it would
    // swallow the first bytes of the new one.
    m_reader2000.reset();
    m_reader2004.reset();
    m_discard2000 = false;
    m_stall2000->stop();
    m_stall2004->stop();
    m_wired = false;
}

QTcpSocket* CHarlink::openSocket(quint16 port)
{
    auto* socket = new QTcpSocket(this);
    // Bounds what the socket holds beside the frame being filled; the rest
    // waits in the kernel, so memory stays near one frame plus this.
    socket->setReadBufferSize(kSocketBufferBytes);
    socket->abort();
    // QHostAddress parses a numeric address and looks up no host name. The wait blocks for up to
    // m_connectTimeoutMs, and the socket is returned even when unconnected, so the caller has to
    // check its state.
    socket->connectToHost(QHostAddress(IpAddress), port, QIODevice::ReadWrite);
    socket->waitForConnected(m_connectTimeoutMs);
    return socket;
}

// Leaves the request socket unwired and Socket2004 null until initConnections1 runs.
// getAuthentication can already be used in between, because waitForAnswer reads the socket without
// relying on signals.
bool CHarlink::initConnections(bool)
{
    // A reconnect replaces both sockets; the earlier ones must not linger open.
    closeSockets();
    Socket2000 = openSocket(m_requestPort);
    return Socket2000->state() == QAbstractSocket::ConnectedState;
}

// Returns before connectSignals if the stream port fails, so the request port stays unwired too.
// With false it leaves the stream side alone and only wires the request socket.
bool CHarlink::initConnections1(bool useStreamPort)
{
    if (useStreamPort) {
        if (QTcpSocket* old = Socket2004) {
            old->disconnect(this);
            old->abort();
            old->deleteLater();
            Socket2004 = nullptr;
            m_reader2004.reset();
            m_stall2004->stop();
        }
        Socket2004 = openSocket(m_streamPort);
        if (Socket2004->state() != QAbstractSocket::ConnectedState)
            return false;
        connect(Socket2004, &QTcpSocket::readyRead, this, &CHarlink::dataAvailableAt2004, Qt::UniqueConnection);
        connect(Socket2004, &QAbstractSocket::errorOccurred, this, &CHarlink::displayError2004,
                Qt::UniqueConnection);
    }
    connectSignals();
    return true;
}

void CHarlink::connectSignals()
{
    if (!Socket2000)
        return;
    connect(Socket2000, &QTcpSocket::readyRead, this, &CHarlink::dataAvailableAt2000, Qt::UniqueConnection);
    connect(Socket2000, &QAbstractSocket::errorOccurred, this, &CHarlink::displayError2000, Qt::UniqueConnection);
    m_wired = true;
    // replies that arrived before the wiring are read now
    resumeReading();
}

void CHarlink::resumeReading()
{
    // Queued, so the read starts from the event loop after the current call has returned. It is
    // needed because readyRead is not repeated for bytes already waiting in the socket.
    QMetaObject::invokeMethod(this, "dataAvailableAt2000", Qt::QueuedConnection);
}

bool CHarlink::isConnected()
{
    // Both sockets must exist, so a session without the stream port counts as not connected. A
    // socket still connecting or closing counts as connected, since only UnconnectedState is
    // excluded.
    return Socket2000 && Socket2004 && Socket2000->state() != QAbstractSocket::UnconnectedState
           && Socket2004->state() != QAbstractSocket::UnconnectedState;
}

void CHarlink::stop(bool stopped)
{
    Stopped = stopped;
}

void CHarlink::resetAcquireImage()
{
    AcquireReady = true;
}

void CHarlink::displayError2000(QAbstractSocket::SocketError)
{
    emit connectFalied(Socket2000 ? Socket2000->errorString() : QString(), 2000);
}

void CHarlink::disconnected2000()
{
    emit connectFalied(QStringLiteral("Connection Failed"), 2000);
}

void CHarlink::displayError2004(QAbstractSocket::SocketError)
{
    emit connectFalied(Socket2004 ? Socket2004->errorString() : QString(), 2004);
}

// ---- requests -------------------------------------------------------------

void CHarlink::sendRequest(const QByteArray& frame, const char* failText)
{
    if (!Socket2000)
        return;
    try {
        // write only queues the bytes, so success here does not mean that the sensor has them;
        // flush then pushes out what the kernel takes without blocking. A failure is logged, and
        // the caller gets no result.
        if (Socket2000->write(frame) != frame.size())
            CLogger::logMessage(QString::fromLatin1(failText), kException);
        Socket2000->flush();
    } catch (...) {
        CLogger::logMessage(QString::fromLatin1(failText), kException);
    }
}

namespace {

// The payload of an upload: exactly the bytes the length field announces.
QByteArray uploadPayload(const QByteArray& data, int length, const char* request)
{
    // With 10 data bytes, length 4 sends the first four, 20 logs the mismatch and sends all ten,
    // and -1 logs it and sends an empty payload.
    if (length < 0 || length > data.size()) {
        CLogger::displayMessage(QStringLiteral("%1: length %2 does not match the %3 data bytes")
                                    .arg(QString::fromLatin1(request))
                                    .arg(length)
                                    .arg(data.size()),
                                kInfo);
        return length < 0 ? QByteArray() : data;
    }
    return length == data.size() ? data : data.left(length);
}

} // namespace

void CHarlink::switchToRun()
{
    RequestLog log("switchToRun");
    sendRequest(CServiceFrame::request(SERVICE_ID_SWITCH_TO_RUN, 2), "SOCKET write failed for swithc to run");
}

void CHarlink::switchToConfig()
{
    RequestLog log("switchToConfig");
    sendRequest(CServiceFrame::request(SERVICE_ID_SWITCH_TO_CONFIG, 2),
                "SOCKET write failed for switch to config param all");
}

void CHarlink::downloadIdentity()
{
    RequestLog log("downloadIdentity");
    sendRequest(CServiceFrame::request(SERVICE_ID_DOWNLOAD_IDENTITY, 2),
                "SOCKET write failed for download identity all");
}

void CHarlink::triggerAcquisition()
{
    RequestLog log("triggerAcquisition");
    sendRequest(CServiceFrame::request(SERVICE_ID_TRIGGER_ACQUISITION, 2),
                "SOCKET write failed for trigger ackuisition all");
}

void CHarlink::acquireImage()
{
    // one acquisition at a time: the gate opens again with a successful answer
    if (!AcquireReady)
        return;
    RequestLog log("acquireImage");
    sendRequest(CServiceFrame::request(SERVICE_ID_ACQ_IMAGE, 2), "SOCKET write failed for acquireImage");
    // Closed only if a socket exists: with none, nothing was sent, and the gate would wait for an
    // answer that cannot come.
    if (Socket2000)
        AcquireReady = false;
}

void CHarlink::uploadParamAll(QByteArray data, int length, uchar kind)
{
    RequestLog log("uploadParamAll");
    sendRequest(CServiceFrame::request(SERVICE_ID_UPLOAD_PARAM_ALL, kind, uploadPayload(data, length, "uploadParamAll")),
                "SOCKET write failed for upload param all");
}

void CHarlink::downloadParamAll()
{
    RequestLog log("downloadParamAll");
    sendRequest(CServiceFrame::request(SERVICE_ID_DOWNLOAD_PARAM_ALL, 2), "SOCKET write failed for download param all");
}

void CHarlink::changeJob(uchar job)
{
    RequestLog log("changeJob");
    sendRequest(CServiceFrame::request(SERVICE_ID_CHANGE_JOB, 3, QByteArray(1, char(job))),
                "SOCKET write failed changeJob");
}

void CHarlink::startArchiving(uchar value)
{
    RequestLog log("StartArchive");
    sendRequest(CServiceFrame::request(SERVICE_ID_START_ARCHIVING, 3, QByteArray(1, char(value))),
                "SOCKET write failed startArchive");
}

void CHarlink::stopArchiving()
{
    RequestLog log("StopArchive");
    sendRequest(CServiceFrame::request(SERVICE_ID_STOP_ARCHIVING, 3), "SOCKET write failed for StopArchive");
}

void CHarlink::uploadParamImageAcq(QByteArray data, int length)
{
    RequestLog log("uploadParamImageAcq");
    sendRequest(CServiceFrame::request(SERVICE_ID_UPLOAD_PARAM_IMAGE_ACQ, 2,
                                       uploadPayload(data, length, "uploadParamImageAcq")),
                "SOCKET write failed for uploadParamImageAcq");
}

void CHarlink::uploadParamIO(QByteArray data, int length)
{
    RequestLog log("uploadParamIO");
    sendRequest(CServiceFrame::request(SERVICE_ID_UPLOAD_PARAM_IO, 2, uploadPayload(data, length, "uploadParamIO")),
                "SOCKET write failed for uploadParamIO");
    // An IO upload also reopens the acquisition gate, without waiting for its own answer.
    if (Socket2000)
        AcquireReady = true;
}

void CHarlink::autoShutter()
{
    RequestLog log("autoShutter");
    sendRequest(CServiceFrame::request(SERVICE_ID_AUTO_SHUTTER, 2), "SOCKET write failed for autoShutter");
}

void CHarlink::resetStatistics()
{
    RequestLog log("resetStatistics");
    sendRequest(CServiceFrame::request(SERVICE_ID_RESET_STATISTICS, 2), "SOCKET write failed for resetStatistics");
}

void CHarlink::downloadRecorderImage()
{
    RequestLog log("downloadRecorderImage");
    QByteArray frame;
    CTarrow::setRequestHeader(14, SERVICE_ID_DOWNLOAD_RECORDER_IMAGE, 2, frame);
    // whole seconds of the current time, in milliseconds
    CTarrow::longTo8Byte(QDateTime::currentSecsSinceEpoch() * 1000, frame, 6);
    sendRequest(frame, "SOCKET write failed for downloadRecorderImage");
}

void CHarlink::downloadResult_Numeric_Stats(uchar kind)
{
    RequestLog log("downloadResult_Numeric_Stats");
    sendRequest(CServiceFrame::request(SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS, kind),
                "SOCKET write failed for downloadResult_Numeric_Stats");
}

// ---- synchronous requests -------------------------------------------------

bool CHarlink::takeRequestFrame(QByteArray* frame)
{
    *frame = m_reader2000.takeFrame();
    // The frame is taken out either way, so the reader can go on. With m_discard2000 set it is the
    // late rest of an answer nobody waits for any more: the flag is cleared, and false tells the
    // caller to skip it.
    if (!m_discard2000)
        return true;
    m_discard2000 = false;
    CLogger::displayMessage(QStringLiteral("Rest of a timed-out answer (service %1, %2 bytes) discarded on port 2000")
                                .arg(CServiceFrame::serviceId(*frame))
                                .arg(frame->size()),
                            kInfo);
    return false;
}

bool CHarlink::waitForAnswer(uchar serviceId, int firstWaitMs, int nextWaitMs, const QDeadlineTimer& deadline,
                             QByteArray* answer)
{
    QPointer<CHarlink> self(this);
    QTcpSocket* socket = Socket2000;
    int waitMs = firstWaitMs;
    for (;;) {
        for (;;) {
            // Drains what has already arrived before waiting, because waitForReadyRead waits for
            // new data and would miss a complete answer that is already buffered.
            const CFrameReader::Result r = m_reader2000.readFrom(socket);
            if (r == CFrameReader::BadLength) {
                m_discard2000 = false;
                refuseConnection(2000, QStringLiteral("Invalid frame length"));
                return false;
            }
            if (r == CFrameReader::NeedMore)
                break;
            QByteArray frame;
            if (!takeRequestFrame(&frame))
                continue;
            if (CServiceFrame::serviceId(frame) == serviceId) {
                *answer = frame;
                return true;
            }
            // replies to earlier requests go to their callbacks as usual
            dispatch2000(frame);
            // A callback may have closed this socket, and then the local pointer must not be used
            // again.
            if (!self || Socket2000 != socket)
                return false;
        }
        // Each wait is cut to what the deadline leaves: with waitMs 500 and 200 ms remaining it is
        // 200. Otherwise a steady trickle of bytes could renew the wait without end.
        const int left = int(qMin<qint64>(waitMs, qMax<qint64>(0, deadline.remainingTime())));
        if (left <= 0 || !socket->waitForReadyRead(left)) {
            // a wired socket reports its own error through displayError2000
            if (!m_wired && socket->error() >= QAbstractSocket::ConnectionRefusedError
                && socket->error() <= QAbstractSocket::SslHandshakeFailedError)
                displayError2000(socket->error());
            // An answer cut off part-way would otherwise be glued to the next
            // one: the rest of this frame is dropped when it comes.
            if (m_reader2000.inFrame()) {
                m_discard2000 = true;
                CLogger::displayMessage(QStringLiteral("Answer of service %1 timed out after %2 bytes on port 2000")
                                            .arg(serviceId)
                                            .arg(m_reader2000.bufferedBytes()),
                                        kInfo);
            }
            return false;
        }
        waitMs = nextWaitMs;
    }
}

QByteArray CHarlink::getAuthentication(QByteArray credential)
{
    // One synchronous request at a time: a nested call, possible from the event loop below, gets
    // an empty array.
    if (!Socket2000 || SyncRequestPending)
        return QByteArray();
    // the credential's length travels in one byte; the credential itself is never logged
    if (credential.size() > 255) {
        logInfo("getAuthentication: credential longer than 255 bytes refused");
        return QByteArray();
    }
    QByteArray frame;
    // The total is 6 header bytes, one count byte and the credential, so a credential of 10 bytes
    // gives 17.
    CTarrow::intTo4Byte(credential.size() + 7, frame, 0);
    frame.resize(4);
    frame.append(char(2));
    frame.append(char(SERVICE_ID_AUTHENTICATION));
    frame.append(char(credential.size()));
    frame.append(credential);

    // Set before sending and before the event loop, or dataAvailableAt2000 would take the answer
    // during the loop and waitForAnswer would never see it.
    SyncRequestPending = true;
    // The clock starts here, so the time spent in the event loop comes out of the same allowance.
    const QDeadlineTimer deadline = syncDeadline();
    QPointer<CHarlink> self(this);
    QTcpSocket* socket = Socket2000;
    sendRequest(frame, "SOCKET write failed for getAuthentication");

    // let the user interface and the stream port run briefly before blocking
    {
        QEventLoop loop;
        QTimer::singleShot(m_loginEventMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The loop can run any slot: the object may be gone, or a reconnect may have replaced the
    // socket the request went to, and then no answer will come.
    if (!self)
        return QByteArray();
    if (Socket2000 != socket) {
        SyncRequestPending = false;
        return QByteArray();
    }
    if (!m_wired && socket->error() >= QAbstractSocket::ConnectionRefusedError
        && socket->error() <= QAbstractSocket::SslHandshakeFailedError)
        displayError2000(socket->error());

    QByteArray reply;
    const bool answered = waitForAnswer(SERVICE_ID_AUTHENTICATION, m_syncNextWaitMs, m_syncNextWaitMs, deadline, &reply);
    if (!self)
        return QByteArray();
    SyncRequestPending = false;
    if (m_wired)
        resumeReading();
    if (!answered)
        return QByteArray();
    if (frameStatus(reply) != 0) {
        logInfo("SERVICE_ID_AUTHENTICATION  FAILED");
        return QByteArray();
    }
    if (reply.size() <= 8)
        return QByteArray();
    // Byte 8 holds the count and the data starts at 9. A count of 3 in a 12-byte reply returns
    // bytes 9 to 11; mid stops at the end if fewer are present.
    const int count = uchar(reply.at(8));
    return reply.mid(9, count);
}

QByteArray CHarlink::getFlexibleConfigFile(uchar kind)
{
    if (!Socket2000 || SyncRequestPending)
        return QByteArray();
    SyncRequestPending = true;
    const QDeadlineTimer deadline = syncDeadline();
    QPointer<CHarlink> self(this);
    QByteArray frame;
    CTarrow::setRequestHeader(6, SERVICE_ID_FLEXIBLE_CONFIG_FILE, kind, frame);
    Socket2000->flush();
    sendRequest(frame, "SOCKET write failed for getFlexibleConfigFile");

    QByteArray reply;
    const bool answered = waitForAnswer(SERVICE_ID_FLEXIBLE_CONFIG_FILE, m_syncFirstWaitMs, m_syncNextWaitMs, deadline, &reply);
    if (!self)
        return QByteArray();
    SyncRequestPending = false;
    if (m_wired)
        resumeReading();
    // No answer, a refusal and an empty file all return an empty array, so the caller cannot tell
    // them apart.
    if (!answered)
        return QByteArray();
    if (frameStatus(reply) != 0) {
        logInfo("SERVICE_ID_FLEXIBLE_CONFIG_FILE  FAILED");
        return QByteArray();
    }
    // length, kind, service id, status and four further bytes precede the file
    return reply.size() > 12 ? reply.mid(12) : QByteArray();
}
