#pragma once

#include "CEmulatorRole.h"

#include <SensorInfo.h>

#include <QByteArray>
#include <QList>
#include <QMutex>

class QUdpSocket;

// The rescue start-up of a sensor whose network settings are lost: the sensor
// listens for the rescue program's answer on its own port, sends its start-up
// request, and records everything it hears (the program's "Rescue"
// announcement, answers). Datagrams go to loopback addresses only.
class CRescueRole : public CEmulatorRole
{
    Q_OBJECT

public:
    // The answer of the rescue program as the sensor reads it.
    struct Response
    {
        quint64 mac = 0;
        quint8 dhcp = 0;
        quint8 startupBehaviour = 0;
        quint8 stopFirmware = 0;
        quint8 deleteJobs = 0;
        quint32 ipAddress = 0;
        quint32 subnetMask = 0;
        quint32 gateway = 0;
    };

    // Port 0 binds an ephemeral port (see port()).
    explicit CRescueRole(quint16 port = 0);
    ~CRescueRole() override;

    QString name() const override { return QStringLiteral("rescue"); }
    bool start(const QHostAddress& address) override;
    void stop() override;

    quint16 port() const;

    // The start-up request of a sensor with the record's MAC, DHCP flag,
    // addresses and name (Latin-1, cut to 255 bytes).
    static QByteArray buildRequest(const SensorInfo& info, quint16 status = 0);
    // Reads a 28-byte answer; false for anything else.
    static bool parseResponse(const QByteArray& datagram, Response& response);

    // Sends raw bytes from the sensor's socket to the program's port on the
    // emulator's address. False when nothing could be written.
    bool sendTo(const QByteArray& datagram, quint16 programPort);
    // Sends these datagrams, in order, as soon as the program's announcement
    // arrives: the sensor starts when the program is ready.
    void sendOnAnnouncement(const QList<QByteArray>& datagrams, quint16 programPort);

    QList<QByteArray> received() const;
    // Received datagrams that read as answers, in order.
    QList<Response> responses() const;
    int announcements() const;
    void clearReceived();

private:
    void onReadyRead();

    quint16 m_requestedPort;
    QHostAddress m_address;
    QUdpSocket* m_socket = nullptr;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    QList<QByteArray> m_received;
    QList<QByteArray> m_pending;
    quint16 m_pendingPort = 0;
};
