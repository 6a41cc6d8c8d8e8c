/*
 * Answers each client's control conversation from a map of absolute paths to bytes. The handlers
 * set up in onNewConnection cut incoming bytes into lines and onCommand dispatches them; listings
 * and file contents travel over a separate data connection that openPassive offers and transfer
 * uses. A body without such a connection stays pending until the client opens one. m_mutex guards
 * the files, the command record and the bound port, whereas sessions and sockets are used without
 * it and belong to the role's thread.
 */
#include "CFtpRole.h"

#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

// State of one control connection, listed in m_sessions until the client disconnects or stop()
// runs. A body and its data connection can arrive in either order: `data` set means the client
// connected first, `sending` set means `pending` is waiting for it.
struct CFtpRole::Session
{
    QTcpSocket* control = nullptr;
    QString cwd = QStringLiteral("/");
    QTcpServer* passive = nullptr;
    QTcpSocket* data = nullptr;
    QByteArray pending;
    bool sending = false;
    QByteArray line;
};

CFtpRole::CFtpRole(quint16 port)
    : m_requestedPort(port)
{
}

CFtpRole::~CFtpRole()
{
    stop();
}

bool CFtpRole::start(const QHostAddress& address)
{
    m_address = address;
    m_server = listenLoopbackTcp(address, m_requestedPort);
    if (!m_server)
        return false;
    connect(m_server, &QTcpServer::newConnection, this, &CFtpRole::onNewConnection);
    QMutexLocker lock(&m_mutex);
    m_boundPort = m_server->serverPort();
    return true;
}

void CFtpRole::stop()
{
    for (Session* s : qAsConst(m_sessions)) {
        // Cut the signals before deleting: the disconnected handler would otherwise remove and
        // delete the same session again while this loop walks the list.
        disconnect(s->control, nullptr, this, nullptr);
        delete s->passive;
        delete s;
    }
    m_sessions.clear();
    closeServer(m_server, m_clients);
}

quint16 CFtpRole::port() const
{
    QMutexLocker lock(&m_mutex);
    return m_boundPort;
}

void CFtpRole::setFiles(const QMap<QString, QByteArray>& files)
{
    QMutexLocker lock(&m_mutex);
    m_files = files;
    // Emptied folders belong to the previous tree; kept, they would let CWD succeed on folders the
    // new one lacks.
    m_emptied.clear();
}

QMap<QString, QByteArray> CFtpRole::files() const
{
    QMutexLocker lock(&m_mutex);
    return m_files;
}

QStringList CFtpRole::commands() const
{
    QMutexLocker lock(&m_mutex);
    return m_commands;
}

void CFtpRole::onNewConnection()
{
    while (QTcpSocket* client = m_server->nextPendingConnection()) {
        trackClient(m_clients, client);
        auto* session = new Session;
        session->control = client;
        m_sessions << session;
        connect(client, &QTcpSocket::disconnected, this, [this, session] {
            m_sessions.removeAll(session);
            if (session->passive)
                session->passive->deleteLater();
            delete session;
        });
        connect(client, &QTcpSocket::readyRead, this, [this, session] {
            session->line += session->control->readAll();
            int end;
            // One read can hold several commands or half of one: complete lines run in order and
            // the remainder stays in `line`. trimmed() drops the CR before the newline.
            while ((end = session->line.indexOf('\n')) >= 0) {
                const QByteArray one = session->line.left(end).trimmed();
                session->line.remove(0, end + 1);
                onCommand(session, one);
            }
        });
        client->write("220 sensor file service\r\n");
    }
}

// Turns a client's path into an absolute key of the file map. With cwd "/jobs", "a.job" gives
// "/jobs/a.job" and "../b" gives "/b"; a leading slash ignores cwd. Skipping empty parts absorbs
// the doubled slash that cwd "/" produces.
QString CFtpRole::resolve(const Session* session, const QString& name) const
{
    QString path = name.startsWith(QLatin1Char('/')) ? name : session->cwd + QLatin1Char('/') + name;
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".."))
            parts.removeLast();
        else if (part != QLatin1String("."))
            parts << part;
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool CFtpRole::isFolder(const QString& path) const
{
    if (path == QLatin1String("/"))
        return true;
    QMutexLocker lock(&m_mutex);
    if (m_emptied.contains(path))
        return true;
    // Folders have no entry of their own: one exists while some file path starts with it. The
    // added slash keeps "/job" from matching "/jobs/1.job".
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        if (it.key().startsWith(path + QLatin1Char('/')))
            return true;
    return false;
}

QStringList CFtpRole::namesIn(const QString& folder) const
{
    const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
    QStringList names;
    QMutexLocker lock(&m_mutex);
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        if (!it.key().startsWith(prefix))
            continue;
        // With prefix "/jobs/", "/jobs/1.job" leaves "1.job" and is listed, while
        // "/jobs/old/2.job" leaves "old/2.job", whose slash marks a deeper level.
        const QString rest = it.key().mid(prefix.size());
        const QString name = rest.section(QLatin1Char('/'), 0, 0);
        if (!rest.contains(QLatin1Char('/')) && !names.contains(name))
            names << name; // files only: folders are not listed
    }
    return names;
}

void CFtpRole::openPassive(Session* session, bool extended)
{
    delete session->passive;
    session->passive = new QTcpServer(this);
    if (!session->passive->listen(m_address, 0)) {
        session->control->write("425 no data port\r\n");
        return;
    }
    connect(session->passive, &QTcpServer::newConnection, this, [this, session] {
        session->data = session->passive->nextPendingConnection();
        if (session->sending)
            transfer(session, session->pending);
    });
    const quint16 p = session->passive->serverPort();
    if (extended) {
        session->control->write(QStringLiteral("229 Entering Extended Passive Mode (|||%1|)\r\n").arg(p).toLatin1());
    } else {
        // PASV spells address and port as decimal bytes, high byte first: port 50000 becomes
        // 195,80, since 195 * 256 + 80 = 50000. EPSV carries the port alone.
        const quint32 a = m_address.toIPv4Address();
        session->control->write(QStringLiteral("227 Entering Passive Mode (%1,%2,%3,%4,%5,%6)\r\n")
                                    .arg(a >> 24)
                                    .arg((a >> 16) & 255)
                                    .arg((a >> 8) & 255)
                                    .arg(a & 255)
                                    .arg(p >> 8)
                                    .arg(p & 255)
                                    .toLatin1());
    }
}

void CFtpRole::transfer(Session* session, const QByteArray& payload)
{
    session->pending = payload;
    session->sending = true;
    if (!session->data)
        return; // sent once the client connects
    QTcpSocket* data = session->data;
    // One data connection serves one transfer; clearing both fields makes the next body wait for a
    // new connection.
    session->data = nullptr;
    session->sending = false;
    // 226 must follow the end of the data, so it hangs on the disconnect. The control client may
    // have left meanwhile and its session been deleted; the list check compares the pointer
    // without touching what it points to.
    connect(data, &QTcpSocket::disconnected, this, [this, session, data] {
        if (m_sessions.contains(session))
            session->control->write("226 Transfer complete\r\n");
        data->deleteLater();
    });
    data->write(payload);
    data->disconnectFromHost();
}

void CFtpRole::onCommand(Session* session, const QByteArray& line)
{
    const QString text = QString::fromLatin1(line);
    {
        // Released before the dispatch: isFolder, namesIn and the RETR and DELE branches lock the
        // same non-recursive mutex and would deadlock.
        QMutexLocker lock(&m_mutex);
        m_commands << text;
    }
    const QString verb = text.section(QLatin1Char(' '), 0, 0).toUpper();
    const QString argument = text.section(QLatin1Char(' '), 1);
    QTcpSocket* c = session->control;
    if (verb == QLatin1String("USER")) {
        c->write("331 password please\r\n");
    } else if (verb == QLatin1String("PASS")) {
        c->write("230 logged in\r\n");
    } else if (verb == QLatin1String("PWD")) {
        c->write(QStringLiteral("257 \"%1\"\r\n").arg(session->cwd).toLatin1());
    } else if (verb == QLatin1String("CWD") || verb == QLatin1String("CDUP")) {
        const QString target = resolve(session, verb == QLatin1String("CDUP") ? QStringLiteral("..") : argument);
        if (isFolder(target)) {
            session->cwd = target;
            c->write("250 ok\r\n");
        } else {
            c->write("550 no such folder\r\n");
        }
    } else if (verb == QLatin1String("TYPE") || verb == QLatin1String("NOOP")) {
        c->write("200 ok\r\n");
    } else if (verb == QLatin1String("EPSV") || verb == QLatin1String("PASV")) {
        openPassive(session, verb == QLatin1String("EPSV"));
    } else if (verb == QLatin1String("NLST") || verb == QLatin1String("LIST")) {
        const QString folder = argument.isEmpty() || argument.startsWith(QLatin1Char('-')) ? session->cwd
                                                                                            : resolve(session, argument);
        QByteArray listing;
        for (const QString& name : namesIn(folder))
            listing += name.toLatin1() + "\r\n";
        c->write("150 listing\r\n");
        transfer(session, listing);
    } else if (verb == QLatin1String("RETR") || verb == QLatin1String("SIZE")) {
        const QString path = resolve(session, argument);
        QByteArray bytes;
        // value() gives empty bytes for a missing path too; `found` tells that case from a file of
        // zero length.
        bool found = false;
        {
            QMutexLocker lock(&m_mutex);
            found = m_files.contains(path);
            bytes = m_files.value(path);
        }
        if (!found) {
            c->write("550 no such file\r\n");
        } else if (verb == QLatin1String("SIZE")) {
            c->write(QStringLiteral("213 %1\r\n").arg(bytes.size()).toLatin1());
        } else {
            c->write("150 sending\r\n");
            transfer(session, bytes);
        }
    } else if (verb == QLatin1String("DELE")) {
        const QString path = resolve(session, argument);
        bool removed = false;
        {
            QMutexLocker lock(&m_mutex);
            removed = m_files.remove(path) > 0;
            // "/jobs/1.job" yields "/jobs". A file directly under the root yields an empty string,
            // which needs no record because isFolder accepts "/" anyway.
            const QString folder = path.section(QLatin1Char('/'), 0, -2);
            if (removed && !folder.isEmpty())
                m_emptied.insert(folder);
        }
        c->write(removed ? "250 deleted\r\n" : "550 no such file\r\n");
    } else if (verb == QLatin1String("QUIT")) {
        c->write("221 bye\r\n");
        c->disconnectFromHost();
    } else {
        c->write("502 not implemented\r\n");
    }
}
