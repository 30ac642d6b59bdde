/*
 * Tests the hxlink library's calls against a simulated remote that runs as a separate process,
 * which init restarts for every test function. The library and irtool reach it through
 * HLV718_SOCKET. The tests check replies byte for byte, refusals, per-thread failure reasons, time
 * bounds, and the lock files that let one program hold the remote while others read. Replies land
 * in GuardedBuffers, whose trailing guard bytes reveal writes past the stated size. Expected
 * contents come from VirtualRemote's memory. The later tests start flock and irtool processes to
 * play the other programs that share the remote.
 */
#include "capturesynth.h"
#include "hxlink.h"
#include "hxlinkdevicelink.h"
#include "urcsimprocess.h"
#include "virtualremote.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLoggingCategory>
#include <QProcess>
#include <QScopeGuard>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// A buffer with guard bytes past its end, to catch writes beyond `size`.
struct GuardedBuffer
{
    // Zeroed bytes followed by 16 guard bytes of 0x5C. data() exposes all size+16 bytes, but
    // callers only ever pass size.
    explicit GuardedBuffer(int size)
        : size(size)
        , bytes(QByteArray(size, '\0') + QByteArray(16, '\x5C'))
    {
    }
    // Exactly size bytes, including any trailing zeros the call left unwritten.
    QByteArray reply() const { return bytes.left(size); }
    // True when none of the 16 guard bytes was changed.
    bool guardIntact() const { return bytes.mid(size) == QByteArray(16, '\x5C'); }
    char *data() { return bytes.data(); }

    int size;
    QByteArray bytes;
};

// Reads count blocks from address high:low, with the same final argument "08" each time. A failed
// call and an overrun both yield an empty array, so a read that spills past size counts as a
// failure.
QByteArray readBlocks(int size, int count, const char *high, const char *low)
{
    GuardedBuffer buffer(size);
    if (!readdatav20(buffer.data(), size, count, high, low, "08") || !buffer.guardIntact())
        return {};
    return buffer.reply();
}

// Messages caught while keep is the installed Qt message handler; the test that installs it clears
// this first.
QStringList s_logged;

void keep(QtMsgType, const QMessageLogContext &, const QString &message)
{
    s_logged << message;
}

// Appends zero bytes up to size; text must be no longer than size.
QByteArray padded(const QByteArray &text, int size)
{
    return text + QByteArray(size - text.size(), '\0');
}

} // namespace

class TestHxlink : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. Each test gets a fresh simulator on a socket in m_dir,
    // started with seed 5 as every restart below is.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = std::make_unique<UrcSimProcess>(m_dir.path());
        qputenv("HLV718_SOCKET", QFile::encodeName(m_sim->socket()));
        QVERIFY(m_sim->start({"--seed", "5"}));
    }

    // Removing memory.img keeps one test's writes out of the next test's simulator.
    void cleanup()
    {
        m_sim.reset();
        QFile::remove(m_dir.filePath("memory.img"));
    }

    // Checks the six data calls on a fresh remote.
    void operations()
    {
        const VirtualRemote factory;
        QVERIFY(link_state());

        GuardedBuffer version(250);
        // The version must begin "1020" and fill all 250 bytes without touching the guard.
        QVERIFY(ReadVersion(version.data(), version.size));
        QVERIFY(version.guardIntact());
        QVERIFY(version.reply().startsWith("1020"));
        QCOMPARE(version.reply().size(), 250);

        GuardedBuffer info(1024);
        QVERIFY(RBasicInfo(info.data(), info.size));
        QVERIFY(info.guardIntact());
        // Basic info is the 48 bytes at 0xB000 as 96 upper-case hex characters, then zeros up to
        // 1024.
        QCOMPARE(info.reply(), padded(factory.memory().mid(0xB000, 48).toHex().toUpper(), 1024));

        // Two blocks give 32 characters, 16 per block, and the rest of the 512 bytes stays zero.
        QCOMPARE(readBlocks(512, 2, "B0", "3C"), padded("00100000000000045A00000000000000", 512));
        // Writes 8 bytes to 116E, then reads them back as one block of 16 characters.
        QVERIFY(writedatav20("5A", "11", "6E", "C000808A1B2C0102"));
        QCOMPARE(readBlocks(16, 1, "11", "6E"), QByteArray("C000808A1B2C0102"));
        // The simulator's own dump must show the write as a key entry, not just as raw bytes.
        QVERIFY(m_sim->ctl({"dump"}).out.contains("\nkey 5 05 2 C00080 8A1B2C\n"));
    }

    // Each row must be refused. The last rows cover data starting at FFFE that runs past FFFF
    // (three bytes reach 10000), a space inside the data, and empty data.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("high");
        QTest::addColumn<QByteArray>("low");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("wrong selector") << QByteArray("A5") << QByteArray("11") << QByteArray("00") << QByteArray("00");
        QTest::newRow("bad hex") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray("0G");
        QTest::newRow("odd length") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray("000");
        QTest::newRow("past FFFF") << QByteArray("5A") << QByteArray("FF") << QByteArray("FE") << QByteArray("000000");
        QTest::newRow("space in data") << QByteArray("5A") << QByteArray("11") << QByteArray("00")
                                       << QByteArray("00 00");
        QTest::newRow("empty data") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray("");
    }

    void refused()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, high);
        QFETCH(QByteArray, low);
        QFETCH(QByteArray, data);
        // A 16-byte snapshot at 1100, the address every row writes to, taken through the
        // simulator's control command. It shows that a refused write changes nothing.
        const QByteArray before = m_sim->ctl({"read", "1100", "16"}).out;
        QVERIFY(!writedatav20(selector, high, low, data));
        QCOMPARE(m_sim->ctl({"read", "1100", "16"}).out, before);
        QVERIFY(link_state()); // the link survives a refused call
    }

    void readsRefused()
    {
        // Two blocks need 32 characters, one more than this buffer's 31. The refusal must leave
        // all 31 bytes zero.
        GuardedBuffer small(31);
        QVERIFY(!readdatav20(small.data(), small.size, 2, "10", "00", "08")); // 32 characters do not fit
        QVERIFY(small.guardIntact());
        QCOMPARE(small.reply(), QByteArray(31, '\0'));
        // One 8-byte block at FFF8 ends at FFFF, while a second block would run past it.
        QVERIFY(readBlocks(32, 1, "FF", "F8").startsWith("0000"));
        QVERIFY(readBlocks(32, 2, "FF", "F8").isEmpty());
        // The remaining calls pass a non-hex address, a null address part, a null buffer, a zero
        // size, and a buffer one byte short of the 96 info characters.
        QVERIFY(readBlocks(32, 1, "ZZ", "00").isEmpty());
        QVERIFY(!readdatav20(small.data(), small.size, 1, nullptr, "00", "08"));
        QVERIFY(!ReadVersion(nullptr, 250));
        QVERIFY(!RBasicInfo(small.data(), 0));
        GuardedBuffer info(95); // the block's 96 characters do not fit
        QVERIFY(!RBasicInfo(info.data(), info.size));
    }

    void unplugAndPlug()
    {
        // While unplugged every call fails and writes nothing, so all 10240 bytes stay zero.
        // Plugging back in works without restarting the simulator.
        QCOMPARE(m_sim->ctl({"unplug"}).exitCode, 0);
        QVERIFY(!link_state());
        GuardedBuffer buffer(10240);
        QVERIFY(!ReadVersion(buffer.data(), 250));
        QVERIFY(!readdatav20(buffer.data(), 1024, 6, "B0", "00", "08"));
        QVERIFY(!writedatav20("5A", "11", "00", "00"));
        QVERIFY(!RBasicInfo(buffer.data(), 1024));
        QVERIFY(!SetCodeCarrierWave());
        QVERIFY(!RCollectCodeInfo(buffer.data(), 10240));
        QCOMPARE(buffer.reply(), QByteArray(10240, '\0'));
        QCOMPARE(m_sim->ctl({"plug"}).exitCode, 0);
        QVERIFY(link_state());
        QVERIFY(RBasicInfo(buffer.data(), 1024));
    }

    // Every failure leaves its reason for the thread that called, the
    // remote's own when it refused; successes leave it alone.
    void failuresLeaveTheirReason()
    {
        // Writing to 2000 with selector "5B" is refused by the remote, which gives a reason naming
        // the memory selector. It is copied, to compare after later calls.
        QVERIFY(!writedatav20("5B", "20", "00", "0102"));
        const std::string refused = hxlink_last_reason();
        QVERIFY2(refused.find("memory selector") != std::string::npos, refused.c_str());
        // A successful call leaves the earlier reason in place.
        QVERIFY(link_state());
        QCOMPARE(std::string(hxlink_last_reason()), refused);

        std::string elsewhere;
        // A 4-byte buffer is too small for the version. That failure sets the reason of the other
        // thread only, and this thread still reads the refusal.
        std::thread other([&] {
            GuardedBuffer small(4);
            QVERIFY(!ReadVersion(small.data(), small.size));
            elsewhere = hxlink_last_reason();
        });
        other.join();
        QVERIFY2(elsewhere.find("a buffer of 4 bytes") != std::string::npos, elsewhere.c_str());
        QCOMPARE(std::string(hxlink_last_reason()), refused);

        // A null buffer gives a fixed reason text that replaces the earlier one.
        QVERIFY(!readdatav20(nullptr, 16, 1, "20", "00", "08"));
        QCOMPARE(std::string(hxlink_last_reason()), std::string("no buffer, or a buffer size below 1"));

        // With the simulator gone, the reason begins with the socket path that nobody listens on.
        m_sim->stop();
        QVERIFY(!link_state());
        const std::string absent = hxlink_last_reason();
        QVERIFY2(absent.find("no remote listens on " + m_sim->socket().toStdString()) == 0, absent.c_str());
    }

    void swapShowsAnotherRemote()
    {
        // After a swap, link_state is false at once, and the other remote's identity differs in
        // its first 30 characters. Swapping back returns the first remote's exact info.
        GuardedBuffer desk(1024), other(1024);
        QVERIFY(RBasicInfo(desk.data(), desk.size));
        QCOMPARE(m_sim->ctl({"swap"}).exitCode, 0);
        QVERIFY(!link_state()); // off the link before the other one arrives
        QTRY_VERIFY(link_state());
        QVERIFY(RBasicInfo(other.data(), other.size));
        QVERIFY(desk.reply().left(30) != other.reply().left(30));
        QCOMPARE(m_sim->ctl({"swap", "back"}).exitCode, 0);
        QTRY_VERIFY(link_state());
        QVERIFY(RBasicInfo(other.data(), other.size));
        QCOMPARE(other.reply(), desk.reply());
    }

    void captureComesBackOnce()
    {
        // Durations are sent as a raw list with carrier 38000. The capture must equal
        // renderCapture's rendering of the same list with 5.
        const std::vector<int> signal{9000, 4500, 560, 560, 560, 1690, 560, 40000, 9000, 2250, 560};
        QStringList durations;
        for (int us : signal)
            durations << QString::number(us);
        const QString send = "raw:38000:" + durations.join(',');

        GuardedBuffer capture(10240);
        QVERIFY(SetCodeCarrierWave());
        // After arming, nothing has been sent yet, so collecting fails.
        QVERIFY(!RCollectCodeInfo(capture.data(), capture.size));
        QCOMPARE(m_sim->ctl({"send", send}).exitCode, 0);
        QVERIFY(RCollectCodeInfo(capture.data(), capture.size));
        QVERIFY(capture.guardIntact());
        QCOMPARE(capture.reply(), renderCapture(38000, signal, 5));
        // A capture is handed out once: collecting again fails. A second send is refused by the
        // simulator with exit code 1 and a single error line.
        QVERIFY(!RCollectCodeInfo(capture.data(), capture.size));
        const auto again = m_sim->ctl({"send", send});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err.count('\n'), 1);
    }

    // As the link monitor, the capture loop and the window do at once.
    void threeThreadsNoTornReply()
    {
        // The keys span 8 × 193 = 1544 bytes from 1100, that is 3088 hex characters. The window
        // reads 193 blocks into 3096 bytes, leaving 8 zero bytes.
        const QByteArray info = padded(VirtualRemote().memory().mid(0xB000, 48).toHex().toUpper(), 1024);
        const QByteArray keys = VirtualRemote().memory().mid(0x1100, 8 * 193).toHex().toUpper();
        QVERIFY(SetCodeCarrierWave());
        std::atomic<int> faults{0};
        // Runs body 150 times on a new thread and counts each false result. faults is atomic
        // because all three threads increment it.
        auto run = [&faults](auto body) {
            return std::thread([&faults, body] {
                for (int i = 0; i < 150; ++i) {
                    if (!body())
                        ++faults;
                }
            });
        };
        std::thread monitor = run([&] {
            GuardedBuffer b(1024);
            return link_state() && RBasicInfo(b.data(), b.size) && b.reply() == info;
        });
        std::thread capture = run([&] {
            GuardedBuffer b(10240);
            // Nothing is sent, so every collect must fail and leave the buffer zeroed, while the
            // link stays up.
            return !RCollectCodeInfo(b.data(), b.size) && b.reply() == QByteArray(10240, '\0') && link_state();
        });
        std::thread window = run([&] { return readBlocks(3096, 193, "11", "00") == padded(keys, 3096); });
        monitor.join();
        capture.join();
        window.join();
        QCOMPARE(faults.load(), 0);
    }

    void noRemote()
    {
        // With no simulator at all, every call fails and neither the buffer nor its guard is
        // touched.
        m_sim->stop();
        GuardedBuffer buffer(1024);
        QVERIFY(!link_state());
        QVERIFY(!ReadVersion(buffer.data(), 250));
        QVERIFY(!readdatav20(buffer.data(), 1024, 6, "B0", "00", "08"));
        QVERIFY(!writedatav20("5A", "11", "00", "00"));
        QVERIFY(!RBasicInfo(buffer.data(), 1024));
        QVERIFY(!SetCodeCarrierWave());
        QVERIFY(!RCollectCodeInfo(buffer.data(), 1024));
        QCOMPARE(buffer.reply(), QByteArray(1024, '\0'));
        QVERIFY(buffer.guardIntact());
    }

    void remoteKilledThenRestarted()
    {
        QVERIFY(writedatav20("5A", "11", "00", "C00000"));
        // The leftover socket file must not pass for a remote. After a restart with the same seed,
        // the value written before the kill reads back.
        m_sim->kill(); // the socket file stays behind
        QVERIFY(!link_state());
        QVERIFY(readBlocks(16, 1, "11", "00").isEmpty());
        QVERIFY(m_sim->start({"--seed", "5"}));
        QVERIFY(link_state());
        QCOMPARE(readBlocks(16, 1, "11", "00").left(6), QByteArray("C00000"));
    }

    void memoryKeptAcrossRestart()
    {
        // Memory written before a clean stop (exit code 0) reads back after a start without
        // arguments.
        QVERIFY(writedatav20("5A", "20", "00", "0102030405060708"));
        QCOMPARE(m_sim->stop(), 0);
        QVERIFY(m_sim->start());
        QCOMPARE(readBlocks(16, 1, "20", "00"), QByteArray("0102030405060708"));
    }

    void hungRemoteBounded()
    {
        m_sim->stop();
        // Occupies the remote's socket path with a server that never answers. The two failing
        // calls must still return within 5 seconds in total.
        QLocalServer silent; // accepts connections, never answers
        QVERIFY(silent.listen(m_sim->socket()));
        QElapsedTimer clock;
        clock.start();
        GuardedBuffer buffer(250);
        QVERIFY(!ReadVersion(buffer.data(), buffer.size));
        QVERIFY(!link_state());
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    }

    void deviceLinkOverLibrary()
    {
        // HxlinkDeviceLink must give the same replies as VirtualRemote for the same requests.
        HxlinkDeviceLink link;
        VirtualRemote factory;
        QVERIFY(link.link_state());
        QCOMPARE(link.RBasicInfo(1024), factory.RBasicInfo(1024));
        QCOMPARE(link.readdatav20(1024, 6, "B0", "00", "08"), factory.readdatav20(1024, 6, "B0", "00", "08"));
        // Data holding zero bytes is refused, while the same leading "C0" alone is accepted.
        // Nothing has been sent, so the capture is empty.
        QVERIFY(!link.writedatav20("5A", "11", "00", QByteArrayView("C0\0\0", 4)));
        QVERIFY(link.writedatav20("5A", "11", "00", "C0"));
        QVERIFY(link.SetCodeCarrierWave());
        QVERIFY(!link.RCollectCodeInfo(10240));
    }

    // A write the remote refuses goes to keytutor's log with the remote's
    // own reason (its message box stays as described).
    void refusedWriteLoggedWithReason()
    {
        // Enables the device category's warnings and routes messages into s_logged. The scope
        // guard restores both even when a check below returns early.
        QLoggingCategory::setFilterRules(QStringLiteral("keytutor.device.warning=true"));
        const QtMessageHandler previous = qInstallMessageHandler(keep);
        const auto restore = qScopeGuard([&] {
            qInstallMessageHandler(previous);
            QLoggingCategory::setFilterRules(QString());
        });
        s_logged.clear();
        QVERIFY(!HxlinkDeviceLink().writedatav20("5B", "20", "00", "0102"));
        QCOMPARE(s_logged.size(), 1);
        // "2000" comes from high "20" and low "00", and "2 bytes" from the data "0102". The line
        // ends with the library's own reason.
        QVERIFY2(s_logged.first().startsWith("write 2000, 2 bytes: refused: ")
                     && s_logged.first().endsWith(QString::fromUtf8(hxlink_last_reason())),
                 qPrintable(s_logged.first()));
    }

    // The holder leaves its name and process id in the lock file for the
    // programs it refuses; nobody is named once it let go, nor after it died.
    void holderNamesItself()
    {
        // Returns 0 and an empty name when nobody holds the remote. After hold_remote, it returns
        // this process's id and program name.
        char name[32];
        const QString lockFile = m_sim->socket() + ".lock";
        QCOMPARE(remote_holder(name, sizeof name), 0);
        QCOMPARE(QByteArray(name), QByteArray());
        QCOMPARE(hold_remote(), 1);
        QCOMPARE(remote_holder(name, sizeof name), int(getpid()));
        QCOMPARE(QByteArray(name), QByteArray("tst_hxlink"));
        // The 10-character name plus its terminating zero needs 11 bytes, so a 10-byte buffer
        // gives -1.
        QCOMPARE(remote_holder(name, 10), -1); // "tst_hxlink" and its zero do not fit
        release_remote();
        QCOMPARE(remote_holder(name, sizeof name), 0);

        QProcess other; // holds the lock file as a holder killed before it let go would have left it
        other.start(QStringLiteral("flock"), {"--no-fork", lockFile, "sh", "-c", "echo held; exec sleep 60"});
        QVERIFY(other.waitForReadyRead());
        // The record is written once with the live flock process's id and once with an id the test
        // expects no process to have. Only the living holder is reported with its name; otherwise
        // the result is 0 with an empty name.
        for (const qint64 pid : {other.processId(), qint64(0x7ffffff0)}) {
            QFile record(lockFile);
            QVERIFY(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
            record.write("some program " + QByteArray::number(pid) + '\n');
            record.close();
            const bool alive = pid == other.processId();
            QCOMPARE(remote_holder(name, sizeof name), alive ? int(pid) : 0);
            QCOMPARE(QByteArray(name), alive ? QByteArray("some program") : QByteArray());
        }
        other.kill();
        other.waitForFinished();
    }

    // A change of the remote's memory and a read of it wait for each other,
    // a bounded time; within one process they nest.
    void changesAndReadsWaitForEachOther_data()
    {
        QTest::addColumn<bool>("read");
        QTest::newRow("a read while another program changes") << true;
        QTest::newRow("a change while another program reads") << false;
    }

    // The other process holds the change lock exclusively for the read row, or shared for the
    // change row, for 1.5 s. begin returns 0 after waiting its full timeout, with EWOULDBLOCK. It
    // returns 1 once the other lets go, and each 1 must be paired with an end.
    void changesAndReadsWaitForEachOther()
    {
        QFETCH(bool, read);
        const auto begin = read ? begin_remote_read : begin_remote_change;
        const auto end = read ? end_remote_read : end_remote_change;
        const QString lockFile = m_sim->socket() + ".change.lock";
        QProcess other;
        other.start(
            QStringLiteral("flock"),
            {read ? "--exclusive" : "--shared", "--no-fork", lockFile, "sh", "-c", "echo locked; exec sleep 1.5"});
        QVERIFY(other.waitForReadyRead());
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(begin(200), 0);
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(hxlink_last_error(), EWOULDBLOCK);
        QCOMPARE(begin(5000), 1); // once the other one is done
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        end();

        QCOMPARE(begin_remote_change(0), 1);
        QCOMPARE(begin_remote_read(0), 1); // a read inside this process's own change
        end_remote_read();
        end_remote_change();
        QCOMPARE(begin_remote_read(0), 1);
        // -1 with EDEADLK, instead of a wait that could never end.
        QCOMPARE(begin_remote_change(0), -1); // a shared lock is never traded for an exclusive one
        QCOMPARE(hxlink_last_error(), EDEADLK);
        end_remote_read();
        other.waitForFinished();
    }

    // While keytutor merely runs (holding the remote), irtool reads it; a
    // change keytutor makes is waited for, and read whole.
    void readersWaitForTheHoldersChange()
    {
        // This process holds the remote for the whole run. A reading irtool still succeeds.
        QCOMPARE(hold_remote(), 1);
        const auto release = qScopeGuard([] { release_remote(); });
        HxlinkDeviceLink link(HxlinkDeviceLink::Hold::WholeRun);
        QVERIFY(link.link_state());
        QCOMPARE(runIrtool({"remote", "keys"}).exitCode, 0);
        QProcess reader;
        {
            // The two writes between here and the end of this scope form one change. The irtool
            // started in between must still be waiting after 500 ms. It finishes only after the
            // scope ends, and it lists the key as left by both writes.
            const DeviceChange change(link);
            QVERIFY(link.writedatav20("5A", "11", "6E", "C0000001000004"));
            reader.start(QStringLiteral(KT_BIN_DIR "/irtool"), {"remote", "keys"});
            QVERIFY(reader.waitForStarted());
            QVERIFY(!reader.waitForFinished(500));
            QVERIFY(link.writedatav20("5A", "11", "75", "08"));
        }
        QVERIFY(reader.waitForFinished());
        QCOMPARE(reader.exitCode(), 0);
        const QByteArray keys = reader.readAllStandardOutput();
        QVERIFY2(keys.contains("\n05\tTV/MUTE\tlearned\tnec:0x04:0x08\n"), keys.constData());
    }

    // One program at a time holds a remote: while another one holds it, a
    // program that holds for its whole run finds no remote, and a writing
    // irtool command is refused; once it is given back, both go ahead.
    void oneHolderAtATime()
    {
        // flock holds the holder lock as another program. A whole-run link then finds no remote,
        // while a default link still reaches it. Once flock is killed, both the whole-run link and
        // hold_remote succeed.
        QProcess other;
        other.start(QStringLiteral("flock"),
                    {QStringLiteral("--no-fork"), m_sim->socket() + QStringLiteral(".lock"), QStringLiteral("sh"),
                     QStringLiteral("-c"), QStringLiteral("echo held; exec sleep 60")});
        QVERIFY(other.waitForReadyRead());
        QCOMPARE(hold_remote(), 0);
        HxlinkDeviceLink holder(HxlinkDeviceLink::Hold::WholeRun);
        QVERIFY(!holder.link_state());
        QVERIFY(HxlinkDeviceLink().link_state());
        other.kill();
        other.waitForFinished();
        QVERIFY(holder.link_state());
        QCOMPARE(hold_remote(), 1);

        QProcess irtool;
        // A writing irtool command is refused with exit code 1. Its error names this process as
        // the holder.
        irtool.start(QStringLiteral(KT_BIN_DIR "/irtool"), {"remote", "import", m_dir.filePath("none.ir"), "--all"});
        QVERIFY(irtool.waitForFinished());
        QCOMPARE(irtool.exitCode(), 1);
        const QByteArray heldBy = "another program (tst_hxlink, process " + QByteArray::number(getpid()) + ")";
        QVERIFY2(irtool.readAllStandardError().contains(heldBy + " is using the remote"),
                 "the refusal names the holder");
        release_remote();
        QProcess reader;
        reader.start(QStringLiteral(KT_BIN_DIR "/irtool"), {"remote", "keys"});
        QVERIFY(reader.waitForFinished());
        QCOMPARE(reader.exitCode(), 0);
        // The reader held the remote only while it ran, so this process can take it again.
        QCOMPARE(hold_remote(), 1); // the reader held it while it ran, and gave it back when it ended
        release_remote();
    }

    // One remote by whatever path it is reached: through a symbolic link to
    // its socket or to a folder on the way, a writing irtool finds it held,
    // and still after the remote restarted (its socket a new file). A socket
    // with a second name (a hard link) cannot be held.
    void aliasesAreOneRemote_data()
    {
        QTest::addColumn<int>("alias");
        QTest::addColumn<QByteArray>("said");
        QTest::addColumn<QByteArray>("saidAfterRestart");
        const QByteArray held = "another program (tst_hxlink, process " + QByteArray::number(getpid()) + ") is using";
        QTest::newRow("link to the socket") << int(SocketLink) << held << held;
        QTest::newRow("link to its folder") << int(FolderLink) << held << held;
        QTest::newRow("hard link") << int(HardLink) << QByteArray("names (hard links)")
                                   << QByteArray("no remote answers"); // the hard link names the old socket
    }

    // A key is backed up and then cleared. With the remote held, a restore through the alias path
    // must be refused with the row's text. After each attempt the key must still read as cleared.
    void aliasesAreOneRemote()
    {
        QFETCH(int, alias);
        QFETCH(QByteArray, said);
        QFETCH(QByteArray, saidAfterRestart);
        const QString backup = m_dir.filePath("one.hlv718");
        QVERIFY(writedatav20("5A", "11", "6E", "C000000100000408")); // key 05 holds an NEC code
        QVERIFY(runIrtool({"remote", "backup", backup}).exitCode == 0);
        QVERIFY(writedatav20("5A", "11", "6E", "00"));
        const QByteArray cleared = readBlocks(16, 1, "11", "6E");

        QCOMPARE(hold_remote(), 1);
        QTemporaryDir other;
        QString path;
        switch (Alias(alias)) {
        case SocketLink:
            path = m_dir.filePath("alias.sock");
            QVERIFY(QFile::link(m_sim->socket(), path));
            break;
        case FolderLink:
            QVERIFY(QFile::link(m_dir.path(), other.filePath("via")));
            path = other.filePath("via/hlv718.sock");
            break;
        case HardLink:
            path = m_dir.filePath("hard.sock");
            // A second name for the same socket file; returns 0 on success.
            QCOMPARE(::link(QFile::encodeName(m_sim->socket()).constData(), QFile::encodeName(path).constData()), 0);
            break;
        }
        // Releases the hold and removes the aliases even when a check returns early. The folder
        // link disappears with the other temporary directory.
        const auto cleanup = qScopeGuard([&] {
            release_remote();
            QFile::remove(m_dir.filePath("alias.sock"));
            QFile::remove(m_dir.filePath("hard.sock"));
        });
        for (const QByteArray &expected : {said, saidAfterRestart}) {
            if (expected == saidAfterRestart) {
                m_sim->kill();
                QVERIFY(m_sim->start({"--seed", "5"}));
            }
            // The restore goes through the alias path instead of the test's own socket.
            const Run run = runIrtool({"remote", "restore", backup}, path);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.err.contains(expected), run.err.constData());
            QCOMPARE(readBlocks(16, 1, "11", "6E"), cleared);
        }
    }

private:
    // Stored as an int in the data table and cast back when fetched.
    enum Alias { SocketLink, FolderLink, HardLink };

    // exitCode stays -1 and err empty when irtool does not finish within 60 s.
    struct Run
    {
        int exitCode = -1;
        QByteArray err;
    };

    // irtool on the remote at `socket` (this test's own remote by default).
    Run runIrtool(const QStringList &args, const QString &socket = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!socket.isEmpty())
            env.insert("HLV718_SOCKET", socket);
        // XDG_DATA_HOME points into the test's directory, so irtool's data files stay inside it.
        env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KT_BIN_DIR "/irtool"), args);
        if (!p.waitForFinished(60000))
            return {};
        return {p.exitCode(), p.readAllStandardError()};
    }

    // Holds the socket, images, backups and aliases for every test; the whole directory is removed
    // when the test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<UrcSimProcess> m_sim;
};

QTEST_GUILESS_MAIN(TestHxlink)
#include "tst_hxlink.moc"
