#pragma once

#include "FinderEndpoints.h"

#include <CTimeoutDialog.h>
#include <SensorInfo.h>

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>

class CMainWidget;
class CProgressDlg;
class QFile;
class QTcpSocket;
class QUdpSocket;

// The one object of the finder that talks to sensors: discovery on UDP, the
// query of one sensor on TCP, soft reset and network settings. It owns the
// records of the sensors it discovered and hands each new one to the main widget.
class CDataManager : public QObject
{
    Q_OBJECT

public:
    // Endpoints default to FinderEndpoints::fromEnvironment().
    CDataManager();
    explicit CDataManager(const FinderEndpoints& endpoints);
    ~CDataManager() override;

    void setMainWidget(CMainWidget* widget);
    QList<SensorInfo*>* sensorList() { return &m_sensorList; }
    const FinderEndpoints& endpoints() const { return m_endpoints; }
    // The UDP port actually bound (tests bind port 0).
    quint16 boundPort() const;

    void findSensors();
    void broadcastFindRequest();
    void findQM7Sensors();
    qint64 broadcastDataToNetworkInterfaces(const QByteArray& data, const QHostAddress& address, quint16 port);
    void processDatagram(const QByteArray& datagram);
    void parseSensorReply(const QByteArray& reply, const QHostAddress& sender, bool viaUdp);
    SensorInfo* sensorByMac(const QString& macText) const;
    void removeSensorByMac(const QString& macText);

    // Query of one sensor on TCP 2003.
    QString connectTo2003(const QString& ipText);
    void requestSensorDetails();
    void closeDetailsConnection();
    void dispatch2003(const QByteArray& message);

    // Soft reset and network settings.
    void softReset(SensorInfo* sensor);
    void setNetworkSettings(SensorInfo* settings, bool broadcast);
    void onChangeIpResult(bool ok);
    static QString ipToString(quint32 address);
    static quint32 stringToIp(const QString& text);

    // Firmware upload on TCP 2002 and the wait for the restarted sensor.
    QString connectTo2002(const QString& ipText);
    void closeUploadConnection();
    void startFirmwareUpload(const QString& path, quint64 mac, const QString& ipText);
    void checkUpdatedSensor(const QString& ipText);
    void endFirmwareUpdate(bool success);
    quint64 updateMac() const { return m_updateMac; }
    CTimeoutDialog* timeoutDialog() const { return m_timeoutDialog; }
    // Delays of the wait (30000, 10000 and 5000 ms); tests shorten them.
    void setUpdateDelays(int finishMs, int repeatMs, int secondSignalMs);

    // Firmware load through the console on TCP 23.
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
    void fwUpdateSuccess(QString text = QString());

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
    // Reads one length-prefixed message (waits up to 2000 ms for its parts);
    // empty when none arrived or its length is impossible (then the connection is closed).
    static QByteArray readMessage(QTcpSocket* socket, const char* portName);
    void noteIdentityError(const QByteArray& reply, bool viaUdp, quint16 status, bool immediate);
    QString pcIpText() const;
    QString pcMaskText() const;

    FinderEndpoints m_endpoints;
    QList<SensorInfo*> m_sensorList;
    QUdpSocket* m_udpSocket = nullptr;
    QTcpSocket* m_tcpSocket2003 = nullptr;
    QTcpSocket* m_tcpSocket2002 = nullptr;
    QTcpSocket* m_tcpSocket23 = nullptr;
    CMainWidget* m_mainWidget = nullptr;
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
    QPointer<CTimeoutDialog> m_timeoutDialog;
    int m_finishDelayMs = 30000;
    int m_repeatDelayMs = 10000;
    int m_secondSignalDelayMs = 5000;
    QList<quint64> m_identityErrorMacs;
    QList<qint32> m_identityErrorCodes;
};
