#include "linkserver.h"

#include "controlcommands.h"
#include "socketpath.h"
#include "urcsimlog.h"
#include "urcsimtexts.h"
#include "virtualremote.h"
#include "wireprotocol.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <tuple>
#include <unistd.h>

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

// How long accepting rests when it failed for want of something that only
// time gives back.
constexpr std::chrono::milliseconds kAcceptPause{100};

// The process's open descriptors and its limit of them; nothing when either
// cannot be told (or there is no limit).
std::optional<std::pair<int, int>> descriptorUse()
{
    rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    const int most = int(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
    DIR *folder = ::opendir("/proc/self/fd");
    if (!folder)
        return errno == EMFILE ? std::optional(std::pair(most, most)) : std::nullopt;
    int open = -1; // the folder's own descriptor is not counted
    while (const dirent *entry = ::readdir(folder))
        open += entry->d_name[0] != '.';
    ::closedir(folder);
    return std::pair(open, most);
}

} // namespace

LinkServer::LinkServer(VirtualRemote &core, QObject *parent, std::chrono::milliseconds collectWait,
                       LinkClientLimits limits)
    : QObject(parent)
    , m_core(core)
    , m_collectWait(collectWait)
    , m_limits(limits)
    , m_acceptPause(new QTimer(this))
    , m_silenceCheck(new QTimer(this))
{
    m_acceptPause->setSingleShot(true);
    m_acceptPause->setInterval(kAcceptPause);
    connect(m_acceptPause, &QTimer::timeout, this, [this] {
        if (m_accepting)
            m_accepting->setEnabled(true);
    });
    // A silent client is dropped between one and one and a quarter times
    // the limit after it was last heard.
    m_silenceCheck->setInterval(std::max(m_limits.silence / 4, std::chrono::milliseconds(10)));
    connect(m_silenceCheck, &QTimer::timeout, this, &LinkServer::dropSilent);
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
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    constexpr int kLongest = int(sizeof address.sun_path) - 1;
    if (name.size() > kLongest) {
        *error = urcsimtext::socketPathTooLong(path, kLongest, name.size());
        return false;
    }
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));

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
    // The socket file takes the socket's mode at bind: this user's alone.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    bool bound = false;
    if (fd < 0 || ::fchmod(fd, S_IRWXU) != 0
        || !(bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        || ::listen(fd, SOMAXCONN) != 0) {
        *error = urcsimtext::cannotListen(path, QString::fromLocal8Bit(std::strerror(errno)));
        if (bound)
            QFile::remove(path);
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_listener = fd;
    m_accepting = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(m_accepting, &QSocketNotifier::activated, this, &LinkServer::acceptConnections);
    m_silenceCheck->start();
    m_path = path;
    qCDebug(lcUrcsimLink, "listening on %s", qUtf8Printable(path));
    return true;
}

void LinkServer::close()
{
    if (m_listener < 0)
        return;
    delete m_accepting;
    m_accepting = nullptr;
    m_acceptPause->stop();
    m_silenceCheck->stop();
    ::close(m_listener);
    m_listener = -1;
    QFile::remove(m_path);
}

QString LinkServer::socketPath() const
{
    return m_path;
}

// Accepted here rather than by QLocalServer, which stops listening for good
// (and removes the socket file) the first time accepting fails.
void LinkServer::acceptConnections()
{
    while (m_listener >= 0) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            admit(fd);
            continue;
        }
        const int why = errno;
        if (why == EINTR || why == ECONNABORTED || why == EPROTO)
            continue;
        if (why == EAGAIN || why == EWOULDBLOCK)
            return;
        qCWarning(lcUrcsimLink, "cannot accept a client: %s", std::strerror(why));
        // Out of descriptors: a client makes room for the next. Anything else
        // passes with time, while the new client waits in the backlog.
        if (why == EMFILE && dropIdlest())
            continue;
        m_accepting->setEnabled(false);
        m_acceptPause->start();
        return;
    }
}

void LinkServer::admit(int fd)
{
    if (!wire::peerIsSameUser(fd)) {
        qCWarning(lcUrcsimLink, "client refused: another user");
        ::close(fd);
        return;
    }
    for (const int room = clientRoom(); int(m_clients.size()) >= room;) {
        if (!dropIdlest())
            break;
    }
    auto *socket = new QLocalSocket(this);
    if (!socket->setSocketDescriptor(fd)) {
        qCWarning(lcUrcsimLink, "client refused: %s", qUtf8Printable(socket->errorString()));
        ::close(fd);
        delete socket;
        return;
    }
    // Qt reads no more from the socket while this much waits unread, so
    // a client that is not being served fills its socket and blocks.
    socket->setReadBufferSize(kReadChunk);
    qCDebug(lcUrcsimLink, "client %p: connected", static_cast<void *>(socket));
    m_clients[socket].heard = std::chrono::steady_clock::now();
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this, socket] {
        qCDebug(lcUrcsimLink, "client %p: gone", static_cast<void *>(socket));
        m_clients.erase(socket);
    });
    auto heard = [this, socket] {
        if (const auto found = m_clients.find(socket); found != m_clients.end())
            found->second.heard = std::chrono::steady_clock::now();
        serve(socket);
    };
    connect(socket, &QLocalSocket::readyRead, this, heard);
    connect(socket, &QLocalSocket::bytesWritten, this, heard);
    serve(socket);
}

// With a new client's descriptor open: the limit, less the descriptors that
// are not clients', less the spare ones.
int LinkServer::clientRoom() const
{
    int room = m_limits.maxClients;
    if (const auto use = descriptorUse()) {
        const int others = use->first - int(m_clients.size()) - 1;
        room = std::min(room, use->second - others - kSpareDescriptors);
    }
    return std::max(room, 2); // the device link's client and one more, come what may
}

bool LinkServer::dropIdlest()
{
    const auto order = [](const Client &c) { return std::tuple(!c.dropping, c.deviceLink, c.heard); };
    const auto idlest = std::min_element(m_clients.begin(), m_clients.end(), [&](const auto &a, const auto &b) {
        return order(a.second) < order(b.second);
    });
    if (idlest == m_clients.end())
        return false;
    qCWarning(lcUrcsimLink, "client %p: dropped to make room for another", static_cast<void *>(idlest->first));
    cut(idlest->first);
    return true;
}

void LinkServer::dropSilent()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<QLocalSocket *> silent;
    for (const auto &[socket, client] : m_clients) {
        if (!client.collecting && !client.dropping && now - client.heard >= m_limits.silence)
            silent.push_back(socket);
    }
    for (QLocalSocket *socket : silent) {
        qCDebug(lcUrcsimLink, "client %p: dropped, silent too long", static_cast<void *>(socket));
        cut(socket);
    }
}

void LinkServer::cut(QLocalSocket *socket)
{
    m_clients.erase(socket);
    socket->abort(); // its descriptor is free now
    socket->deleteLater();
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
        client.deviceLink = client.deviceLink || std::get<LinkRequest>(request).op != LinkRequest::Op::Control;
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

LinkServerThread::LinkServerThread(VirtualRemote &core, std::chrono::milliseconds collectWait, LinkClientLimits limits)
    : m_core(core)
    , m_collectWait(collectWait)
    , m_limits(limits)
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
        m_server = new LinkServer(m_core, nullptr, m_collectWait, m_limits);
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
