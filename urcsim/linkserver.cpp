/*
 * Serves the device link over a local socket. Each accepted connection from the same user is read
 * into newline-ended request lines; each line is split into words, dispatched to the core, and
 * answered with a status line followed by a body. Per-connection leftovers and a busy flag are
 * kept as dynamic properties on the socket. A capture request that must wait sets that flag, which
 * stops later lines from being served until finishCollect replies and calls serve again, so
 * replies keep the order of their requests. Listening replaces a stale socket file but refuses a
 * path held by a live server or by a non-socket.
 */
#include "linkserver.h"

#include "controlcommands.h"
#include "socketpath.h"
#include "urcsimcore.h"
#include "wireprotocol.h"
#include "urcsimtexts.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>

namespace {

// Per-connection state, kept on the socket.
constexpr const char *kBusy = "urcsim.busy";
// kPending holds the bytes after the last newline until the next read. kBusy is true while a
// delayed collect reply is still owed.
constexpr const char *kPending = "urcsim.pending";

// The status line carries the body's length, which tells the client where the body ends, so it
// must be written first.
void reply(QLocalSocket *socket, bool ok, const QByteArray &body)
{
    socket->write(QByteArray::fromStdString(wire::statusLine(ok, std::size_t(body.size()))));
    socket->write(body);
}

// The reply text of a full-buffer reply: everything before the zero filler.
QByteArray text(const QByteArray &buffer)
{
    // For example "abc\0\0" gives "abc"; a buffer with no zero byte is returned whole.
    const qsizetype end = buffer.indexOf('\0');
    return end < 0 ? buffer : buffer.left(end);
}

// A buffer size from the request; larger sizes than any reply needs are
// served as the largest, which changes no outcome.
std::optional<int> bufferSize(const QByteArray &word)
{
    // A missing word arrives as an empty array from words.value(), which fails to parse, so a
    // missing size gives nullopt just as zero or a negative size does. A size above kMaxReplyBytes
    // is clamped to it.
    bool ok = false;
    const qint64 size = word.toLongLong(&ok);
    if (!ok || size <= 0)
        return std::nullopt;
    return int(std::min<qint64>(size, qint64(wire::kMaxReplyBytes)));
}

bool isSocketFile(const QString &path)
{
    // lstat judges a symlink as itself, so a link pointing at a socket is not counted as a socket
    // file.
    struct stat st;
    return lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISSOCK(st.st_mode);
}

} // namespace

LinkServer::LinkServer(UrcSimCore &core, QObject *parent)
    : QObject(parent)
    , m_core(core)
    , m_server(new QLocalServer(this))
{
    // Restricts access to the socket file to the user who runs the remote.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &LinkServer::acceptConnections);
}

LinkServer::~LinkServer()
{
    close();
}

bool LinkServer::listen(const QString &requested, QString *error)
{
    QString path = requested;
    if (path.isEmpty()) {
        std::string why;
        // On failure the path comes back empty and `why` holds the reason.
        path = QString::fromStdString(wire::socketPath(true, &why));
        if (path.isEmpty()) {
            *error = QString::fromStdString(why);
            return false;
        }
    }
    // Made absolute so that close() removes the same file even if the working directory changes
    // later.
    path = QFileInfo(path).absoluteFilePath();

    // exists() follows links, so a dangling symlink is caught only by the isSymLink() test.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!isSocketFile(path)) {
            *error = urcsimtext::notASocket(path);
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(path);
        // A connection within 500 ms means a running server answers there; otherwise the file is
        // taken as stale and removed.
        if (probe.waitForConnected(500)) {
            *error = urcsimtext::alreadyListening(path);
            return false;
        }
        QFile::remove(path); // left by a remote that ended without tidying up
    }
    if (!m_server->listen(path)) {
        *error = urcsimtext::cannotListen(path, m_server->errorString());
        return false;
    }
    m_path = path;
    return true;
}

void LinkServer::close()
{
    // The file is removed only after a successful listen, so a failed listen or a second close()
    // leaves another remote's socket alone.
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
        // The peer is checked before any of its bytes are read; a foreign peer is dropped at once.
        if (!wire::peerIsSameUser(int(socket->socketDescriptor()))) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Deleting on disconnect also discards the pending and busy properties kept on the socket.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        // Serves at once any bytes that arrived before readyRead was connected.
        serve(socket);
    }
}

void LinkServer::serve(QLocalSocket *socket)
{
    // While busy, new bytes stay unread in the socket; finishCollect's call to serve picks them
    // up.
    if (socket->property(kBusy).toBool())
        return;
    QByteArray pending = socket->property(kPending).toByteArray() + socket->readAll();
    qsizetype end;
    while ((end = pending.indexOf('\n')) >= 0) {
        const QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        // handle returns false only for a delayed collect; the lines after it stay in `pending`
        // and wait.
        if (!handle(socket, line)) {
            socket->setProperty(kBusy, true);
            break;
        }
    }
    // Only the unterminated remainder counts, so a line longer than kMaxRequestBytes with no
    // newline drops the client.
    if (std::size_t(pending.size()) > wire::kMaxRequestBytes) {
        socket->abort(); // not a client of ours
        return;
    }
    // Kept even while busy, so complete lines queued behind a waiting collect are not lost.
    socket->setProperty(kPending, pending);
}

void LinkServer::finishCollect(QLocalSocket *socket, int size)
{
    // The last try after the wait: still no capture gives a failure reply with an empty body.
    const auto capture = m_core.collectNow(size);
    reply(socket, bool(capture), capture ? text(*capture) : QByteArray());
    socket->setProperty(kBusy, false);
    serve(socket);
}

bool LinkServer::handle(QLocalSocket *socket, const QByteArray &line)
{
    // Splitting on single spaces turns a doubled space into an empty word, which then fails the
    // word count or the number parse.
    const QList<QByteArray> words = line.split(' ');
    const QByteArray op = words.value(0);
    auto sized = [&](int index) { return bufferSize(words.value(index)); };
    auto answer = [socket](const std::optional<QByteArray> &r) { reply(socket, bool(r), r ? text(*r) : QByteArray()); };
    auto refuse = [socket](const char *why) { reply(socket, false, why); };

    // Every operation requires its exact word count; any mismatch falls through to the
    // malformed-request reply.
    if (op == wire::kLink.data() && words.size() == 1) {
        reply(socket, true, m_core.link_state() ? "1" : "0");
    } else if (op == wire::kVersion.data() && words.size() == 2 && sized(1)) {
        answer(m_core.ReadVersion(*sized(1)));
    } else if (op == wire::kRead.data() && words.size() == 6 && sized(1)) {
        bool ok = false;
        const int count = words[2].toInt(&ok);
        if (!ok)
            refuse("bad block count");
        else
            answer(m_core.readdatav20(*sized(1), count, words[3], words[4], words[5]));
    } else if (op == wire::kWrite.data() && words.size() == 5) {
        reply(socket, m_core.writedatav20(words[1], words[2], words[3], words[4]), {});
    } else if (op == wire::kInfo.data() && words.size() == 2 && sized(1)) {
        answer(m_core.RBasicInfo(*sized(1)));
    } else if (op == wire::kArm.data() && words.size() == 1) {
        reply(socket, m_core.SetCodeCarrierWave(), {});
    } else if (op == wire::kCollect.data() && words.size() == 2 && sized(1)) {
        const int size = *sized(1);
        if (const auto capture = m_core.collectNow(size)) {
            answer(capture);
        } else if (!m_core.plugged()) {
            refuse("unplugged");
        } else {
            // Like an interrupt transfer: wait a little for a capture.
            QTimer::singleShot(UrcSimCore::kCollectWait, socket, [this, socket, size] { finishCollect(socket, size); });
            // Makes serve mark the socket busy until finishCollect replies.
            return false;
        }
    } else if (op == wire::kControl.data() && words.size() >= 2) {
        QStringList args;
        for (qsizetype i = 1; i < words.size(); ++i)
            args << QString::fromUtf8(words[i]);
        // Every word after the first is passed on as an argument, decoded as UTF-8.
        const ControlReply r = runControlCommand(m_core, args);
        reply(socket, r.ok, r.text.toUtf8());
    } else {
        refuse("malformed request");
    }
    return true;
}
