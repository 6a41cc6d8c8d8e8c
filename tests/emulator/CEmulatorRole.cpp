/*
 * Gives the emulator's protocol roles their common socket handling: opening loopback sockets,
 * keeping accepted clients, reading and sending datagrams. Work on sockets belongs on the role's
 * thread, so calls from elsewhere are handed over and waited for. Opening fails with nullptr and
 * leaves no socket behind.
 */
#include "CEmulatorRole.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

// A blocking queued call to the own thread would wait for itself forever, hence the direct call.
// From another thread, the role's thread must be running its event loop.
void CEmulatorRole::runOnRoleThread(const std::function<void()>& f)
{
    if (QThread::currentThread() == thread())
        f();
    else
        QMetaObject::invokeMethod(this, f, Qt::BlockingQueuedConnection);
}

QUdpSocket* CEmulatorRole::bindLoopbackUdp(const QHostAddress& address, quint16 port)
{
    if (!address.isLoopback())
        return nullptr;
    auto* socket = new QUdpSocket(this);
    if (!socket->bind(address, port)) {
        delete socket;
        return nullptr;
    }
    return socket;
}

QTcpServer* CEmulatorRole::listenLoopbackTcp(const QHostAddress& address, quint16 port)
{
    if (!address.isLoopback())
        return nullptr;
    auto* server = new QTcpServer(this);
    if (!server->listen(address, port)) {
        delete server;
        return nullptr;
    }
    return server;
}

void CEmulatorRole::trackClient(QList<QTcpSocket*>& clients, QTcpSocket* client)
{
    clients << client;
    // The list is captured by reference and must outlive the connection. deleteLater is used
    // because the socket is still emitting its signal.
    connect(client, &QTcpSocket::disconnected, this, [&clients, client] {
        clients.removeAll(client);
        client->deleteLater();
    });
}

void CEmulatorRole::closeServer(QTcpServer*& server, QList<QTcpSocket*>& clients)
{
    qDeleteAll(clients);
    clients.clear();
    delete server;
    server = nullptr;
}

bool CEmulatorRole::readDatagram(QUdpSocket* socket, QByteArray& datagram, QHostAddress* from, quint16* fromPort)
{
    // The pending size is -1 when nothing waits, so it is raised to 0.
    datagram = QByteArray(int(qMax<qint64>(socket->pendingDatagramSize(), 0)), '\0');
    const qint64 n = socket->readDatagram(datagram.data(), datagram.size(), from, fromPort);
    if (n < 0)
        return false;
    datagram.truncate(int(n));
    return true;
}

// The socket pointer is taken by reference and so read on the role's thread, after any stop that
// ran there first.
bool CEmulatorRole::sendLoopbackDatagram(QUdpSocket* const& socket, const QHostAddress& to, const QByteArray& datagram,
                                         quint16 port)
{
    bool ok = false;
    runOnRoleThread([&] {
        if (socket && to.isLoopback())
            ok = socket->writeDatagram(datagram, to, port) == datagram.size();
    });
    return ok;
}
