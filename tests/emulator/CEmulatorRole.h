#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// One protocol the emulated sensor speaks (service ports, discovery, rescue, ...).
// A role lives on the emulator's thread; its public operations may be called from
// any thread and run on the role's own thread.
class CEmulatorRole : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual QString name() const = 0;
    // Opens the role's sockets on `address`; called on the role's thread.
    virtual bool start(const QHostAddress& address) = 0;
    // Closes every socket; called on the role's thread.
    virtual void stop() = 0;

    // Runs `f` on the role's thread and returns when it is done.
    void runOnRoleThread(const std::function<void()>& f);

protected:
    // The emulator serves loopback only: both return nullptr for any other
    // address or when the port is taken. The socket is a child of the role.
    QUdpSocket* bindLoopbackUdp(const QHostAddress& address, quint16 port);
    QTcpServer* listenLoopbackTcp(const QHostAddress& address, quint16 port);
    // Reads the next pending datagram whole; false when none could be read.
    static bool readDatagram(QUdpSocket* socket, QByteArray& datagram, QHostAddress* from = nullptr,
                             quint16* fromPort = nullptr);
    // Writes `datagram` from `socket` to `port` on the loopback `to`, on the
    // role's thread; false when nothing could be written.
    bool sendLoopbackDatagram(QUdpSocket* const& socket, const QHostAddress& to, const QByteArray& datagram,
                              quint16 port);
    // Keeps an accepted client in `clients` until it disconnects.
    void trackClient(QList<QTcpSocket*>& clients, QTcpSocket* client);
    // Closes every client and the server.
    static void closeServer(QTcpServer*& server, QList<QTcpSocket*>& clients);
};
