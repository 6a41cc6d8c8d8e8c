/*
 * Plays the service side of a sensor over TCP so that tests can provoke good and bad answers.
 * Incoming bytes are cut into frames per connection, recorded, and answered from a per-service
 * queue of scripted actions, or from a default table once that queue is empty; the action's fault
 * decides how its bytes are written. The client containers are used without a lock and belong to
 * the role's thread, while m_mutex guards the scripts, records, ports and counters that other
 * threads use. start() must succeed before clients can connect; stop() drops the connections but
 * keeps recorded requests and scripts.
 */
#include "CServiceRole.h"

#include <CTarrow.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <cstdio>

EmuFault EmuFault::split(int pieces, int pauseMs)
{
    EmuFault f;
    f.kind = Split;
    f.pieces = pieces;
    f.pauseMs = pauseMs;
    return f;
}

EmuFault EmuFault::wrongLength(qint64 length)
{
    EmuFault f;
    f.kind = WrongLength;
    f.length = length;
    return f;
}

EmuFault EmuFault::stall(int keepBytes)
{
    EmuFault f;
    f.kind = Stall;
    f.keepBytes = keepBytes;
    return f;
}

EmuFault EmuFault::close(int keepBytes)
{
    EmuFault f;
    f.kind = Close;
    f.keepBytes = keepBytes;
    return f;
}

EmuAction EmuAction::reply(uchar serviceId, quint16 status, const QByteArray& data, Port port)
{
    EmuAction a;
    a.port = port;
    a.bytes = CServiceFrame::reply(serviceId, status, data);
    return a;
}

// The empty bytes are what answer() takes as no answer. Queued as a script entry it is still used
// up, so it hides the default reply for exactly one request.
EmuAction EmuAction::silent()
{
    return EmuAction();
}

EmuAction EmuAction::frames(const QByteArray& frames, Port port)
{
    EmuAction a;
    a.port = port;
    a.bytes = frames;
    return a;
}

// The added bytes fall under the same fault as the first frame: a split may cut across the frame
// boundary, and a wrong length changes only the first frame.
EmuAction& EmuAction::then(const QByteArray& frames)
{
    bytes.append(frames);
    return *this;
}

EmuAction& EmuAction::withFault(const EmuFault& f)
{
    fault = f;
    return *this;
}

QByteArray CServiceRole::defaultIdentity()
{
    // The size is given because the text holds NUL bytes: 10 + 1 + 7 + 1 = 19. The literal is in
    // two parts so that the first NUL and the digit after it are not read as one octal escape.
    return QByteArray("EMU-SENSOR\0" "1.0.0.0\0", 19);
}

CServiceRole::CServiceRole(quint16 requestPort, quint16 streamPort, bool listenStream)
    : m_wantedRequestPort(requestPort)
    , m_wantedStreamPort(streamPort)
    , m_listenStream(listenStream)
{
    // what a sensor answers when nothing is scripted
    const QByteArray params(64, '\x11');
    for (uchar id : {SERVICE_ID_SWITCH_TO_RUN, SERVICE_ID_SWITCH_TO_CONFIG, SERVICE_ID_AUTO_SHUTTER,
                     SERVICE_ID_UPLOAD_PARAM_IMAGE_ACQ, SERVICE_ID_UPLOAD_PARAM_ALL, SERVICE_ID_CHANGE_JOB,
                     SERVICE_ID_UPLOAD_PARAM_IO})
        m_defaults.insert(id, EmuAction::reply(id));
    m_defaults.insert(SERVICE_ID_DOWNLOAD_PARAM_ALL, EmuAction::reply(SERVICE_ID_DOWNLOAD_PARAM_ALL, 0, params));
    m_defaults.insert(SERVICE_ID_DOWNLOAD_IDENTITY,
                      EmuAction::reply(SERVICE_ID_DOWNLOAD_IDENTITY, 0, defaultIdentity()));
    // an 8 x 8 grey image: rows, columns, channels, then the pixels
    QByteArray image;
    CTarrow::intTo4Byte(8, image, 0);
    CTarrow::intTo4Byte(8, image, 4);
    CTarrow::intTo4Byte(1, image, 8);
    // 8 * 8 * 1 = 64 pixel bytes; this count has to change together with the dimensions above.
    image.append(QByteArray(64, '\x80'));
    m_defaults.insert(SERVICE_ID_ACQ_IMAGE, EmuAction::reply(SERVICE_ID_ACQ_IMAGE, 0, image));
    m_defaults.insert(SERVICE_ID_DOWNLOAD_RECORDER_IMAGE,
                      EmuAction::reply(SERVICE_ID_DOWNLOAD_RECORDER_IMAGE, 0, image, EmuAction::StreamPort));
    m_defaults.insert(SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS,
                      EmuAction::reply(SERVICE_ID_DOWNLOAD_RESULT_NUMERIC_STATS, 0, QByteArray(16, '\0'),
                                       EmuAction::StreamPort));
    // Key and frame id differ here: a start request is answered by an archive data frame on the
    // stream port, and nothing is written on the request port.
    m_defaults.insert(SERVICE_ID_START_ARCHIVING,
                      EmuAction::reply(SERVICE_ID_ARCHIVE_DATA, 0, QByteArray(32, '\x22'), EmuAction::StreamPort));
    // login accepted: a count byte, then that many bytes
    m_defaults.insert(SERVICE_ID_AUTHENTICATION, EmuAction::reply(SERVICE_ID_AUTHENTICATION, 0, QByteArray("\x02OK", 3)));
    // four bytes after the status, then the file
    m_defaults.insert(SERVICE_ID_FLEXIBLE_CONFIG_FILE,
                      EmuAction::reply(SERVICE_ID_FLEXIBLE_CONFIG_FILE, 0,
                                       QByteArray(4, '\0') + QByteArray("<FlexibleConfig/>")));
}

CServiceRole::~CServiceRole()
{
    stop();
}

// On failure the servers created so far stay until stop() removes them, and the published ports
// keep their former values, 0 before a first successful start.
bool CServiceRole::start(const QHostAddress& address)
{
    m_requestServer = new QTcpServer(this);
    connect(m_requestServer, &QTcpServer::newConnection, this, &CServiceRole::onRequestConnection);
    if (!m_requestServer->listen(address, m_wantedRequestPort))
        return false;
    quint16 streamPort = 0;
    if (m_listenStream) {
        m_streamServer = new QTcpServer(this);
        connect(m_streamServer, &QTcpServer::newConnection, this, &CServiceRole::onStreamConnection);
        if (!m_streamServer->listen(address, m_wantedStreamPort))
            return false;
        streamPort = m_streamServer->serverPort();
    }
    // serverPort() gives the real number when port 0 was asked for; the stream port is published
    // as 0 when there is no stream listener.
    QMutexLocker lock(&m_mutex);
    m_requestPort = m_requestServer->serverPort();
    m_streamPort = streamPort;
    return true;
}

void CServiceRole::stop()
{
    for (auto& client : m_requestClients) {
        // The signals are detached first: abort() emits disconnected, and its handler would erase
        // the entry from the map this loop is walking.
        client.first->disconnect(this);
        client.first->abort();
        client.first->deleteLater();
    }
    m_requestClients.clear();
    for (QTcpSocket* s : qAsConst(m_streamClients)) {
        s->disconnect(this);
        s->abort();
        s->deleteLater();
    }
    m_streamClients.clear();
    m_burstLeft.clear();
    // The sockets are children of their server and go with it; a split piece still waiting on its
    // timer then finds a null QPointer.
    delete m_requestServer;
    m_requestServer = nullptr;
    delete m_streamServer;
    m_streamServer = nullptr;
    QMutexLocker lock(&m_mutex);
    // The handlers that count down were detached above, so the counters are reset by hand.
    m_requestConnections = m_streamConnections = 0;
    m_requestAccepted = m_streamAccepted = 0;
}

quint16 CServiceRole::requestPort() const
{
    QMutexLocker lock(&m_mutex);
    return m_requestPort;
}

quint16 CServiceRole::streamPort() const
{
    QMutexLocker lock(&m_mutex);
    return m_streamPort;
}

void CServiceRole::queueReply(uchar serviceId, const EmuAction& action)
{
    QMutexLocker lock(&m_mutex);
    m_scripted[serviceId].append(action);
}

void CServiceRole::setDefaultReply(uchar serviceId, const EmuAction& action)
{
    QMutexLocker lock(&m_mutex);
    m_defaults.insert(serviceId, action);
}

QList<EmuRequest> CServiceRole::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int CServiceRole::requestCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests.size();
}

void CServiceRole::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

// `count` is the total since the last clearRequests(), not since this call. It is checked before
// the deadline, so a time-out of 0 succeeds when enough requests are already there.
bool CServiceRole::waitForRequests(int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (requestCount() < count) {
        if (deadline.hasExpired())
            return false;
        // Serves the sockets if the role lives on the calling thread; the short sleep leaves time
        // to the role's thread if it does not.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

int CServiceRole::connectionCount(EmuAction::Port port) const
{
    QMutexLocker lock(&m_mutex);
    return port == EmuAction::RequestPort ? m_requestConnections : m_streamConnections;
}

int CServiceRole::acceptedCount(EmuAction::Port port) const
{
    QMutexLocker lock(&m_mutex);
    return port == EmuAction::RequestPort ? m_requestAccepted : m_streamAccepted;
}

// Looks at the connections open at each poll, so one that opens and closes between two polls is
// missed; acceptedCount() still shows it.
bool CServiceRole::waitForConnections(EmuAction::Port port, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (connectionCount(port) < count) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

void CServiceRole::send(EmuAction::Port port, const QByteArray& bytes, const EmuFault& fault)
{
    // The lambda holds its own copies of the arguments. clients() returns a copy too, so a
    // disconnect handler that removes a socket during the loop does not disturb it.
    runOnRoleThread([=] {
        for (QTcpSocket* s : clients(port))
            write(s, bytes, fault);
    });
}

void CServiceRole::pushStream(uchar serviceId, quint16 status, const QByteArray& data, const EmuFault& fault)
{
    send(EmuAction::StreamPort, CServiceFrame::reply(serviceId, status, data), fault);
}

void CServiceRole::closeConnections()
{
    runOnRoleThread([this] {
        // Lets queued bytes go out before closing, unlike the abort() in stop().
        for (QTcpSocket* s : clients(EmuAction::RequestPort))
            s->disconnectFromHost();
        for (QTcpSocket* s : clients(EmuAction::StreamPort))
            s->disconnectFromHost();
    });
}

// The count is read when a stream connection is accepted, the frame at each refill: existing
// connections keep their remaining count but go on with the new frame.
void CServiceRole::setStreamBurst(const QByteArray& frame, int count)
{
    QMutexLocker lock(&m_mutex);
    m_burstFrame = frame;
    m_burstCount = count;
}

QList<QTcpSocket*> CServiceRole::clients(EmuAction::Port port) const
{
    if (port == EmuAction::StreamPort)
        return m_streamClients;
    QList<QTcpSocket*> list;
    for (const auto& client : m_requestClients)
        list.append(client.first);
    return list;
}

void CServiceRole::onRequestConnection()
{
    while (QTcpSocket* socket = m_requestServer->nextPendingConnection()) {
        // requests without payload are 6 bytes long
        m_requestClients[socket] = std::make_unique<CFrameReader>(CServiceFrame::RequestHeaderSize);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onRequestData(socket); });
        // Erasing the entry also destroys the socket's frame reader, which onRequestData() has to
        // allow for. The socket is deleted later because this runs inside its own signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_requestClients.erase(socket);
            socket->deleteLater();
            QMutexLocker lock(&m_mutex);
            --m_requestConnections;
        });
        QMutexLocker lock(&m_mutex);
        ++m_requestConnections;
        ++m_requestAccepted;
    }
}

void CServiceRole::onStreamConnection()
{
    while (QTcpSocket* socket = m_streamServer->nextPendingConnection()) {
        m_streamClients.append(socket);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_streamClients.removeAll(socket);
            m_burstLeft.remove(socket);
            socket->deleteLater();
            QMutexLocker lock(&m_mutex);
            --m_streamConnections;
        });
        // Copied out so that the lock is released before feedBurst(), which takes the same
        // non-recursive mutex.
        int burst;
        {
            QMutexLocker lock(&m_mutex);
            ++m_streamConnections;
            ++m_streamAccepted;
            burst = m_burstCount;
        }
        if (burst > 0) {
            m_burstLeft.insert(socket, burst);
            connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { feedBurst(socket); });
            // bytesWritten only follows a write, so this first call sets the chain of refills
            // going.
            feedBurst(socket);
        }
    }
}

// With a 100-byte frame and 3 left, the first call writes one frame and stops at 100 queued bytes;
// once fewer than 100 remain, bytesWritten brings the next. An empty frame is never written, as 0
// < 0 fails.
void CServiceRole::feedBurst(QTcpSocket* socket)
{
    QByteArray frame;
    {
        QMutexLocker lock(&m_mutex);
        frame = m_burstFrame;
    }
    auto it = m_burstLeft.find(socket);
    // keep about one frame queued, so neither side buffers the whole burst
    while (it != m_burstLeft.end() && it.value() > 0 && socket->bytesToWrite() < frame.size()) {
        socket->write(frame);
        --it.value();
    }
}

void CServiceRole::onRequestData(QTcpSocket* socket)
{
    auto found = m_requestClients.find(socket);
    if (found == m_requestClients.end())
        return;
    CFrameReader& reader = *found->second;
    // One readyRead may carry several requests, so frames are taken until the reader needs more
    // bytes.
    for (;;) {
        const CFrameReader::Result r = reader.readFrom(socket);
        if (r == CFrameReader::BadLength) {
            if (m_verbose)
                std::fprintf(stderr, "request with invalid length %lld refused\n", static_cast<long long>(reader.badLength()));
            // Aborting runs the disconnected handler, which destroys the reader; it must not be
            // used after this.
            socket->abort();
            return;
        }
        if (r == CFrameReader::NeedMore)
            return;
        EmuRequest request;
        request.port = m_requestServer ? m_requestServer->serverPort() : 0;
        request.frame = reader.takeFrame();
        if (m_verbose) // the payload stays out of the log: a login carries a credential
            std::fprintf(stderr, "request service %u kind %u length %d\n", request.serviceId(), request.kind(),
                         request.frame.size());
        {
            // Recorded before the answer is written, so a client that has its reply can rely on
            // the request being listed.
            QMutexLocker lock(&m_mutex);
            m_requests.append(request);
        }
        answer(socket, request);
        // A Close fault may have disconnected the socket and destroyed `reader` inside answer(),
        // so the entry is looked up again before the next round.
        if (m_requestClients.find(socket) == m_requestClients.end())
            return;
    }
}

void CServiceRole::answer(QTcpSocket* socket, const EmuRequest& request)
{
    EmuAction action;
    {
        QMutexLocker lock(&m_mutex);
        auto scripted = m_scripted.find(request.serviceId());
        if (scripted != m_scripted.end() && !scripted->isEmpty())
            action = scripted->takeFirst();
        else
            action = m_defaults.value(request.serviceId());
    }
    // This also skips the fault. To close without answering, script an action that has bytes
    // together with close(0).
    if (action.bytes.isEmpty())
        return;
    if (action.port == EmuAction::RequestPort) {
        write(socket, action.bytes, action.fault);
    } else {
        // A stream answer is not tied to the requester: each stream client gets it, and with none
        // connected it is lost although the script entry is used up.
        for (QTcpSocket* s : qAsConst(m_streamClients))
            write(s, action.bytes, action.fault);
    }
}

void CServiceRole::write(QTcpSocket* socket, const QByteArray& bytes, const EmuFault& fault)
{
    switch (fault.kind) {
    case EmuFault::None:
        socket->write(bytes);
        break;
    case EmuFault::WrongLength: {
        QByteArray wrong = bytes;
        // Only the four length bytes at the front change; the rest of the frame keeps its real
        // size, so the two disagree.
        CTarrow::intTo4Byte(int(fault.length), wrong, 0);
        socket->write(wrong);
        break;
    }
    case EmuFault::Stall:
        // The connection stays open, which leaves the client waiting for the remainder.
        socket->write(bytes.left(fault.keepBytes));
        break;
    case EmuFault::Close:
        socket->write(bytes.left(fault.keepBytes));
        socket->disconnectFromHost();
        break;
    case EmuFault::Split: {
        const int pieces = qMax(1, fault.pieces);
        // Rounded up so that no byte is left over: 10 bytes in 3 pieces give a step of 4 and
        // pieces of 4, 4 and 2. With more pieces than needed the last ones are empty.
        const int step = (bytes.size() + pieces - 1) / pieces;
        // The socket may be deleted before a later piece is due; the guard then turns null and the
        // piece is dropped.
        QPointer<QTcpSocket> guard(socket);
        for (int i = 0; i < pieces; ++i) {
            const QByteArray piece = bytes.mid(i * step, step);
            if (i == 0) {
                socket->write(piece);
                socket->flush();
                continue;
            }
            // Counted when scheduled, so pendingPieces() is right as soon as this returns. With 3
            // pieces and 50 ms, two are pending, due after 50 and 100 ms.
            ++m_pendingPieces;
            QTimer::singleShot(fault.pauseMs * i, this, [this, guard, piece] {
                if (guard) {
                    guard->write(piece);
                    guard->flush();
                }
                --m_pendingPieces;
            });
        }
        break;
    }
    }
    socket->flush();
}
