#pragma once

#include "CEmulatorRole.h"

#include <CFrameReader.h>
#include <CServiceFrame.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>

#include <atomic>
#include <map>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A fault applied to one write of the emulator.
struct EmuFault
{
    enum Kind {
        None,
        Split,       // the bytes in `pieces` writes, `pauseMs` apart
        WrongLength, // the first frame's length field replaced by `length`
        Stall,       // only the first `keepBytes` bytes are written, the rest never
        Close        // the first `keepBytes` bytes, then the connection is closed
    };
    Kind kind = None;
    int pieces = 3;
    int pauseMs = 50;
    qint64 length = 0;
    int keepBytes = 0;

    static EmuFault split(int pieces, int pauseMs);
    static EmuFault wrongLength(qint64 length);
    static EmuFault stall(int keepBytes);
    static EmuFault close(int keepBytes = 0);
};

// What the emulator writes in answer to a request: any number of frames in one
// write (empty: no answer), on the request or the stream port, with a fault.
struct EmuAction
{
    enum Port { RequestPort, StreamPort };
    Port port = RequestPort;
    QByteArray bytes;
    EmuFault fault;

    static EmuAction reply(uchar serviceId, quint16 status = 0, const QByteArray& data = QByteArray(),
                           Port port = RequestPort);
    static EmuAction silent();
    static EmuAction frames(const QByteArray& frames, Port port = RequestPort);
    // Adds more frames to the same write.
    EmuAction& then(const QByteArray& frames);
    EmuAction& withFault(const EmuFault& f);
};

// One request as the emulator received it.
struct EmuRequest
{
    int port = 0; // the port number the client connected to
    QByteArray frame;

    uchar kind() const { return CServiceFrame::kind(frame); }
    uchar serviceId() const { return CServiceFrame::serviceId(frame); }
    QByteArray payload() const { return frame.mid(CServiceFrame::RequestHeaderSize); }
};

// The sensor's service ports: requests and replies on the request port, frames
// the sensor sends by itself on the stream port. Records every request; answers
// with scripted replies first, then with the service's default reply.
class CServiceRole : public CEmulatorRole
{
    Q_OBJECT

public:
    // Port 0 binds an ephemeral port; listenStream false leaves the stream port closed.
    explicit CServiceRole(quint16 requestPort = 0, quint16 streamPort = 0, bool listenStream = true);
    ~CServiceRole() override;

    QString name() const override { return QStringLiteral("service"); }
    bool start(const QHostAddress& address) override;
    void stop() override;

    quint16 requestPort() const;
    quint16 streamPort() const;

    // Scripted answers: used once each, in order, before the default.
    void queueReply(uchar serviceId, const EmuAction& action);
    void setDefaultReply(uchar serviceId, const EmuAction& action);

    QList<EmuRequest> requests() const;
    int requestCount() const;
    void clearRequests();
    // Processes the calling thread's events until `count` requests arrived.
    bool waitForRequests(int count, int timeoutMs);
    int connectionCount(EmuAction::Port port) const;
    // Connections accepted since the start, closed ones included: tells a
    // reconnect from the old connection that has not gone yet.
    int acceptedCount(EmuAction::Port port) const;
    bool waitForConnections(EmuAction::Port port, int count, int timeoutMs);

    // Writes bytes (one frame or several) to every client of the port.
    void send(EmuAction::Port port, const QByteArray& bytes, const EmuFault& fault = EmuFault());
    // One frame from the sensor on the stream port.
    void pushStream(uchar serviceId, quint16 status, const QByteArray& data, const EmuFault& fault = EmuFault());
    void closeConnections();
    // Pieces of split writes still waiting for their turn.
    int pendingPieces() const { return m_pendingPieces.load(); }

    // Every new stream connection receives `count` copies of `frame` back to back,
    // written as the socket drains (about one frame in flight).
    void setStreamBurst(const QByteArray& frame, int count);

    void setVerbose(bool verbose) { m_verbose = verbose; }

    static QByteArray defaultIdentity();

private:
    void onRequestConnection();
    void onStreamConnection();
    void onRequestData(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const EmuRequest& request);
    void write(QTcpSocket* socket, const QByteArray& bytes, const EmuFault& fault);
    void feedBurst(QTcpSocket* socket);
    QList<QTcpSocket*> clients(EmuAction::Port port) const;

    quint16 m_wantedRequestPort;
    quint16 m_wantedStreamPort;
    bool m_listenStream;
    bool m_verbose = false;
    std::atomic<int> m_pendingPieces{0};

    QTcpServer* m_requestServer = nullptr;
    QTcpServer* m_streamServer = nullptr;
    std::map<QTcpSocket*, std::unique_ptr<CFrameReader>> m_requestClients;
    QList<QTcpSocket*> m_streamClients;
    QHash<QTcpSocket*, int> m_burstLeft;

    mutable QMutex m_mutex; // guards what other threads read and script
    quint16 m_requestPort = 0;
    quint16 m_streamPort = 0;
    QList<EmuRequest> m_requests;
    QHash<uchar, QList<EmuAction>> m_scripted;
    QHash<uchar, EmuAction> m_defaults;
    int m_requestConnections = 0;
    int m_streamConnections = 0;
    int m_requestAccepted = 0;
    int m_streamAccepted = 0;
    QByteArray m_burstFrame;
    int m_burstCount = 0;
};
