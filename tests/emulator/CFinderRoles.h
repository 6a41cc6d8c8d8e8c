#pragma once

#include "CEmulatorRole.h"

#include <FinderProtocol.h>
#include <SensorInfo.h>

#include <QByteArray>
#include <QList>
#include <QMutex>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// The sensors' side of the finder's datagrams on UDP 2001: each emulated sensor
// answers a find request (240) with a find reply, and a sensor of the other
// product line (hardware number 0) the other line's find (1) with a plain reply;
// soft-reset (38) and network-settings (2) requests are recorded, and a settings
// request for a listed MAC is applied and answered from the sensor's own (previous)
// address, as a sensor beside the emulator's would. Replies go to the sender.
class CDiscoveryRole : public CEmulatorRole
{
    Q_OBJECT

public:
    explicit CDiscoveryRole(quint16 port = 0);
    ~CDiscoveryRole() override;

    QString name() const override { return QStringLiteral("discovery"); }
    bool start(const QHostAddress& address) override;
    void stop() override;
    quint16 port() const;

    // The sensors that answer; `status` is the status of their find replies.
    void setSensors(const QList<SensorInfo>& sensors, quint16 status = 0);
    QList<SensorInfo> sensors() const;
    // Address written into replies instead of the one the request carried
    // (a reply meant for another PC); 0 = echo the request's.
    void setReplyPcAddress(quint32 address);
    // Status of the answer to a settings request (0 success).
    void setSettingsStatus(quint16 status);
    // Sends raw bytes from the role's socket to `port` on the emulator's address.
    bool sendTo(const QByteArray& datagram, quint16 port);

    QList<QByteArray> received() const;
    QList<QByteArray> receivedWithCommand(uchar command) const;
    void clearReceived();
    // Replaces the record of the sensor with the same MAC address, if listed.
    void updateSensor(const SensorInfo& sensor);

signals:
    // A settings request changed this sensor.
    void sensorChanged(const SensorInfo& sensor);

private:
    void onReadyRead();
    void sendFromSensor(quint32 sensorAddress, const QByteArray& reply, const QHostAddress& to, quint16 port);

    quint16 m_requestedPort;
    QHostAddress m_address;
    QUdpSocket* m_socket = nullptr;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    QList<SensorInfo> m_sensors;
    quint16 m_status = 0;
    quint16 m_settingsStatus = 0;
    quint32 m_replyPc = 0;
    QList<QByteArray> m_received;
};

// The query port 2003 of one sensor: answers identify (241) with a find reply
// and details (3) with a plain reply, applies network settings (2), and can
// push any message to its client.
class CQueryRole : public CEmulatorRole
{
    Q_OBJECT

public:
    explicit CQueryRole(quint16 port = 0);
    ~CQueryRole() override;

    QString name() const override { return QStringLiteral("query"); }
    bool start(const QHostAddress& address) override;
    void stop() override;
    quint16 port() const;

    void setSensor(const SensorInfo& sensor);
    SensorInfo sensor() const;
    // Which requests are answered, and with which status.
    void setAnswers(bool identify, bool details, quint16 status = 0);
    void setSettingsStatus(quint16 status);
    // Writes raw bytes to every connected client.
    void push(const QByteArray& bytes);

    QList<QByteArray> received() const;
    void clearReceived();
    int connections() const;
    // Takes the record when it is this role's sensor (the same MAC address).
    void updateSensor(const SensorInfo& sensor);

signals:
    // A settings request changed the sensor.
    void sensorChanged(const SensorInfo& sensor);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* client);

    quint16 m_requestedPort;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    SensorInfo m_sensor;
    bool m_answerIdentify = true;
    bool m_answerDetails = true;
    quint16 m_status = 0;
    quint16 m_settingsStatus = 0;
    QList<QByteArray> m_received;
    int m_connections = 0;
};

// One sensor seen through both roles keeps one record: a settings change
// through either port shows in the other's answers, as on a real sensor.
void shareSensorRecords(CDiscoveryRole* discovery, CQueryRole* query);

// The firmware upload port 2002: reads the upload header and the file it
// announces, then answers with command 48 and the configured status (an upload
// of 0 bytes with kEmptyUploadStatus).
class CFirmwareRole : public CEmulatorRole
{
    Q_OBJECT

public:
    static constexpr quint16 kEmptyUploadStatus = 1;

    explicit CFirmwareRole(quint16 port = 0);
    ~CFirmwareRole() override;

    QString name() const override { return QStringLiteral("firmware"); }
    bool start(const QHostAddress& address) override;
    void stop() override;
    quint16 port() const;

    void setStatus(quint16 status);
    // The last upload as received (one per connection): header and file bytes;
    // complete once the file announced by the header has arrived.
    QByteArray received() const;
    bool complete() const;
    QString targetName() const;
    QByteArray fileBytes() const;

private:
    void onNewConnection();

    quint16 m_requestedPort;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    quint16 m_status = 0;
    QByteArray m_received;
    bool m_answered = false;
};

// The firmware's console on port 23: optionally asks to take over a session and
// for a password, collects the load command and the file, then prints its
// verdict ("load successful" or "ERROR").
class CConsoleRole : public CEmulatorRole
{
    Q_OBJECT

public:
    explicit CConsoleRole(quint16 port = 0);
    ~CConsoleRole() override;

    QString name() const override { return QStringLiteral("console"); }
    bool start(const QHostAddress& address) override;
    void stop() override;
    quint16 port() const;

    // `expectedFileBytes`: how many file bytes follow the load command.
    void setScript(bool askTakeOver, bool askPassword, int expectedFileBytes, bool succeed);
    // Printed instead of the verdict of setScript when not empty.
    void setVerdictText(const QByteArray& text);
    QByteArray received() const;

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* client);

    quint16 m_requestedPort;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    bool m_askTakeOver = false;
    bool m_askPassword = false;
    int m_expected = 0;
    bool m_succeed = true;
    bool m_verdictSent = false;
    QByteArray m_verdict;
    QByteArray m_received;
};
