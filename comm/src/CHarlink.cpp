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
    const qint64 ms = m_syncDeadlineMs > 0 ? m_syncDeadlineMs : qint64(m_syncFirstWaitMs) + m_syncNextWaitMs;
    return QDeadlineTimer(qMax<qint64>(0, ms));
}

void CHarlink::setLoginEventTime(int ms)
{
    m_loginEventMs = ms;
}

void CHarlink::setMaxFrameLength(int bytes)
{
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
    socket->connectToHost(QHostAddress(IpAddress), port, QIODevice::ReadWrite);
    socket->waitForConnected(m_connectTimeoutMs);
    return socket;
}

bool CHarlink::initConnections(bool)
{
    // A reconnect replaces both sockets; the earlier ones must not linger open.
    closeSockets();
    Socket2000 = openSocket(m_requestPort);
    return Socket2000->state() == QAbstractSocket::ConnectedState;
}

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
    QMetaObject::invokeMethod(this, "dataAvailableAt2000", Qt::QueuedConnection);
}

bool CHarlink::isConnected()
{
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
            if (!self || Socket2000 != socket)
                return false;
        }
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
    if (!Socket2000 || SyncRequestPending)
        return QByteArray();
    // the credential's length travels in one byte; the credential itself is never logged
    if (credential.size() > 255) {
        logInfo("getAuthentication: credential longer than 255 bytes refused");
        return QByteArray();
    }
    QByteArray frame;
    CTarrow::intTo4Byte(credential.size() + 7, frame, 0);
    frame.resize(4);
    frame.append(char(2));
    frame.append(char(SERVICE_ID_AUTHENTICATION));
    frame.append(char(credential.size()));
    frame.append(credential);

    SyncRequestPending = true;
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
    if (!answered)
        return QByteArray();
    if (frameStatus(reply) != 0) {
        logInfo("SERVICE_ID_FLEXIBLE_CONFIG_FILE  FAILED");
        return QByteArray();
    }
    // length, kind, service id, status and four further bytes precede the file
    return reply.size() > 12 ? reply.mid(12) : QByteArray();
}

// ---- reading --------------------------------------------------------------

void CHarlink::dataAvailableAt2000()
{
    // while a synchronous request waits, it reads the port itself
    if (SyncRequestPending || !Socket2000 || m_reading2000)
        return;
    QPointer<CHarlink> self(this);
    m_reading2000 = true;
    readFrames(2000);
    if (self)
        m_reading2000 = false;
}

void CHarlink::dataAvailableAt2004()
{
    if (!Socket2004 || m_reading2004)
        return;
    QPointer<CHarlink> self(this);
    m_reading2004 = true;
    readFrames(2004);
    if (self)
        m_reading2004 = false;
}

void CHarlink::readFrames(int port)
{
    QPointer<CHarlink> self(this);
    const bool request = port == 2000;
    QTcpSocket* socket = request ? Socket2000 : Socket2004;
    CFrameReader& reader = request ? m_reader2000 : m_reader2004;
    QTimer* stall = request ? m_stall2000 : m_stall2004;
    for (;;) {
        const CFrameReader::Result r = reader.readFrom(socket);
        if (r == CFrameReader::BadLength) {
            refuseConnection(port, QStringLiteral("Invalid frame length"));
            return;
        }
        if (r == CFrameReader::NeedMore)
            break;
        // a complete frame: the next one gets its own time
        stall->stop();
        QByteArray frame;
        if (request) {
            if (takeRequestFrame(&frame))
                dispatch2000(frame);
        } else {
            frame = reader.takeFrame();
            dispatch2004(frame);
        }
        // a callback may have reconnected, or deleted this object
        if (!self || (request ? Socket2000 : Socket2004) != socket)
            return;
    }
    // A started frame must be complete within the frame time-out of its first
    // byte: bytes trickling in do not restart the clock.
    if (!reader.inFrame())
        stall->stop();
    else if (!stall->isActive())
        stall->start(m_frameTimeoutMs);
}

void CHarlink::frameStalled(int port)
{
    if (port == 2000 && SyncRequestPending)
        return;
    CFrameReader& reader = port == 2000 ? m_reader2000 : m_reader2004;
    if (reader.inFrame())
        refuseConnection(port, QStringLiteral("Incomplete frame"));
}

void CHarlink::refuseConnection(int port, const QString& text)
{
    QTcpSocket* socket = port == 2000 ? Socket2000 : Socket2004;
    CFrameReader& reader = port == 2000 ? m_reader2000 : m_reader2004;
    QString line = QStringLiteral("%1 on port %2").arg(text).arg(port);
    if (reader.badLength() != 0 && text == QLatin1String("Invalid frame length"))
        line += QStringLiteral(": %1").arg(reader.badLength());
    reader.reset();
    if (port == 2000)
        m_discard2000 = false;
    (port == 2000 ? m_stall2000 : m_stall2004)->stop();
    CLogger::displayMessage(line, kInfo);
    // the stream cannot be resynchronised: drop the connection
    if (socket)
        socket->abort();
    emit connectFalied(text, port);
}

void CHarlink::dispatch2000(QByteArray& frame)
{
    const bool ok = frameStatus(frame) == 0;
    const int size = frame.size();
    void* bytes = frame.data();
    void* array = &frame;
    switch (CServiceFrame::serviceId(frame)) {
    case SERVICE_ID_SWITCH_TO_RUN:
        if (ok)
            onSwitchToRunResponse(bytes, size);
        else
            logInfo("SWITCH_TO_RUN  FAILED");
        break;
    case SERVICE_ID_SWITCH_TO_CONFIG:
        if (ok) {
            onSwitchToConfigResponse(bytes, size);
        } else {
            emit switchToConfigFailed();
            logInfo("SWITCH_TO_CONFIG  FAILED");
        }
        break;
    case SERVICE_ID_ACQ_IMAGE:
        if (ok) {
            AcquireReady = true;
            onImageAcquisitionResponse(array, size);
        } else {
            logInfo("SERVICE_ID_ACQ_IMAGE  FAILED");
        }
        break;
    case SERVICE_ID_AUTO_SHUTTER:
        if (ok)
            onAutoShutterResponse(bytes, size);
        break;
    case SERVICE_ID_UPLOAD_PARAM_IMAGE_ACQ:
        if (ok)
            onUploadParamImageAcqResponse(bytes, size);
        break;
    case SERVICE_ID_UPLOAD_PARAM_ALL:
        if (ok)
            onUploadParamResponse(bytes, size);
        else
            emit uploadParamAllFailed();
        break;
    case SERVICE_ID_DOWNLOAD_PARAM_ALL:
        if (ok)
            onDownloadResponse(bytes, size);
        else
            logInfo("DOWNLOAD_PARAM all failed");
        break;
    case SERVICE_ID_CHANGE_JOB:
        if (ok) {
            onChangeJobResponse(array, size);
        } else {
            logInfo("SERVICE_ID_CHANGE_JOB");
            emit changeJobFailed();
        }
        break;
    case SERVICE_ID_UPLOAD_PARAM_IO:
        if (ok)
            onUploadParamIOResponse(bytes, size);
        break;
    case SERVICE_ID_DOWNLOAD_IDENTITY:
        if (ok) {
            onDownloadIdentityResponse(bytes, size);
        } else {
            logInfo("DOWNLOAD_IDENTITY  FAILED");
            emit harlinkError(1);
        }
        break;
    default:
        break;
    }
}

void CHarlink::dispatch2004(QByteArray& frame)
{
    // while stopped, frames are read and dropped
    if (Stopped)
        return;
    const quint16 status = frameStatus(frame);
    const bool ok = status == 0;
    const int size = frame.size();
    void* array = &frame;
    switch (CServiceFrame::serviceId(frame)) {
    case SERVICE_ID_ACQ_IMAGE:
        if (ok) {
            AcquireReady = true;
            onImageAcquisitionResponse(array, size);
        } else {
            logInfo("SERVICE_ID_ACQ_IMAGE  FAILED");
        }
        break;
    case SERVICE_ID_DOWNLOAD_RECORDER_IMAGE:
        if (ok)
            onDownloadRecorderImage(array, size);
        else
            logInfo("SERVICE_ID_DOWNLOAD_RECORDER_IMAGE");
        break;
    case SERVICE_ID_DOWNLOAD_RESULT_NUMERIC:
    case SERVICE_ID_DOWNLOAD_RESULT_NUMERIC2:
        if (ok)
            onDownloadResultNumeric(array, size);
        else
            logInfo("SERVICE_ID_DOWNLOAD_RESULT_NUMERIC  FAILED");
        break;
    case SERVICE_ID_DOWNLOAD_RESULT_IMAGE:
        if (ok)
            onDownloadResultImage(array, size);
        else
            logInfo("SERVICE_ID_DOWNLOAD_RESULT_IMAGE  FAILED");
        break;
    case SERVICE_ID_DOWNLOAD_STATISTICS:
        if (ok)
            onDownloadResultStatistics(array, size);
        else
            logInfo("SERVICE_ID_DOWNLOAD_STATISTICS  FAILED");
        break;
    case SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS:
        // only this status marks a failed statistics download; the callbacks see the others
        if (status == 0x0025)
            logInfo("SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS  FAILED");
        else
            onDownloadResultNumericStats(array, size);
        break;
    case SERVICE_ID_ARCHIVE_DATA:
        if (ok)
            onStartArchiveResponse(array, size);
        break;
    default:
        break;
    }
}

// ---- callback lists -------------------------------------------------------

void CHarlink::addEntry(CallbackList* list, void* userData, HarlinkCallback callback, bool front)
{
    auto* entry = new CallbackEntry{callback, userData};
    if (front)
        list->prepend(entry);
    else
        list->append(entry);
}

void CHarlink::removeEntries(CallbackList* list, HarlinkCallback callback)
{
    for (int i = list->size() - 1; i >= 0; --i) {
        if (list->at(i)->Callback == callback)
            delete list->takeAt(i);
    }
}

void CHarlink::callList(CallbackList* list, void* message, int size, const char* exceptionText)
{
    QPointer<CHarlink> self(this);
    // the size is read again before each call: a callback may register or unregister
    for (int i = 0; self && i < list->size(); ++i) {
        CallbackEntry* entry = list->at(i);
        try {
            entry->Callback(entry->UserData, message, size);
        } catch (...) {
            CLogger::logMessage(QString::fromLatin1(exceptionText), kException);
        }
    }
}

void CHarlink::onSwitchToRunResponse(void* message, int size)
{
    callList(SwitchToRunEventHandlerList, message, size, "Exception at on swtich to run call back........");
}

void CHarlink::onSwitchToConfigResponse(void* message, int size)
{
    callList(SwitchToConfigEventHandlerList, message, size, "Exception at onSwitchToConfigResponse call back........");
}

void CHarlink::onDownloadIdentityResponse(void* message, int size)
{
    callList(DownloadIdentityEventHandlerList, message, size,
             "Exception at onDownloadIdentityResponse call back........");
}

void CHarlink::onStartArchiveResponse(void* message, int size)
{
    callList(StartArchiveEventHandlerList, message, size, "Exception at onStartArchiveResponse call back......");
}

void CHarlink::onUploadParamResponse(void* message, int size)
{
    callList(UploadParamAllEventHandlerList, message, size, "Exception at onUploadParamResponse call back........");
}

void CHarlink::onDownloadResponse(void* message, int size)
{
    callList(DownloadParamAllEventHandlerList, message, size, "Exception at onDownloadResponse call back........");
}

void CHarlink::onImageAcquisitionResponse(void* message, int size)
{
    QPointer<CHarlink> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    callList(AcquireImageEventHandlerList, message, size,
             "Exception at onImageAcquisitionResponse call back........");
}

void CHarlink::onDownloadResultNumeric(void* message, int size)
{
    callList(DownloadResultNumericEventHandlerList, message, size,
             "Exception at DownloadResultNumericEventHandlerList call back........");
}

void CHarlink::onDownloadResultStatistics(void* message, int size)
{
    callList(DownloadResultStatisticsEventHandlerList, message, size,
             "Exception at DownloadResultStatisticsEventHandlerList call back........");
}

void CHarlink::onDownloadResultImage(void* message, int size)
{
    callList(DownloadResultImageEventHandlerList, message, size,
             "Exception at DownloadResultImageEventHandlerList call back........");
}

void CHarlink::onChangeJobResponse(void* message, int size)
{
    callList(ChangeJobEventHandlerList, message, size, "Exception at change job event  call back........");
}

void CHarlink::onUploadParamImageAcqResponse(void* message, int size)
{
    callList(UploadParamImageAcqEventHandlerList, message, size,
             "Exception at upload param image acq event  call back........");
}

void CHarlink::onUploadParamIOResponse(void* message, int size)
{
    callList(UploadParamIOEventHandlerList, message, size, "Exception at upload param IO event  call back........");
}

void CHarlink::onAutoShutterResponse(void* message, int size)
{
    callList(AutoShutterEventHandlerList, message, size, "Exception at auto shutter event  call back........");
}

void CHarlink::onResetStatistics(void* message, int size)
{
    callList(ResetStatisticsEventHandlerList, message, size, "Exception at reset statistics event  call back........");
}

void CHarlink::onDownloadRecorderImage(void* message, int size)
{
    callList(DownloadRecorderImageEventHandlerList, message, size,
             "Exception at download recorder image  call back........");
}

void CHarlink::onDownloadResultNumericStats(void* message, int size)
{
    callList(DownloadResult_Numeric_StatsEventHandlerList, message, size, "Exception at download results, stats........");
}

// ---- registration ---------------------------------------------------------

#define HARLINK_LIST_OPS(Name, List)                                                                                   \
    void CHarlink::register##Name(void* userData, HarlinkCallback callback) { addEntry(List, userData, callback); }   \
    void CHarlink::unregister##Name(HarlinkCallback callback) { removeEntries(List, callback); }

HARLINK_LIST_OPS(SwitchToConfig, SwitchToConfigEventHandlerList)
HARLINK_LIST_OPS(DownloadIdentity, DownloadIdentityEventHandlerList)
HARLINK_LIST_OPS(UploadParamAll, UploadParamAllEventHandlerList)
HARLINK_LIST_OPS(DownloadParamAll, DownloadParamAllEventHandlerList)
HARLINK_LIST_OPS(AcquireImage, AcquireImageEventHandlerList)
HARLINK_LIST_OPS(DownloadResultImage, DownloadResultImageEventHandlerList)
HARLINK_LIST_OPS(DownloadResultStatistics, DownloadResultStatisticsEventHandlerList)
HARLINK_LIST_OPS(ChangeJob, ChangeJobEventHandlerList)
HARLINK_LIST_OPS(UploadParamImageAcq, UploadParamImageAcqEventHandlerList)
HARLINK_LIST_OPS(UploadParamIO, UploadParamIOEventHandlerList)
HARLINK_LIST_OPS(AutoShutter, AutoShutterEventHandlerList)
HARLINK_LIST_OPS(ResetStatistics, ResetStatisticsEventHandlerList)
HARLINK_LIST_OPS(DownloadRecorderImage, DownloadRecorderImageEventHandlerList)
HARLINK_LIST_OPS(DownloadResult_Numeric_Stats, DownloadResult_Numeric_StatsEventHandlerList)

#undef HARLINK_LIST_OPS

void CHarlink::registerStartArchive(void* userData, HarlinkCallback callback)
{
    addEntry(StartArchiveEventHandlerList, userData, callback);
}

void CHarlink::unregisterStartArchive(HarlinkCallback callback)
{
    CLogger::displayMessage(QStringLiteral("StartArchive"), kEnter);
    removeEntries(StartArchiveEventHandlerList, callback);
}

void CHarlink::registerSwitchToRun(void* userData, HarlinkCallback callback)
{
    addEntry(SwitchToRunEventHandlerList, userData, callback);
}

void CHarlink::unregisterSwitchToRun(HarlinkCallback callback)
{
    CLogger::displayMessage(QStringLiteral("switchToRun"), kEnter);
    removeEntries(SwitchToRunEventHandlerList, callback);
}

void CHarlink::registerDownloadResultNumeric(void* userData, HarlinkCallback callback, int front)
{
    addEntry(DownloadResultNumericEventHandlerList, userData, callback, front == 1);
}

void CHarlink::unregisterDownloadResultNumeric(HarlinkCallback callback)
{
    removeEntries(DownloadResultNumericEventHandlerList, callback);
}
