#pragma once

#include "FinderEndpoints.h"

#include <SensorInfo.h>

#include <QAbstractSocket>
#include <QHostAddress>
#include <QList>
#include <QObject>

class CMainWidget;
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

    // Firmware update end (the update marks the sensor it waits for).
    void setUpdateMac(quint64 mac) { m_updateMac = mac; }
    quint64 updateMac() const { return m_updateMac; }
    void endFirmwareUpdate(bool found);

    // Identity errors announced so far (tests).
    static int nextIdentityError();

signals:
    void connectFalied(QString errorText, int port);
    void fwUpdateSuccess(QString text = QString());

public slots:
    void readDataFromSensor();
    void dataAvailableAT2003();
    void displayError23(QAbstractSocket::SocketError);
    void showSensorIdentityError();

private:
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
    QList<quint64> m_identityErrorMacs;
    QList<qint32> m_identityErrorCodes;
};
