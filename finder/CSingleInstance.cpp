#include "CSingleInstance.h"

#include <CLogger.h>

#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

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
    // Released at exit: a lock file left behind names a process id that a later process may
    // get again, which then reads as a live first instance.
    static std::unique_ptr<QLockFile> lock;
    if (lock)
        return lock->isLocked();
    lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + name() + QStringLiteral(".lock"));
    lock->setStaleLockTime(0);
    return lock->tryLock(0);
}

bool CSingleInstance::notifyRunning()
{
    // The second start has no window: it hands the request over through the
    // event loop, within two seconds, and ends.
    QLocalSocket socket;
    QEventLoop loop;
    bool finished = false;
    bool delivered = false;
    const auto finish = [&] {
        finished = true;
        loop.quit();
    };
    QObject::connect(&socket, &QLocalSocket::connected, &loop, [&] { socket.write("1"); });
    QObject::connect(&socket, &QLocalSocket::bytesWritten, &loop, [&] {
        if (socket.bytesToWrite() > 0)
            return;
        delivered = true;
        socket.disconnectFromServer();
        finish();
    });
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, finish);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, finish);
    timer.start(2000);
    socket.connectToServer(name() + QStringLiteral("Message"));
    if (!finished)
        loop.exec();
    return delivered;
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
