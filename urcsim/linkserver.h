#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class UrcSimCore;

// The remote's end of the device link (hxlink/wireprotocol.h): serves the
// seven operations and the control commands of `urc-sim ctl` to clients of
// the same user, on the event loop of the thread that owns it. A capture
// request waits for its capture without holding up that loop.
class LinkServer : public QObject
{
    Q_OBJECT

public:
    explicit LinkServer(UrcSimCore &core, QObject *parent = nullptr);
    ~LinkServer() override;

    // Listens on the socket path, or on this user's default one when it is
    // empty. A stale socket left by an ended remote is replaced; a path held
    // by a running remote, or by something that is not a socket, is refused.
    bool listen(const QString &path, QString *error);
    // Stops listening and removes the socket.
    void close();
    QString socketPath() const;

private:
    void acceptConnections();
    void serve(QLocalSocket *socket);
    void finishCollect(QLocalSocket *socket, int bufferSize);
    // Runs one request; false when the reply comes later.
    bool handle(QLocalSocket *socket, const QByteArray &line);

    UrcSimCore &m_core;
    QLocalServer *m_server;
    QString m_path;
};
