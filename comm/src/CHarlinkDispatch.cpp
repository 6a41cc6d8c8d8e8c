// The reading side of CHarlink: frames cut from the two streams, handed to the
// callback lists of their services, and the default responses.

#include "CHarlink.h"

#include "CServiceFrame.h"

#include <CLogger.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace {

const QString kEnter = QStringLiteral("LOG_ENTER");
const QString kInfo = QStringLiteral("LOG_INFO");
const QString kException = QStringLiteral("LOG_EXCEPTION");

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

// ---- reading --------------------------------------------------------------

void CHarlink::dataAvailableAt2000()
{
    // while a synchronous request waits, it reads the port itself
    if (SyncRequestPending || !Socket2000 || m_reading2000)
        return;
    // m_reading2000 stops re-entry: if a callback runs an event loop, another readyRead lands here
    // and returns at once, and the outer loop picks up those bytes, as it reads until no complete
    // frame is left. Afterwards self is tested before the member is touched, since a callback may
    // have deleted the object.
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
    // SyncRequestPending is not tested here, so stream frames still reach their callbacks while
    // getAuthentication runs its event loop.
    QPointer<CHarlink> self(this);
    m_reading2004 = true;
    readFrames(2004);
    if (self)
        m_reading2004 = false;
}

// Turns what the socket holds into frames and dispatches each before cutting the next. NeedMore
// ends the loop and leaves a partial frame in the reader for the next readyRead.
void CHarlink::readFrames(int port)
{
    QPointer<CHarlink> self(this);
    const bool request = port == 2000;
    // Remembered to notice a reconnect: a callback that swaps the socket makes this local pointer
    // stale.
    QTcpSocket* socket = request ? Socket2000 : Socket2004;
    CFrameReader& reader = request ? m_reader2000 : m_reader2004;
    QTimer* stall = request ? m_stall2000 : m_stall2004;
    for (;;) {
        const CFrameReader::Result r = reader.readFrom(socket);
        if (r == CFrameReader::BadLength) {
            // refuseConnection emits connectFalied, whose slots may delete this object, so nothing
            // but the return may follow.
            refuseConnection(port, QStringLiteral("Invalid frame length"));
            return;
        }
        if (r == CFrameReader::NeedMore)
            break;
        // a complete frame: the next one gets its own time
        stall->stop();
        QByteArray frame;
        if (request) {
            // False means the rest of a timed-out answer: it was dropped, and reading goes on with
            // the next frame.
            if (takeRequestFrame(&frame))
                dispatch2000(frame);
        } else {
            // Taken out of the reader before the callbacks run, so the frame is a local one that a
            // reconnect or a reader reset cannot free under them.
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
    // While waitForAnswer reads the port, its own deadline decides. If the frame is still partial
    // afterwards, the read queued by resumeReading starts this timer again.
    if (port == 2000 && SyncRequestPending)
        return;
    CFrameReader& reader = port == 2000 ? m_reader2000 : m_reader2004;
    // A synchronous request may have finished the frame without stopping the timer, so the reader
    // is asked before the connection is dropped.
    if (reader.inFrame())
        refuseConnection(port, QStringLiteral("Incomplete frame"));
}

// Ends one side after a framing error: reader, discard flag and timer are cleared, then the socket
// is aborted. The socket object stays in its member, unconnected, until closeSockets or a new
// connection replaces it.
void CHarlink::refuseConnection(int port, const QString& text)
{
    QTcpSocket* socket = port == 2000 ? Socket2000 : Socket2004;
    CFrameReader& reader = port == 2000 ? m_reader2000 : m_reader2004;
    QString line = QStringLiteral("%1 on port %2").arg(text).arg(port);
    // The bad length outlives reset(), so the test on the text keeps an earlier value out of an
    // incomplete-frame message.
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
    // Stays last, because a connected slot may reconnect or delete this object.
    emit connectFalied(text, port);
}

// A non-zero status goes to fail2000 and no callback runs. Otherwise callbacks get the whole
// frame, so size includes the 8-byte header and the data starts at offset 8.
void CHarlink::dispatch2000(QByteArray& frame)
{
    const int service = CServiceFrame::serviceId(frame);
    if (frameStatus(frame) != 0) {
        fail2000(service);
        return;
    }
    const int size = frame.size();
    void* bytes = frame.data();
    // There are two conventions: image and job-change callbacks receive a pointer to the
    // QByteArray itself, the others a pointer to its bytes. A callback that casts to the wrong one
    // reads garbage. Both pointers are good only during the call, since the frame is a local of
    // the reading loop.
    void* array = &frame;
    switch (service) {
    case SERVICE_ID_SWITCH_TO_RUN:
        onSwitchToRunResponse(bytes, size);
        break;
    case SERVICE_ID_SWITCH_TO_CONFIG:
        onSwitchToConfigResponse(bytes, size);
        break;
    case SERVICE_ID_ACQ_IMAGE:
        // Reopened before the callbacks, so one of them can call acquireImage for the next picture
        // straight away.
        AcquireReady = true;
        onImageAcquisitionResponse(array, size);
        break;
    case SERVICE_ID_AUTO_SHUTTER:
        onAutoShutterResponse(bytes, size);
        break;
    case SERVICE_ID_UPLOAD_PARAM_IMAGE_ACQ:
        onUploadParamImageAcqResponse(bytes, size);
        break;
    case SERVICE_ID_UPLOAD_PARAM_ALL:
        onUploadParamResponse(bytes, size);
        break;
    case SERVICE_ID_DOWNLOAD_PARAM_ALL:
        onDownloadResponse(bytes, size);
        break;
    case SERVICE_ID_CHANGE_JOB:
        onChangeJobResponse(array, size);
        break;
    case SERVICE_ID_UPLOAD_PARAM_IO:
        onUploadParamIOResponse(bytes, size);
        break;
    case SERVICE_ID_DOWNLOAD_IDENTITY:
        onDownloadIdentityResponse(bytes, size);
        break;
    // Services without a case are read and dropped.
    default:
        break;
    }
}

// A refused request on port 2000: logged, and told where the caller waits for it.
void CHarlink::fail2000(int service)
{
    // Callers learn of a refusal only through the signals; for services that just log, or have no
    // case, none is emitted.
    switch (service) {
    case SERVICE_ID_SWITCH_TO_RUN:
        logInfo("SWITCH_TO_RUN  FAILED");
        break;
    case SERVICE_ID_SWITCH_TO_CONFIG:
        emit switchToConfigFailed();
        logInfo("SWITCH_TO_CONFIG  FAILED");
        break;
    case SERVICE_ID_ACQ_IMAGE:
        // The acquireImage gate is not reopened here; a later successful answer, uploadParamIO or
        // resetAcquireImage does that.
        logInfo("SERVICE_ID_ACQ_IMAGE  FAILED");
        break;
    case SERVICE_ID_UPLOAD_PARAM_ALL:
        emit uploadParamAllFailed();
        break;
    case SERVICE_ID_DOWNLOAD_PARAM_ALL:
        logInfo("DOWNLOAD_PARAM all failed");
        break;
    case SERVICE_ID_CHANGE_JOB:
        logInfo("SERVICE_ID_CHANGE_JOB");
        emit changeJobFailed();
        break;
    case SERVICE_ID_DOWNLOAD_IDENTITY:
        logInfo("DOWNLOAD_IDENTITY  FAILED");
        emit harlinkError(1);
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
    // The stop test comes after the frame was cut, so the stream stays in step and clearing the
    // flag resumes at a frame boundary.
    const quint16 status = frameStatus(frame);
    const bool ok = status == 0;
    const int size = frame.size();
    // All stream callbacks receive a pointer to the QByteArray, never to raw bytes.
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
    // Both numeric services share one list; a callback can tell them apart by the service id in
    // byte 5 of the frame.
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
    // Frames with a non-zero status are dropped here without a log line.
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
    // The list owns the entry until removeEntries or freeAllEvents deletes it. Duplicates are not
    // checked, so a callback registered twice runs twice per message.
    auto* entry = new CallbackEntry{callback, userData};
    if (front)
        list->prepend(entry);
    else
        list->append(entry);
}

void CHarlink::removeEntries(CallbackList* list, HarlinkCallback callback)
{
    // Walks backwards so that a removal shifts only entries already visited. The match ignores
    // user data: removing A from A, B, A leaves B, whatever data each A carried.
    for (int i = list->size() - 1; i >= 0; --i) {
        if (list->at(i)->Callback == callback)
            delete list->takeAt(i);
    }
}

void CHarlink::callList(CallbackList* list, void* message, int size, const char* exceptionText)
{
    // self is tested before the list is touched, because the destructor frees the lists too.
    QPointer<CHarlink> self(this);
    // the size is read again before each call: a callback may register or unregister
    for (int i = 0; self && i < list->size(); ++i) {
        CallbackEntry* entry = list->at(i);
        // Caught per entry, so a throwing callback is logged and the rest of the list still runs.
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

// Runs for archive data frames of the stream port, not for the answer to startArchiving.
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
    // Reached from both ports. processEvents lets pending events run first, and these may delete
    // this object; message stays valid, as the frame belongs to the calling loop.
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

// The status may be non-zero here, unlike in the other stream handlers, so callbacks have to look
// at bytes 6 and 7 themselves.
void CHarlink::onDownloadResultNumericStats(void* message, int size)
{
    callList(DownloadResult_Numeric_StatsEventHandlerList, message, size, "Exception at download results, stats........");
}

// ---- registration ---------------------------------------------------------

#define HARLINK_LIST_OPS(Name, List)                                                                                   \
    void CHarlink::register##Name(void* userData, HarlinkCallback callback) { addEntry(List, userData, callback); }   \
    void CHarlink::unregister##Name(HarlinkCallback callback) { removeEntries(List, callback); }

// Each line defines a register and unregister pair; the three pairs written out below also log or
// let the caller choose the position.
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
    // Only a front of exactly 1 puts the callback at the head, so that it runs before those
    // already registered; other values append it.
    addEntry(DownloadResultNumericEventHandlerList, userData, callback, front == 1);
}

void CHarlink::unregisterDownloadResultNumeric(HarlinkCallback callback)
{
    removeEntries(DownloadResultNumericEventHandlerList, callback);
}
