#include "linkserver.h"

#include "controlcommands.h"
#include "socketpath.h"
#include "urcsimlog.h"
#include "urcsimtexts.h"
#include "virtualremote.h"
#include "wireprotocol.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>

namespace {

// What Qt reads from a client's socket ahead of serving it.
constexpr qint64 kReadChunk = 64 * 1024;

void reply(QLocalSocket *socket, bool ok, const QByteArray &body)
{
    if (!ok)
        qCDebug(lcUrcsimLink, "client %p: refused: %s", static_cast<void *>(socket), body.constData());
    socket->write(QByteArray::fromStdString(wire::statusLine(ok, std::size_t(body.size()))));
    socket->write(body);
}

// The reply text of a full-buffer reply: everything before the zero filler.
QByteArray text(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\0');
    return end < 0 ? buffer : buffer.left(end);
}

bool isSocketFile(const QString &path)
{
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

LinkServer::LinkServer(VirtualRemote &core, QObject *parent, std::chrono::milliseconds collectWait)
    : QObject(parent)
    , m_core(core)
    , m_collectWait(collectWait)
    , m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
    // Signals arrive on the front panel's thread or, by a control command,
    // on this one: either way the news is queued to this object's thread.
    m_core.setCaptureListener(
        this, [this] { QMetaObject::invokeMethod(this, &LinkServer::captureArrived, Qt::QueuedConnection); });
}

LinkServer::~LinkServer()
{
    // Posted news that has not been handled dies with this object.
    m_core.setCaptureListener(this, {});
    close();
}

bool LinkServer::listen(const QString &requested, QString *error)
{
    QString path = requested;
    if (path.isEmpty()) {
        std::string why;
        path = QString::fromStdString(wire::socketPath(true, &why));
        if (path.isEmpty()) {
            *error = QString::fromStdString(why);
            return false;
        }
    }
    path = QFileInfo(path).absoluteFilePath();

    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!isSocketFile(path)) {
            *error = urcsimtext::notASocket(path);
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(500)) {
            *error = urcsimtext::alreadyListening(path);
            return false;
        }
        QFile::remove(path); // left by a remote that ended without tidying up
        qCDebug(lcUrcsimLink, "removed a socket left behind: %s", qUtf8Printable(path));
    }
    if (!m_server->listen(path)) {
        *error = urcsimtext::cannotListen(path, m_server->errorString());
        return false;
    }
    m_path = path;
    qCDebug(lcUrcsimLink, "listening on %s", qUtf8Printable(path));
    return true;
}

void LinkServer::close()
{
    if (!m_server->isListening())
        return;
    m_server->close();
    QFile::remove(m_path);
}

QString LinkServer::socketPath() const
{
    return m_path;
}

void LinkServer::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!wire::peerIsSameUser(int(socket->socketDescriptor()))) {
            qCWarning(lcUrcsimLink, "client %p: refused, another user", static_cast<void *>(socket));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Qt reads no more from the socket while this much waits unread, so
        // a client that is not being served fills its socket and blocks.
        socket->setReadBufferSize(kReadChunk);
        qCDebug(lcUrcsimLink, "client %p: connected", static_cast<void *>(socket));
        m_clients.emplace(socket, Client());
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] {
            qCDebug(lcUrcsimLink, "client %p: gone", static_cast<void *>(socket));
            m_clients.erase(socket);
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        connect(socket, &QLocalSocket::bytesWritten, this, [this, socket] { serve(socket); });
        serve(socket);
    }
}

void LinkServer::serve(QLocalSocket *socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end())
        return;
    Client &client = found->second;
    for (int served = 0; !client.collecting && !client.dropping; ++served) {
        if (socket->bytesToWrite() > kMaxUnsentBytes)
            return; // again once the client has read (bytesWritten)
        if (served == kRequestsPerTurn) {
            queueTurn(socket, client);
            return;
        }
        std::optional<QByteArray> line = client.framer.next();
        if (!line && !client.framer.overLong()) {
            client.framer.append(socket->readAll());
            line = client.framer.next();
        }
        if (!line) {
            if (client.framer.overLong())
                drop(socket, client, urcsimtext::requestTooLong());
            return;
        }
        auto request = parseLinkRequest(*line);
        if (const auto *reason = std::get_if<QByteArray>(&request)) {
            drop(socket, client, *reason);
            return;
        }
        if (!handle(socket, std::get<LinkRequest>(request)))
            return; // a capture request waits
    }
}

void LinkServer::queueTurn(QLocalSocket *socket, Client &client)
{
    if (client.turnQueued)
        return;
    client.turnQueued = true;
    // Behind the other clients' waiting events: a turn each.
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
            const auto found = m_clients.find(socket);
            if (found == m_clients.end())
                return;
            found->second.turnQueued = false;
            serve(socket);
        },
        Qt::QueuedConnection);
}

void LinkServer::drop(QLocalSocket *socket, Client &client, const QByteArray &reason)
{
    qCWarning(lcUrcsimLink, "client %p: dropped: %s", static_cast<void *>(socket), reason.constData());
    client.dropping = true;
    reply(socket, false, reason);
    socket->disconnectFromServer(); // once the reply is out
}

void LinkServer::waitForCapture(QLocalSocket *socket, int size)
{
    Client &client = m_clients.at(socket);
    if (!client.collectWait) {
        // A child of the socket: a client gone while waiting takes it along.
        client.collectWait = new QTimer(socket);
        client.collectWait->setSingleShot(true);
        connect(client.collectWait, &QTimer::timeout, this, [this, socket] { finishCollect(socket); });
    }
    client.collecting = true;
    client.collectSize = size;
    client.collectWait->start(m_collectWait);
}

void LinkServer::captureArrived()
{
    std::vector<QLocalSocket *> waiting;
    for (const auto &[socket, client] : m_clients) {
        if (client.collecting && socket->state() == QLocalSocket::ConnectedState)
            waiting.push_back(socket);
    }
    // One capture answers one request; the others go on waiting.
    for (QLocalSocket *socket : waiting) {
        if (!m_core.hasCapture())
            return;
        finishCollect(socket);
    }
}

void LinkServer::finishCollect(QLocalSocket *socket)
{
    const auto found = m_clients.find(socket);
    if (found == m_clients.end() || !found->second.collecting)
        return;
    Client &client = found->second;
    client.collectWait->stop();
    client.collecting = false;
    // A client that has left leaves the capture for the next request.
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    const auto capture = m_core.collectNow(client.collectSize);
    reply(socket, bool(capture), capture ? text(*capture) : VirtualRemote::whyRefused());
    serve(socket);
}

bool LinkServer::handle(QLocalSocket *socket, const LinkRequest &r)
{
    auto answer = [socket](const std::optional<QByteArray> &result) {
        reply(socket, bool(result), result ? text(*result) : VirtualRemote::whyRefused());
    };
    auto done = [socket](bool ok) { reply(socket, ok, ok ? QByteArray() : VirtualRemote::whyRefused()); };

    switch (r.op) {
    case LinkRequest::Op::Link:
        reply(socket, true, m_core.link_state() ? "1" : "0");
        break;
    case LinkRequest::Op::Version:
        answer(m_core.ReadVersion(r.size));
        break;
    case LinkRequest::Op::Read:
        answer(m_core.readdatav20(r.size, r.count, r.high, r.low, r.mode));
        break;
    case LinkRequest::Op::Write:
        done(m_core.writedatav20(r.selector, r.high, r.low, r.data));
        break;
    case LinkRequest::Op::Info:
        answer(m_core.RBasicInfo(r.size));
        break;
    case LinkRequest::Op::Arm:
        done(m_core.SetCodeCarrierWave());
        break;
    case LinkRequest::Op::Collect:
        if (const auto capture = m_core.collectNow(r.size); capture || !m_core.plugged()) {
            answer(capture);
        } else {
            // Like an interrupt transfer: wait a little for a capture.
            waitForCapture(socket, r.size);
            return false;
        }
        break;
    case LinkRequest::Op::Control: {
        const ControlReply result = runControlCommand(m_core, r.args);
        qCDebug(lcUrcsimLink, "control %s: %s", qUtf8Printable(r.args.join(QLatin1Char(' '))),
                result.ok ? "done" : "refused");
        reply(socket, result.ok, result.text.toUtf8());
        break;
    }
    }
    return true;
}

LinkServerThread::LinkServerThread(VirtualRemote &core, std::chrono::milliseconds collectWait)
    : m_core(core)
    , m_collectWait(collectWait)
{
    m_thread.setObjectName(QStringLiteral("device link"));
}

LinkServerThread::~LinkServerThread()
{
    close();
}

bool LinkServerThread::listen(const QString &path, QString *error)
{
    if (!m_server) {
        m_server = new LinkServer(m_core, nullptr, m_collectWait);
        m_server->moveToThread(&m_thread);
        m_thread.start();
    }
    bool ok = false;
    QMetaObject::invokeMethod(
        m_server,
        [&] {
            ok = m_server->listen(path, error);
            m_path = m_server->socketPath();
        },
        Qt::BlockingQueuedConnection);
    return ok;
}

QString LinkServerThread::socketPath() const
{
    return m_path;
}

void LinkServerThread::close()
{
    if (!m_server)
        return;
    QMetaObject::invokeMethod(m_server, &LinkServer::close, Qt::BlockingQueuedConnection);
    // Deleted on its own thread, with its clients, as the thread ends.
    m_server->deleteLater();
    m_server = nullptr;
    m_thread.quit();
    m_thread.wait();
}
