#include "CEmulatorRole.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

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
