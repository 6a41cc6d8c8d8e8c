#pragma once

#include "FinderEndpoints.h"

#include <CTimeoutDialog.h>
#include <SensorInfo.h>

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QObject>
#include <QPointer>

class CProgressDlg;
class QWidget;
class QFile;
class QTcpSocket;
class QTimer;
class QUdpSocket;

// The one object of the finder that talks to sensors: discovery on UDP, the
// query of one sensor on TCP, soft reset and network settings. It owns the
// records of the sensors it discovered and tells what happens through its
// signals; the view connects to them and never is called from here.
class CLogThrottle;

class CDataManager : public QObject
{
    Q_OBJECT

public:
    // Endpoints default to FinderEndpoints::fromEnvironment().
    CDataManager();
    explicit CDataManager(const FinderEndpoints& endpoints);
    ~CDataManager() override;

    // The window its own messages and progress dialogs belong to.
    void setDialogParent(QWidget* parent);
    QList<SensorInfo*>* sensorList() { return &m_sensorList; }
    const FinderEndpoints& endpoints() const { return m_endpoints; }
    // The UDP port actually bound (tests bind port 0).
    quint16 boundPort() const;
    // Lines about what any host may send (stray or malformed datagrams) go
    // through it: repeats from one sender are counted, not written each.
    CLogThrottle* logThrottle() const { return m_logThrottle; }

    void findSensors();
    void broadcastFindRequest();
    void findQM7Sensors();
    qint64 broadcastDataToNetworkInterfaces(const QByteArray& data, const QHostAddress& address, quint16 port);
    void processDatagram(const QByteArray& datagram, const QHostAddress& sender = QHostAddress());
    void parseSensorReply(const QByteArray& reply, const QHostAddress& sender, bool viaUdp);
    SensorInfo* sensorByMac(const QString& macText) const;
    void removeSensorByMac(const QString& macText);

    // Query of one sensor on TCP 2003. Nothing here waits on the socket: the
    // connection is made in the background within the connect time-out, and a
    // request made meanwhile goes out once it stands. A failed connection is
    // told through queryConnectFailed when a user's query waited for it.
    void connectTo2003(const QString& ipText);
    bool isQueryConnecting() const { return m_connecting2003; }
    void requestSensorDetails();
    void closeDetailsConnection();
    // Bytes read on the query connection: complete messages are dispatched,
    // an incomplete tail is kept for the next read.
    void feed2003(const QByteArray& bytes);
    void dispatch2003(const QByteArray& message);
    // This PC's address and mask: requests carry them and replies must name
    // the address (the status bar publishes them as it finds the adapter).
    void setPcAddress(const QString& address, const QString& mask);
    void setPcIpAddress(const QString& address) { m_pcAddress = address; }
    void setPcSubnetMask(const QString& mask) { m_pcMask = mask; }
    QString pcIpAddress() const { return m_pcAddress; }
    QString pcSubnetMask() const { return m_pcMask; }
    // How long the user waits for a query or settings answer (5000 ms).
    void setReplyTimeout(int ms);
    // How long a connection on port 2003 or 2002 may take (2000 ms).
    void setConnectTimeout(int ms);

    // Soft reset and network settings.
    void softReset(SensorInfo* sensor);
    // `currentAddress`: where the sensor is now; its answer must come from there
    // or from the new address, within the reply time-out.
    void setNetworkSettings(SensorInfo* settings, bool broadcast, quint32 currentAddress = 0);
    void onChangeIpResult(bool ok);
    static QString ipToString(quint32 address);
    // The gateway as the table, the details and the Set dialog show it: from
    // protocol 2 on, the sensor's own address without the gateway flag means
    // "no gateway" (empty); any other gateway is shown.
    static QString gatewayText(const SensorInfo& sensor);
    static quint32 stringToIp(const QString& text);

    // Firmware upload on TCP 2002 and the wait for the restarted sensor. The
    // connection is made in the background: uploadConnected or
    // uploadConnectFailed tells how it went.
    void connectTo2002(const QString& ipText);
    void closeUploadConnection();
    void feed2002(const QByteArray& bytes);
    void startFirmwareUpload(const QString& path, quint64 mac, const QString& ipText);
    void checkUpdatedSensor(const QString& ipText);
    void endFirmwareUpdate(bool success);
    // Ends an upload or the wait for the updated sensor without a verdict of its own:
    // the refusal that called it has been reported.
    void abandonFirmwareUpdate();
    quint64 updateMac() const { return m_updateMac; }
    CTimeoutDialog* timeoutDialog() const { return m_timeoutDialog; }
    // Delays of the wait (30000, 10000 and 5000 ms); tests shorten them.
    void setUpdateDelays(int finishMs, int repeatMs, int secondSignalMs);
    // How long the sensor may take none of the file before the upload is given
    // up (60000 ms).
    void setUploadStallTimeout(int ms);

    // Firmware load through the console on TCP 23. Armed when an upload is
    // started on a sensor: only that sensor's request (command 34 on a query
    // connection to its address) starts the load, and one result is sent.
    void armConsoleLoad(quint64 mac, const QString& ipText);
    void disarmConsoleLoad();
    QString consoleLoadAddress() const { return m_consoleAddress.toString(); }
    void processConsoleOutput(const QByteArray& bytes);
    void connectTo23(const QString& ipText);
    bool sendConsoleLoad(const QString& path);
    void sendLoadResult(bool loaded);
    void closeConsole();
    void setConsoleDone() { m_consoleDone = true; }
    void clearConsoleDone() { m_consoleDone = false; }
    bool consoleDone() const { return m_consoleDone; }
    bool consoleLoadOk() const { return m_consoleLoadOk; }
    QString consoleText() const { return m_consoleText; }

    // Identity errors announced so far (tests).
    static int nextIdentityError();

signals:
    void connectFalied(QString errorText, int port);
    void queryConnected(QString address);
    void queryConnectFailed(QString address, QString errorText);
    void uploadConnected(QString address);
    void uploadConnectFailed(QString address, QString errorText);
    // The upload connection was lost before the whole file was sent.
    void uploadBrokenOff(QString address, QString errorText);
    // The file gave fewer bytes than its size announced to the sensor (it was
    // changed or could not be read): the upload was stopped.
    void uploadFileCutShort(QString fileName, qint64 sent, qint64 size);
    void fwUpdateSuccess(QString text = QString());
    // A sensor answered; its record stays in sensorList().
    void sensorFound(SensorInfo* sensor);
    // What was found no longer holds (settings changed, a sensor restarts): search again.
    void sensorListOutdated();
    // The firmware update's course: the sensor took the file, refused it, asks
    // for the console load, has no memory for it, or could not restore its files.
    void uploadAccepted();
    void wrongUpdateFile();
    void consoleLoadRequested();
    void noFreeMemory();
    void restoreFailed();

public slots:
    void readDataFromSensor();
    void dataAvailableAT2003();
    void dataAvailableAT2002();
    void dataAvailableAT23();
    void displayError23(QAbstractSocket::SocketError);
    void onBytesWrittenTcp2002(qint64 bytes);
    void onFWUpdateTimeout();
    void checkEndOfFwUpdate();
    void onFinishUpload();
    void showSensorIdentityError();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void stopUpdateWait();
    void resetQueryConnection();
    void onConnected2003();
    void onError2003(QAbstractSocket::SocketError error);
    void failConnect2003(const QString& errorText);
    void sendDetailsRequest(bool userWaits);
    void sendSettingsOverTcp(const QByteArray& request);
    void sendSettingsBroadcast(const QByteArray& request);
    void onConnected2002();
    void onError2002(QAbstractSocket::SocketError error);
    void failConnect2002(const QString& errorText);
    void failUpload(const QString& errorText);
    void stopUpload();
    void settingsResult(bool ok, bool viaTcp, const QHostAddress& sender);
    void onSettingsTimeout();
    void onDetailsTimeout();
    void noAnswer();
    void onConsoleStartRequest(quint16 status);
    void onLoadResultAnswer(quint16 status);
    void noteIdentityError(const QByteArray& reply, bool viaUdp, quint16 status, bool immediate);

    FinderEndpoints m_endpoints;
    QList<SensorInfo*> m_sensorList;
    QUdpSocket* m_udpSocket = nullptr;
    QTcpSocket* m_tcpSocket2003 = nullptr;
    QTcpSocket* m_tcpSocket2002 = nullptr;
    QTcpSocket* m_tcpSocket23 = nullptr;
    QWidget* m_dialogParent = nullptr;
    quint64 m_updateMac = 0;
    QString m_updateIp;
    int m_updateTimerId = 0;
    bool m_identityErrorPending = false;
    QHostAddress m_peerAddress;
    bool m_consoleDone = false;
    bool m_consoleLoadOk = false;
    QString m_consoleText;
    CProgressDlg* m_uploadProgress = nullptr;
    QFile* m_firmwareFile = nullptr;
    // Bytes of the file the header announced and those not sent yet.
    qint64 m_uploadSize = 0;
    qint64 m_uploadLeft = 0;
    QPointer<CTimeoutDialog> m_timeoutDialog;
    int m_finishDelayMs = 30000;
    int m_repeatDelayMs = 10000;
    int m_secondSignalDelayMs = 5000;
    QList<quint64> m_identityErrorMacs;
    QList<qint32> m_identityErrorCodes;
    QByteArray m_buffer2003;
    QByteArray m_buffer2002;
    int m_generation2003 = 0;
    QTimer* m_detailsTimer = nullptr;
    QTimer* m_connectTimer2003 = nullptr;
    QTimer* m_connectTimer2002 = nullptr;
    QTimer* m_uploadStallTimer = nullptr;
    int m_connectTimeoutMs = 2000;
    bool m_connecting2003 = false;
    bool m_connecting2002 = false;
    // What waits for the query connection: a user's query, the update's check
    // of the restarted sensor, a settings request.
    bool m_detailsWaiting = false;
    bool m_updateCheckWaiting = false;
    QByteArray m_settingsWaiting;
    QString m_connectError2003;
    QHostAddress m_uploadAddress;
    QTimer* m_settingsTimer = nullptr;
    CLogThrottle* m_logThrottle = nullptr;
    int m_replyTimeoutMs = 5000;
    bool m_settingsViaTcp = false;
    QPair<quint32, quint32> m_settingsAddresses;
    QString m_pcAddress;
    QString m_pcMask;
    bool m_consoleArmed = false;
    bool m_consoleStarted = false;
    bool m_consoleResultSent = false;
    quint64 m_consoleMac = 0;
    QHostAddress m_consoleAddress;
};
