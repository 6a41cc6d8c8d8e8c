#pragma once

#include "RescueEndpoints.h"

#include <SensorInfo.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>

class QUdpSocket;

// The rescue program's UDP endpoint: listens for sensors' start-up requests,
// decodes them and broadcasts the answers. One per process.
//
// Rescue request (sensor to program), big-endian through the CTarrow converters:
//   0 total length (4)  4 kind 8  5 command 2  6 status (2), must be 0
//   8 MAC (6)  14 DHCP flag  15 IP (4)  19 mask (4)  23 gateway (4)
//   27 name length n  28 name (n bytes, Latin-1)
class CDataManager : public QObject
{
    Q_OBJECT

public:
    enum { RequestFixedSize = 28 };

    // Created on first use: binds the socket and announces itself with "Rescue".
    static CDataManager* getInstance();
    static CDataManager* existingInstance();
    static void destroyInstance();
    // Where the next instance listens and sends; taken from the environment
    // unless set here first.
    static void setEndpoints(const RescueEndpoints& endpoints);
    static RescueEndpoints endpoints();

    // Broadcasts the datagram; false (with a message) when not all of it went out.
    bool send(const QByteArray& datagram);
    // Writes the datagram to (address, port) from every IPv4 address of the
    // computer's interfaces; to a loopback address it goes once, from the
    // program's own socket. The byte count of the last write, -1 when it
    // failed, 0 when nothing was written.
    qint64 broadcastDataToNetworkInterfaces(const QByteArray& datagram, const QHostAddress& address, quint16 port);

    // Decodes a rescue request; false (logged) for a short or malformed one,
    // which leaves `info` as it was.
    static bool parseRequest(const QByteArray& datagram, SensorInfo& info);

    // The addresses a broadcast leaves from, given each valid interface's
    // address entries in order: an interface's entries are walked up to the
    // first special address (null, broadcast, loopback, any); IPv4 entries count.
    static QList<QHostAddress> broadcastSources(const QList<QList<QHostAddress>>& interfaces);

    bool isBound() const { return m_socket != nullptr; }
    quint16 localPort() const;

signals:
    void dataReceived(const SensorInfo& info);

public slots:
    void dataAvailableAtUDP();
    void onSocketError();

private:
    explicit CDataManager(const RescueEndpoints& endpoints);
    ~CDataManager() override;
    void remember(const QByteArray& datagram);

    QUdpSocket* m_socket = nullptr;
    RescueEndpoints m_endpoints;
    // What this program sent lately: a broadcast also reaches our own socket,
    // and a response must never be taken for a sensor's request.
    QList<QByteArray> m_sent;
};
