#include "CSingleInstance.h"

#include <CLogger.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>

QString CSingleInstance::name()
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString value = QString::fromLatin1(qgetenv("ZENTO_FINDER_INSTANCE")).trimmed();
    return plain.match(value).hasMatch() ? value : QStringLiteral("ZentoFind");
}

bool CSingleInstance::acquire()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    static QLockFile* lock = nullptr;
    if (lock)
        return lock->isLocked();
    lock = new QLockFile(folder + QLatin1Char('/') + name() + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock->tryLock(0);
}

bool CSingleInstance::notifyRunning()
{
    QLocalSocket socket;
    socket.connectToServer(name() + QStringLiteral("Message"));
    if (!socket.waitForConnected(2000))
        return false;
    socket.write("1");
    socket.flush();
    socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    return true;
}

QLocalServer* CSingleInstance::listen(QObject* parent, const std::function<void()>& onActivate)
{
    auto* server = new QLocalServer(parent);
    const QString serverName = name() + QStringLiteral("Message");
    QLocalServer::removeServer(serverName); // a server file left by a crashed instance
    if (!server->listen(serverName)) {
        CLogger::displayMessage(QStringLiteral("Activation server not started: %1").arg(server->errorString()),
                                QStringLiteral("LOG_INFO"));
        return server;
    }
    QObject::connect(server, &QLocalServer::newConnection, parent, [server, onActivate] {
        while (QLocalSocket* client = server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [client, onActivate] {
                // Only the request "1" activates, as the broadcast's lParam did.
                if (client->readAll().contains('1'))
                    onActivate();
            });
        }
    });
    return server;
}
