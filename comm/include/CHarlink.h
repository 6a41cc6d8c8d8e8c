#pragma once

#include "CFrameReader.h"
#include "HarlinkGlobal.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

// A client's callback: (client's user data, message, message size in bytes).
// What `message` points to is given per service (the frame's bytes or the
// QByteArray holding the frame); it is valid only while the callback runs.
typedef void (*HarlinkCallback)(const void* userData, void* message, int size);

struct CallbackEntry
{
    HarlinkCallback Callback;
    void* UserData;
};

// Client of one sensor's service ports: the request port (replies to requests)
// and the stream port (results, images, statistics the sensor sends by itself).
// Runs on the event loop of the thread that owns it; failures are logged and
// signalled, never thrown.
class HARLINK_EXPORT CHarlink : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultRequestPort = 2000;
    static constexpr quint16 DefaultStreamPort = 2004;

    explicit CHarlink(QObject* parent = nullptr);
    ~CHarlink() override;

    void setIpAddress(QString address);
    // Ports and time-outs; the defaults are the sensor's.
    void setPorts(quint16 requestPort, quint16 streamPort);
    void setConnectTimeout(int ms);            // per connection attempt, 2000
    void setFrameTimeout(int ms);              // rest of a started frame, 20000
    void setSyncTimeouts(int firstMs, int nextMs); // configuration file: 20000 then 10000 per wait
    // Overall bound of one synchronous request, however its answer trickles in;
    // 0 (the default) is the first wait plus one further wait.
    void setSyncDeadline(int ms);
    void setLoginEventTime(int ms);            // events processed after sending the login, 100
    void setMaxFrameLength(int bytes);         // largest frame accepted from the sensor

    bool initConnections(bool unused = false);
    bool initConnections1(bool useStreamPort);
    bool isConnected();
    void stop(bool stopped);
    void resetAcquireImage();

    // Requests: each sends one frame on the request port and returns at once.
    void switchToRun();
    void switchToConfig();
    void downloadIdentity();
    void triggerAcquisition();
    void acquireImage();
    void uploadParamAll(QByteArray data, int length, uchar kind);
    void downloadParamAll();
    void changeJob(uchar job);
    void startArchiving(uchar value);
    void stopArchiving();
    void uploadParamImageAcq(QByteArray data, int length);
    void uploadParamIO(QByteArray data, int length);
    void autoShutter();
    void resetStatistics();
    void downloadRecorderImage();
    void downloadResult_Numeric_Stats(uchar kind);

    // Synchronous requests: wait for the sensor's answer of their own service.
    // Empty on a missing answer, a non-zero status, or while another one is pending.
    QByteArray getAuthentication(QByteArray credential);
    QByteArray getFlexibleConfigFile(uchar kind);

    void registerStartArchive(void* userData, HarlinkCallback callback);
    void registerSwitchToRun(void* userData, HarlinkCallback callback);
    void registerSwitchToConfig(void* userData, HarlinkCallback callback);
    void registerDownloadIdentity(void* userData, HarlinkCallback callback);
    void registerUploadParamAll(void* userData, HarlinkCallback callback);
    void registerDownloadParamAll(void* userData, HarlinkCallback callback);
    void registerAcquireImage(void* userData, HarlinkCallback callback);
    // front == 1 puts the entry before all others
    void registerDownloadResultNumeric(void* userData, HarlinkCallback callback, int front = 0);
    void registerDownloadResultImage(void* userData, HarlinkCallback callback);
    void registerDownloadResultStatistics(void* userData, HarlinkCallback callback);
    void registerChangeJob(void* userData, HarlinkCallback callback);
    void registerUploadParamImageAcq(void* userData, HarlinkCallback callback);
    void registerUploadParamIO(void* userData, HarlinkCallback callback);
    void registerAutoShutter(void* userData, HarlinkCallback callback);
    void registerResetStatistics(void* userData, HarlinkCallback callback);
    void registerDownloadRecorderImage(void* userData, HarlinkCallback callback);
    void registerDownloadResult_Numeric_Stats(void* userData, HarlinkCallback callback);

    // Each removes every entry with this callback, whatever its user data.
    void unregisterStartArchive(HarlinkCallback callback);
    void unregisterSwitchToRun(HarlinkCallback callback);
    void unregisterSwitchToConfig(HarlinkCallback callback);
    void unregisterDownloadIdentity(HarlinkCallback callback);
    void unregisterUploadParamAll(HarlinkCallback callback);
    void unregisterDownloadParamAll(HarlinkCallback callback);
    void unregisterAcquireImage(HarlinkCallback callback);
    void unregisterDownloadResultNumeric(HarlinkCallback callback);
    void unregisterDownloadResultImage(HarlinkCallback callback);
    void unregisterDownloadResultStatistics(HarlinkCallback callback);
    void unregisterChangeJob(HarlinkCallback callback);
    void unregisterUploadParamImageAcq(HarlinkCallback callback);
    void unregisterUploadParamIO(HarlinkCallback callback);
    void unregisterAutoShutter(HarlinkCallback callback);
    void unregisterResetStatistics(HarlinkCallback callback);
    void unregisterDownloadRecorderImage(HarlinkCallback callback);
    void unregisterDownloadResult_Numeric_Stats(HarlinkCallback callback);

    // A client may feed these two lists itself.
    void onDownloadResultNumeric(void* message, int size);
    void onDownloadResultStatistics(void* message, int size);

signals:
    void connectFalied(QString errorStringValue, int port);
    void switchToConfigFailed();
    void uploadParamAllFailed();
    void changeJobFailed();
    void harlinkError(int errorId);

private slots:
    void dataAvailableAt2000();
    void dataAvailableAt2004();
    void displayError2000(QAbstractSocket::SocketError error);
    void disconnected2000();
    void displayError2004(QAbstractSocket::SocketError error);

private:
    typedef QList<CallbackEntry*> CallbackList;

    void init();
    void connectSignals();
    void freeAllEvents();
    // Every callback list field, for creating and freeing them together.
    QList<CallbackList**> allEventLists();
    void closeSockets();
    QTcpSocket* openSocket(quint16 port);

    void sendRequest(const QByteArray& frame, const char* failText);
    static void addEntry(CallbackList* list, void* userData, HarlinkCallback callback, bool front = false);
    static void removeEntries(CallbackList* list, HarlinkCallback callback);
    void callList(CallbackList* list, void* message, int size, const char* exceptionText);

    void readFrames(int port);
    void refuseConnection(int port, const QString& text);
    void frameStalled(int port);
    void resumeReading();
    void dispatch2000(QByteArray& frame);
    void fail2000(int service);
    void dispatch2004(QByteArray& frame);
    // Reads the request port until a frame of `serviceId` arrives, dispatching
    // others, each wait cut short by `deadline`. A timed-out answer already
    // begun has the rest of its frame discarded when it arrives.
    bool waitForAnswer(uchar serviceId, int firstWaitMs, int nextWaitMs, const QDeadlineTimer& deadline,
                       QByteArray* answer);
    QDeadlineTimer syncDeadline() const;
    // Takes the frame the request-port reader completed; false when it was the
    // rest of a timed-out answer, which is dropped.
    bool takeRequestFrame(QByteArray* frame);

    void onSwitchToRunResponse(void* message, int size);
    void onSwitchToConfigResponse(void* message, int size);
    void onDownloadIdentityResponse(void* message, int size);
    void onStartArchiveResponse(void* message, int size);
    void onUploadParamResponse(void* message, int size);
    void onDownloadResponse(void* message, int size);
    void onImageAcquisitionResponse(void* message, int size);
    void onDownloadResultImage(void* message, int size);
    void onChangeJobResponse(void* message, int size);
    void onUploadParamImageAcqResponse(void* message, int size);
    void onUploadParamIOResponse(void* message, int size);
    void onAutoShutterResponse(void* message, int size);
    void onResetStatistics(void* message, int size);
    void onDownloadRecorderImage(void* message, int size);
    void onDownloadResultNumericStats(void* message, int size);

    QTcpSocket* Socket2000 = nullptr;
    QTcpSocket* Socket2004 = nullptr;
    bool Stopped = false;
    bool SyncRequestPending = false;
    bool AcquireReady = true;

    CallbackList* StartArchiveEventHandlerList = nullptr;
    CallbackList* SwitchToRunEventHandlerList = nullptr;
    CallbackList* SwitchToConfigEventHandlerList = nullptr;
    CallbackList* DownloadIdentityEventHandlerList = nullptr;
    CallbackList* UploadParamAllEventHandlerList = nullptr;
    CallbackList* DownloadParamAllEventHandlerList = nullptr;
    CallbackList* AcquireImageEventHandlerList = nullptr;
    CallbackList* DownloadResultNumericEventHandlerList = nullptr;
    CallbackList* DownloadResultImageEventHandlerList = nullptr;
    CallbackList* DownloadResultStatisticsEventHandlerList = nullptr;
    CallbackList* ChangeJobEventHandlerList = nullptr;
    CallbackList* UploadParamImageAcqEventHandlerList = nullptr;
    CallbackList* UploadParamIOEventHandlerList = nullptr;
    CallbackList* AutoShutterEventHandlerList = nullptr;
    CallbackList* ResetStatisticsEventHandlerList = nullptr;
    CallbackList* DownloadRecorderImageEventHandlerList = nullptr;
    CallbackList* DownloadResult_Numeric_StatsEventHandlerList = nullptr;

    QString IpAddress;

    quint16 m_requestPort = DefaultRequestPort;
    quint16 m_streamPort = DefaultStreamPort;
    int m_connectTimeoutMs = 2000;
    int m_frameTimeoutMs = 20000;
    int m_syncFirstWaitMs = 20000;
    int m_syncNextWaitMs = 10000;
    int m_loginEventMs = 100;
    int m_syncDeadlineMs = 0;
    // the frame being read on the request port belongs to a timed-out request
    bool m_discard2000 = false;

    // one receive buffer per socket; frames from the sensor hold at least the status
    CFrameReader m_reader2000;
    CFrameReader m_reader2004;
    QTimer* m_stall2000 = nullptr;
    QTimer* m_stall2004 = nullptr;
    bool m_wired = false;
    bool m_reading2000 = false;
    bool m_reading2004 = false;
};
