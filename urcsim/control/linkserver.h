#pragma once

#include "linkrequest.h"
#include "virtualremote.h"

#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <map>

class QLocalSocket;
class QSocketNotifier;
class QTimer;

// How many clients a LinkServer serves at once, and how long one may stay
// silent.
struct LinkClientLimits
{
    int maxClients = 100;
    std::chrono::milliseconds silence = std::chrono::minutes(1);
};

// The remote's end of the device link (hxlink/wireprotocol.h): serves the
// seven operations and the control commands of `urc-sim ctl` to clients of
// the same user, on the event loop of the thread that owns it.
//
// Every client is served in turns of a few requests, so that one busy client
// cannot starve the others. While a client's unsent replies exceed
// kMaxUnsentBytes its requests are not read at all: its requests then back
// up into the socket and the client's own writes block. A capture request
// with no capture yet waits up to `collectWait` without holding up the loop,
// and is answered as soon as a capture arrives. A malformed or
// over-long request is answered with the reason and the client is dropped.
//
// Clients are few by design (keytutor, irtool, a ctl command at a time), so
// their number is bounded: by LinkClientLimits::maxClients, and by the process's
// descriptor limit less kSpareDescriptors kept for the image's saves and the
// front panel. A client past the bound makes room by dropping the client
// heard from longest ago, one that has only sent control commands (or
// nothing) before one of the device link; a client silent for
// LinkClientLimits::silence is dropped too (libhxlink connects again at its next
// call). When accepting fails all the same (no descriptor left), the client
// heard from longest ago is dropped, or accepting pauses a moment: the
// server never stops listening.
class LinkServer : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 kMaxUnsentBytes = 256 * 1024;
    static constexpr int kRequestsPerTurn = 8;
    static constexpr int kSpareDescriptors = 16;

    explicit LinkServer(VirtualRemote &core, QObject *parent = nullptr,
                        std::chrono::milliseconds collectWait = VirtualRemote::kCollectWait,
                        LinkClientLimits limits = {});
    ~LinkServer() override;

    // Listens on the socket path, or on this user's default one when it is
    // empty. A stale socket left by an ended remote is replaced; a path held
    // by a running remote, or by something that is not a socket, is refused,
    // as is one longer than a socket's address holds. Only this user may
    // connect.
    bool listen(const QString &path, QString *error);
    // Stops listening and removes the socket.
    void close();
    QString socketPath() const;

private:
    struct Client
    {
        RequestFramer framer;
        bool collecting = false;       // a capture request waits for its reply
        int collectSize = 0;           // its buffer size
        QTimer *collectWait = nullptr; // ends its wait; a child of the socket
        bool turnQueued = false;
        bool dropping = false;
        bool deviceLink = false;                     // has sent an operation of the device link
        std::chrono::steady_clock::time_point heard; // its last request, or its reading of a reply
    };

    void acceptConnections();
    void admit(int fd);
    // How many clients may be connected at once now.
    int clientRoom() const;
    // Drops the client heard from longest ago, control clients first; false
    // when there is none.
    bool dropIdlest();
    void dropSilent();
    // Closes a client's connection at once, without a word.
    void cut(QLocalSocket *socket);
    void serve(QLocalSocket *socket);
    void queueTurn(QLocalSocket *socket, Client &client);
    void drop(QLocalSocket *socket, Client &client, const QByteArray &reason);
    void waitForCapture(QLocalSocket *socket, int bufferSize);
    // Answers the capture requests that wait, while there is a capture.
    void captureArrived();
    void finishCollect(QLocalSocket *socket);
    // Runs one request; false when its reply comes later.
    bool handle(QLocalSocket *socket, const LinkRequest &request);

    VirtualRemote &m_core;
    const std::chrono::milliseconds m_collectWait;
    const LinkClientLimits m_limits;
    int m_listener = -1;
    QSocketNotifier *m_accepting = nullptr;
    QTimer *m_acceptPause;
    QTimer *m_silenceCheck;
    QString m_path;
    std::map<QLocalSocket *, Client> m_clients;
};

// A LinkServer on a thread of its own, so that nothing the program's main
// thread does (a modal dialog of the front panel, a slow repaint) holds up
// the remote's answers. The remote's core is safe to use from any thread.
class LinkServerThread
{
public:
    explicit LinkServerThread(VirtualRemote &core, std::chrono::milliseconds collectWait = VirtualRemote::kCollectWait,
                              LinkClientLimits limits = {});
    ~LinkServerThread();
    LinkServerThread(const LinkServerThread &) = delete;
    LinkServerThread &operator=(const LinkServerThread &) = delete;

    // Starts the thread and listens there (LinkServer::listen).
    bool listen(const QString &path, QString *error);
    QString socketPath() const;
    // Stops listening, removes the socket and ends the thread.
    void close();

private:
    VirtualRemote &m_core;
    const std::chrono::milliseconds m_collectWait;
    const LinkClientLimits m_limits;
    QThread m_thread;
    LinkServer *m_server = nullptr;
    QString m_path;
};
