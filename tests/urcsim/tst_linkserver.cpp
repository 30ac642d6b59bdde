#include "capturesynth.h"
#include "linkrequest.h"
#include "linkserver.h"
#include "virtualremote.h"
#include "wireclient.h"
#include "wireprotocol.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

// Longer than any test waits: a capture request answered with its capture
// was answered when the signal arrived, not at the end of its wait.
constexpr std::chrono::milliseconds kLongWait{600000};
const std::vector<int> kSignal{9000, 4500, 560, 560, 560, 1690, 560};

wire::WireClient::Clock::time_point inSeconds(int seconds)
{
    return wire::WireClient::Clock::now() + std::chrono::seconds(seconds);
}

// A request as text, to compare whole.
QString describe(const LinkRequest &r)
{
    static const char *const names[] = {"LINK", "VERSION", "READ", "WRITE", "INFO", "ARM", "COLLECT", "CTL"};
    QString s = QString::fromLatin1(names[int(r.op)]);
    if (r.size)
        s += QStringLiteral(" size=%1").arg(r.size);
    if (r.count)
        s += QStringLiteral(" count=%1").arg(r.count);
    for (const QByteArray &w : {r.selector, r.high, r.low, r.mode, r.data}) {
        if (!w.isEmpty())
            s += ' ' + QString::fromLatin1(w);
    }
    if (!r.args.isEmpty())
        s += " [" + r.args.join(',') + ']';
    return s;
}

// A raw client of the link, for what libhxlink never sends.
class RawClient
{
public:
    explicit RawClient(const QString &path)
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray p = path.toLocal8Bit();
        std::memcpy(address.sun_path, p.constData(), std::size_t(p.size()) + 1);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(m_fd); }
    bool connected() const { return m_connected; }
    int fd() const { return m_fd; }

    // Sends without waiting; false once the socket takes nothing more.
    bool trySend(QByteArrayView bytes)
    {
        return ::send(m_fd, bytes.data(), std::size_t(bytes.size()), MSG_NOSIGNAL | MSG_DONTWAIT) == bytes.size();
    }
    bool writable(int waitMs) const
    {
        pollfd p{m_fd, POLLOUT, 0};
        return ::poll(&p, 1, waitMs) == 1 && (p.revents & POLLOUT);
    }
    // Everything until the server closes the connection (or 10 s pass).
    QByteArray readToEnd()
    {
        QByteArray all;
        char buffer[4096];
        for (;;) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return all + "<no end>";
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return all;
            all.append(buffer, n);
        }
    }
    // One request and its reply, status line and body; what came when the
    // server closed the connection first.
    QByteArray call(QByteArrayView request)
    {
        if (!trySend(request))
            return "<not sent>";
        QByteArray reply;
        char buffer[4096];
        for (;;) {
            const qsizetype end = reply.indexOf('\n');
            if (end > 0 && reply.size() >= end + 1 + reply.mid(3, end - 3).toInt())
                return reply;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 10000) != 1)
                return reply + "<no reply>";
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return reply + "<closed>";
            reply.append(buffer, n);
        }
    }
    // True once the server has closed the connection (within 10 s).
    bool closedByServer()
    {
        pollfd p{m_fd, POLLIN, 0};
        char byte;
        return ::poll(&p, 1, 10000) == 1 && ::recv(m_fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    qint64 drain(qint64 bytes)
    {
        char buffer[65536];
        qint64 got = 0;
        while (got < bytes) {
            const ssize_t n = ::recv(m_fd, buffer, std::size_t(std::min<qint64>(sizeof buffer, bytes - got)), 0);
            if (n <= 0)
                break;
            got += n;
        }
        return got;
    }

private:
    int m_fd = -1;
    bool m_connected = false;
};

} // namespace

class TestLinkServer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_core = std::make_unique<VirtualRemote>();
        m_server = std::make_unique<LinkServerThread>(*m_core, kLongWait);
        QString error;
        QVERIFY2(m_server->listen(m_dir.filePath("link.sock"), &error), qPrintable(error));
    }

    void cleanup()
    {
        m_server.reset();
        m_core.reset();
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("parsed"); // the request, or the start of the reason
        QTest::newRow("link") << QByteArray("LINK") << "LINK";
        QTest::newRow("read") << QByteArray("READ 1024 6 B0 00 08") << "READ size=1024 count=6 B0 00 08";
        QTest::newRow("read, huge buffer")
            << QByteArray("READ 99999999999 1 B0 00 08") << "READ size=1048576 count=1 B0 00 08";
        QTest::newRow("write") << QByteArray("WRITE 5A 11 00 C0008022000A") << "WRITE 5A 11 00 C0008022000A";
        QTest::newRow("collect") << QByteArray("COLLECT 10240") << "COLLECT size=10240";
        QTest::newRow("control") << QByteArray("CTL send nec:0x04:0x08") << "CTL [send,nec:0x04:0x08]";
        QTest::newRow("unknown") << QByteArray("FLY 1") << "malformed request: unknown operation";
        QTest::newRow("lower case") << QByteArray("link") << "malformed request: unknown operation";
        QTest::newRow("words missing") << QByteArray("READ 1024 6 B0 00") << "malformed request: wrong number";
        QTest::newRow("words over") << QByteArray("LINK 1") << "malformed request: wrong number";
        QTest::newRow("control alone") << QByteArray("CTL") << "malformed request: wrong number";
        QTest::newRow("size not decimal") << QByteArray("INFO 0x40") << "malformed request: the buffer size";
        QTest::newRow("negative size") << QByteArray("VERSION -5") << "malformed request: the buffer size";
        QTest::newRow("count not decimal") << QByteArray("READ 64 x 10 00 08") << "malformed request: the block count";
        QTest::newRow("two spaces") << QByteArray("VERSION  64") << "malformed request: words are";
        QTest::newRow("empty") << QByteArray("") << "malformed request: words are";
        QTest::newRow("carriage return") << QByteArray("LINK\r") << "malformed request: words are";
        QTest::newRow("control byte") << QByteArray("CTL du\x01mp") << "malformed request: words are";
    }

    void parse()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, parsed);
        const auto r = parseLinkRequest(line);
        if (const auto *why = std::get_if<QByteArray>(&r))
            QVERIFY2(why->startsWith(parsed.toLatin1()), why->constData());
        else
            QCOMPARE(describe(std::get<LinkRequest>(r)), parsed);
    }

    // Requests arrive in any pieces; a line longer than any request is
    // never taken.
    void framing()
    {
        RequestFramer framer;
        framer.append("LINK\nVERS");
        QCOMPARE(framer.next(), QByteArray("LINK"));
        QCOMPARE(framer.next(), std::nullopt);
        framer.append("ION 64\n\nARM");
        QCOMPARE(framer.next(), QByteArray("VERSION 64"));
        QCOMPARE(framer.next(), QByteArray(""));
        QCOMPARE(framer.next(), std::nullopt);
        QVERIFY(!framer.overLong());
        framer.append(QByteArray(int(wire::kMaxRequestBytes), 'A'));
        QVERIFY(framer.overLong());
        framer.append("\n");
        QCOMPARE(framer.next(), std::nullopt);
    }

    // A malformed or over-long request is answered with its reason, and the
    // client is dropped; what it sent after it is not run.
    void badClientDropped_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("unknown operation") << QByteArray("LINK\nFLY\nCTL unplug\n")
                                           << QByteArray("OK 1\n1NO 36\nmalformed request: unknown operation");
        QTest::newRow("over-long") << QByteArray("LINK\n") + QByteArray(int(wire::kMaxRequestBytes) + 10, 'W')
                                   << QByteArray("OK 1\n1NO 36\nrequest longer than a request may be");
    }

    void badClientDropped()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, answer);
        RawClient client(m_server->socketPath());
        QVERIFY(client.connected());
        for (qsizetype at = 0; at < sent.size();) {
            QVERIFY(client.writable(10000));
            const ssize_t n = ::send(client.fd(), sent.constData() + at, std::size_t(sent.size() - at), MSG_NOSIGNAL);
            if (n <= 0)
                break; // dropped while still sending
            at += n;
        }
        QCOMPARE(client.readToEnd(), answer);
        QVERIFY(m_core->plugged());
    }

    // A client that sends requests and never reads its replies: the server
    // stops reading its requests once its unsent replies pass the bound
    // (its socket then takes no more), serves another client meanwhile, and
    // goes on with it once it reads.
    void backPressure()
    {
        RawClient greedy(m_server->socketPath());
        QVERIFY(greedy.connected());
        const QByteArray request = "READ 131072 8192 00 00 08\n"; // 128 KiB of reply each
        const int attack = 20000;
        int sent = 0;
        while (sent < attack) {
            if (greedy.trySend(request))
                ++sent;
            else if (!greedy.writable(2000))
                break; // the server reads no more of it
        }
        QVERIFY2(sent < attack, "the server took every request of a client that reads nothing");

        wire::WireClient other(m_server->socketPath().toStdString());
        const auto reply = other.call("LINK", wire::WireClient::Clock::now() + std::chrono::seconds(30));
        QCOMPARE(int(reply.status), int(wire::WireClient::Status::Ok));
        QCOMPARE(reply.body, std::string("1"));

        // Once it reads, its requests are served again: far more replies
        // come than the bound and the socket held.
        const qint64 resumed = 4 * 1024 * 1024;
        QCOMPARE(greedy.drain(resumed), resumed);
    }

    // Only this user may connect: the socket file is closed to others.
    void socketClosedToOthers()
    {
        struct stat st;
        QCOMPARE(::lstat(QFile::encodeName(m_server->socketPath()).constData(), &st), 0);
        QVERIFY(S_ISSOCK(st.st_mode));
        QCOMPARE(st.st_mode & 0777, 0700u);
    }

    // Past the bound on clients, a new one makes room by dropping the one
    // heard from longest ago, control clients and silent ones before the
    // device link's own.
    void clientsPastTheBoundDropTheIdlest()
    {
        m_server.reset();
        m_server = std::make_unique<LinkServerThread>(*m_core, kLongWait, LinkClientLimits{.maxClients = 4});
        QString error;
        QVERIFY2(m_server->listen(m_dir.filePath("few.sock"), &error), qPrintable(error));
        const QString path = m_server->socketPath();

        RawClient device(path);
        QCOMPARE(device.call("LINK\n"), QByteArray("OK 1\n1"));
        RawClient control(path);
        QCOMPARE(control.call("CTL plug\n"), QByteArray("OK 10\nplugged in"));
        RawClient first(path), second(path), third(path);
        QVERIFY(control.closedByServer());
        RawClient fourth(path);
        QVERIFY(first.closedByServer());
        QCOMPARE(device.call("LINK\n"), QByteArray("OK 1\n1")); // the same connection
        QCOMPARE(third.call("LINK\n"), QByteArray("OK 1\n1"));
        RawClient fifth(path);
        QVERIFY(second.closedByServer());
        QCOMPARE(device.call("LINK\n"), QByteArray("OK 1\n1"));
        QCOMPARE(fourth.call("CTL unplug\n"), QByteArray("OK 9\nunplugged"));
    }

    // A client silent for the limit is dropped; one that talks is not.
    void silentClientsDropped()
    {
        m_server.reset();
        const std::chrono::milliseconds silence{1000};
        m_server = std::make_unique<LinkServerThread>(*m_core, kLongWait, LinkClientLimits{.silence = silence});
        QString error;
        QVERIFY2(m_server->listen(m_dir.filePath("quiet.sock"), &error), qPrintable(error));
        QElapsedTimer clock;
        clock.start();
        RawClient silent(m_server->socketPath());
        RawClient talking(m_server->socketPath());
        while (clock.elapsed() < 2 * silence.count()) {
            QCOMPARE(talking.call("LINK\n"), QByteArray("OK 1\n1"));
            QTest::qWait(200);
        }
        QVERIFY(silent.closedByServer());
        QCOMPARE(talking.call("LINK\n"), QByteArray("OK 1\n1"));
    }

    // The link is served from a thread of its own: while the program's main
    // thread is held (a modal dialog of the front panel, anything), clients
    // are answered.
    void servedWhileMainThreadHeld()
    {
        wire::WireClient::Reply reply;
        std::thread client([&] {
            wire::WireClient c(m_server->socketPath().toStdString());
            reply = c.call("INFO 1024", wire::WireClient::Clock::now() + std::chrono::seconds(30));
        });
        client.join(); // the main thread runs no events meanwhile
        QCOMPARE(int(reply.status), int(wire::WireClient::Status::Ok));
        QCOMPARE(QByteArray::fromStdString(reply.body).left(30), m_core->identity().toHex().toUpper());
    }

    // A capture request that waits is answered as soon as the signal
    // arrives, whoever brings it; one whose client left meanwhile leaves the
    // capture to the next request.
    void waitingCollectAnsweredOnArrival_data()
    {
        QTest::addColumn<QString>("bringer");
        QTest::newRow("urc-sim ctl send") << "control";
        QTest::newRow("front panel") << "panel";
        QTest::newRow("collecting client gone") << "gone";
    }

    void waitingCollectAnsweredOnArrival()
    {
        QFETCH(QString, bringer);
        const std::string path = m_server->socketPath().toStdString();
        wire::WireClient host(path);
        QCOMPARE(int(host.call("ARM", inSeconds(10)).status), int(wire::WireClient::Status::Ok));

        wire::WireClient::Reply collected;
        if (bringer == "gone") {
            RawClient leaving(m_server->socketPath());
            QVERIFY(leaving.trySend("COLLECT 10240\n"));
            QTest::qWait(100); // served and waiting, then gone
        } else {
            std::jthread waiter([&] { collected = host.call("COLLECT 10240", inSeconds(20)); });
            QTest::qWait(100); // served and waiting
            if (bringer == "control") {
                wire::WireClient control(path);
                const auto sent = control.call("CTL send raw:38000:9000,4500,560,560,560,1690,560", inSeconds(10));
                QCOMPARE(int(sent.status), int(wire::WireClient::Status::Ok));
            } else {
                QVERIFY(m_core->sendSignal(38000, kSignal));
            }
            waiter.join();
        }
        if (bringer == "gone") {
            QTest::qWait(100); // the server has seen the client go
            QVERIFY(m_core->sendSignal(38000, kSignal));
            collected = host.call("COLLECT 10240", inSeconds(20));
        }
        QCOMPARE(int(collected.status), int(wire::WireClient::Status::Ok));
        const QByteArray expected = renderCapture(38000, kSignal, 1);
        QCOMPARE(QByteArray::fromStdString(collected.body), expected);
        QVERIFY(!m_core->hasCapture()); // delivered once
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<VirtualRemote> m_core;
    std::unique_ptr<LinkServerThread> m_server;
};

QTEST_GUILESS_MAIN(TestLinkServer)
#include "tst_linkserver.moc"
