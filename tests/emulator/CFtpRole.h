#pragma once

#include "CEmulatorRole.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// The sensor's file service as the support scripts use it: a minimal FTP
// server (passive mode only) over an in-memory tree of files, e.g.
// "/jobs/1.job". It answers USER, PASS, PWD, CWD, CDUP, TYPE, EPSV, PASV, NLST,
// LIST, RETR, SIZE, DELE, NOOP and QUIT; every other command gets 502.
class CFtpRole : public CEmulatorRole
{
    Q_OBJECT

public:
    explicit CFtpRole(quint16 port = 0);
    ~CFtpRole() override;

    QString name() const override { return QStringLiteral("ftp"); }
    bool start(const QHostAddress& address) override;
    void stop() override;
    quint16 port() const;

    // Absolute paths ("/jobs/a.job") and their contents.
    void setFiles(const QMap<QString, QByteArray>& files);
    QMap<QString, QByteArray> files() const;
    // Every command line received, in order.
    QStringList commands() const;

private:
    struct Session;
    void onNewConnection();
    void onCommand(Session* session, const QByteArray& line);
    void openPassive(Session* session, bool extended);
    void transfer(Session* session, const QByteArray& payload);
    QString resolve(const Session* session, const QString& name) const;
    bool isFolder(const QString& path) const;
    QStringList namesIn(const QString& folder) const;

    quint16 m_requestedPort;
    QHostAddress m_address;
    QTcpServer* m_server = nullptr;
    QList<QTcpSocket*> m_clients;
    QList<Session*> m_sessions;
    mutable QMutex m_mutex;
    quint16 m_boundPort = 0;
    QMap<QString, QByteArray> m_files;
    // Folders whose last file was deleted: they stay, empty, as on the sensor.
    QSet<QString> m_emptied;
    QStringList m_commands;
};
