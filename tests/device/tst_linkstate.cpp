/*
 * Drives the link monitor thread against a fake remote and scripted prompts, and checks what it
 * reports, in what order, and how it ends. Each test builds a Fixture, which relays the monitor's
 * signals so that spies fill on the test's thread. The fake is unplugged, replugged or given
 * another identity from inside the prompt callback, while the monitor waits for the answer. Tests
 * assert on the order of lock changes, USB texts and prompts shown, and on the monitor's end
 * reason. The Fixture's destructor stops and joins the monitor, so no test leaves the thread
 * running.
 */
#include "fakeremote.h"
#include "linkstate.h"
#include "scriptedprompts.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fake's default basic-info reply. The Fixture hands the monitor only its first 30 characters,
// and the tests expect a reply to match when those 30 agree.
const QByteArray kIdentity = "484C5637313820303030303130303031"; // 32 hex characters
// The exact texts the tests expect in prompts.shown for the monitor's two questions.
const QString kNoRemote = QStringLiteral("hintRetryCancel: No URC is found, please check USB Connection!");
const QString kCloseSoftware = QStringLiteral("hintOkCancel: Do you close software?");

// The monitor's signals, passed on from the test's thread: they reach it
// queued, as they reach the window, so a spy on them is filled on the thread
// that reads it.
class Relay : public QObject
{
    Q_OBJECT

signals:
    void usbStateChanged(const QString &text);
    void keypadLockChanged(bool locked);
    void finished();
};

// The monitor with its remote and scripted prompts; the prompts run on the
// test's thread, like the window's.
struct Fixture
{
    // Members are built in declaration order, not in this list's order. So remote and prompts
    // exist before the monitor takes them, and relay exists before the spies that watch it.
    // Passing an empty array gives the no-identity case.
    explicit Fixture(const QByteArray &identity = kIdentity.left(30))
        : monitor(remote, prompts, &prompts, identity)
        , usb(&relay, &Relay::usbStateChanged)
        , lock(&relay, &Relay::keypadLockChanged)
        , finished(&relay, &Relay::finished)
    {
        // Set before start, so the monitor's first identity read already sees the full
        // 32-character reply.
        remote.basicInfoReply = kIdentity;
        // The monitor emits from its own thread and relay lives on the test's thread, so these
        // default connections are queued. A spy therefore only fills while the test's event loop
        // runs, as in QTRY_* or wait().
        QObject::connect(&monitor, &linkstate::usbStateChanged, &relay, &Relay::usbStateChanged);
        QObject::connect(&monitor, &linkstate::keypadLockChanged, &relay, &Relay::keypadLockChanged);
        // Relaying QThread::finished lets finished.wait() spin the test's event loop until run()
        // has returned.
        QObject::connect(&monitor, &QThread::finished, &relay, &Relay::finished);
    }
    // requestStop comes first because wait() has no timeout and would block for as long as the
    // monitor keeps polling.
    ~Fixture()
    {
        monitor.requestStop();
        monitor.wait();
    }

    // The last lock state sent to the window, or none.
    QVariant lastLock() const { return lock.isEmpty() ? QVariant() : lock.last().at(0); }
    // The text of the last USB report, or an empty string if none has arrived yet.
    QString lastUsb() const { return usb.isEmpty() ? QString() : usb.last().at(0).toString(); }

    // A remote that can be unplugged and swapped, with only what the monitor
    // calls: it is swapped while the monitor waits for the prompt's answer.
    FakeRemote remote{FakeRemote::Behind::Nothing, FakeRemote::Log::Off};
    ScriptedPrompts prompts;
    linkstate monitor;
    Relay relay;
    QSignalSpy usb;
    QSignalSpy lock;
    QSignalSpy finished;
};

} // namespace

class TestLinkState : public QObject
{
    Q_OBJECT

private slots:
    // With the remote plugged throughout, three or more reports all leave the keypad unlocked and
    // ask nothing.
    void connectedPassesOnlyReport()
    {
        Fixture f;
        f.monitor.start();
        QTRY_VERIFY(f.usb.count() >= 3);
        QCOMPARE(f.lastUsb(), QStringLiteral(" Connected"));
        QVERIFY(f.lock.isEmpty());
        QVERIFY(f.prompts.shown.isEmpty());
    }

    void unplugLocksAndAsks()
    {
        Fixture f;
        QSignalSpy asked(&f.prompts, &ScriptedPrompts::asked);
        f.prompts.onAsk = [&](const QString &, const QString &) {
            // The lock reaches the window before the box does.
            [&] { QCOMPARE(f.lastLock(), QVariant(true)); }();
            return true;
        };
        f.monitor.start();
        QTRY_VERIFY(!f.usb.isEmpty());
        // Unplugged only after the first report, so the monitor sees the change while it polls.
        f.remote.plugged = false;
        // Spins the event loop, five seconds at most by default, until the prompt is asked.
        QVERIFY(asked.wait());
        QCOMPARE(f.lastUsb(), QStringLiteral(" Disconnected"));
        QCOMPARE(f.prompts.shown.first(), kNoRemote);
    }

    // Every Retry while still unplugged brings the retry prompt back. The keypad stays locked, the
    // close question never comes, and the thread keeps running.
    void retryWhileUnpluggedAsksAgain()
    {
        Fixture f;
        f.remote.plugged = false;
        f.monitor.start();
        QTRY_VERIFY(f.prompts.count(QStringLiteral("hintRetryCancel")) >= 3);
        QCOMPARE(f.lastLock(), QVariant(true));
        QVERIFY(f.finished.isEmpty());
        QCOMPARE(f.prompts.count(QStringLiteral("hintOkCancel")), 0);
    }

    // Plugging the same remote back before answering Retry unlocks the keypad. That makes exactly
    // two lock signals, true then false, after one prompt.
    void sameRemoteBackUnlocks()
    {
        Fixture f;
        f.prompts.onAsk = [&](const QString &, const QString &) {
            f.remote.plugged = true; // plugged back in before Retry
            return true;
        };
        f.remote.plugged = false;
        f.monitor.start();
        QTRY_COMPARE(f.lastLock(), QVariant(false));
        QCOMPARE(f.lock.count(), 2);
        QCOMPARE(f.lastUsb(), QStringLiteral(" Connected"));
        QCOMPARE(f.prompts.shown, QStringList{kNoRemote});
        QVERIFY(f.finished.isEmpty());
    }

    // Each row must end the monitor with OtherRemote. The first has a different first pair. The
    // second is exactly 30 characters and differs from the expected identity only in its 30th. The
    // third empties the reply.
    void otherRemoteEndsWithoutMessage_data()
    {
        QTest::addColumn<QByteArray>("info");
        QTest::addColumn<bool>("readFails");
        QTest::newRow("other identity") << QByteArray("4A4C5637313820303030303130303031") << false;
        QTest::newRow("last of 30 differs") << QByteArray("484C56373138203030303031303031") << false;
        QTest::newRow("identity read fails") << kIdentity << true;
    }
    void otherRemoteEndsWithoutMessage()
    {
        QFETCH(QByteArray, info);
        QFETCH(bool, readFails);
        Fixture f;
        f.prompts.onAsk = [&](const QString &, const QString &) {
            // With readFails the row's info is not used; the fake answers with an empty reply.
            f.remote.basicInfoReply = readFails ? QByteArray() : info;
            f.remote.plugged = true;
            return true;
        };
        f.remote.plugged = false;
        f.monitor.start();
        QVERIFY(f.finished.wait());
        QCOMPARE(f.monitor.endReason(), linkstate::EndReason::OtherRemote);
        QCOMPARE(f.prompts.shown, QStringList{kNoRemote});
        // The monitor ends without ever sending the unlock.
        QCOMPARE(f.lastLock(), QVariant(true)); // never unlocked
    }

    // A reply whose first 30 characters match still counts as the same remote, even with extra
    // characters after them.
    void identityComparesOnlyFirst30()
    {
        Fixture f;
        f.prompts.onAsk = [&](const QString &, const QString &) {
            f.remote.basicInfoReply = kIdentity.left(30) + "FFFF";
            f.remote.plugged = true;
            return true;
        };
        f.remote.plugged = false;
        f.monitor.start();
        QTRY_COMPARE(f.lastLock(), QVariant(false));
        QVERIFY(f.finished.isEmpty());
    }

    // Cancel on Retry leads to the close question, and Cancel there returns to polling. So the two
    // prompts alternate and the thread runs on.
    void cancelThenCancelKeepsPolling()
    {
        Fixture f;
        f.prompts.onAsk = [](const QString &, const QString &) { return false; };
        f.remote.plugged = false;
        f.monitor.start();
        QTRY_VERIFY(f.prompts.shown.size() >= 4);
        QCOMPARE(f.prompts.shown.mid(0, 4), (QStringList{kNoRemote, kCloseSoftware, kNoRemote, kCloseSoftware}));
        QVERIFY(f.finished.isEmpty());
    }

    // Answering Ok only to the close question ends the thread with UserClosed after exactly two
    // prompts.
    void cancelThenOkEnds()
    {
        Fixture f;
        f.prompts.onAsk = [](const QString &kind, const QString &) { return kind == QStringLiteral("hintOkCancel"); };
        f.remote.plugged = false;
        f.monitor.start();
        QVERIFY(f.finished.wait());
        QCOMPARE(f.monitor.endReason(), linkstate::EndReason::UserClosed);
        QCOMPARE(f.prompts.shown, (QStringList{kNoRemote, kCloseSoftware}));
    }

    void noIdentityEndsAfterFirstPrompt()
    {
        // An empty identity leaves nothing to compare a returning remote with. The monitor ends
        // with NoIdentity once the first prompt is done.
        Fixture f{QByteArray()};
        f.remote.plugged = false;
        f.monitor.start();
        QVERIFY(f.finished.wait());
        QCOMPARE(f.monitor.endReason(), linkstate::EndReason::NoIdentity);
        QCOMPARE(f.prompts.shown, QStringList{kNoRemote});
    }

    // The window asks the monitor to stop and joins it on the user-interface
    // thread, which is where the monitor's prompt would be answered.
    void stopWhilePromptQueuedDoesNotDeadlock()
    {
        Fixture f;
        // Released on the monitor's own thread through a DirectConnection, so the test can block
        // on it without running events. An unlock releases 0 and adds nothing.
        QSemaphore locked;
        QObject::connect(
            &f.monitor, &linkstate::keypadLockChanged, &f.monitor, [&locked](bool on) { locked.release(on ? 1 : 0); },
            Qt::DirectConnection);
        f.remote.plugged = false;
        f.monitor.start();
        // Waits without running events, so that the prompt stays queued.
        QVERIFY(locked.tryAcquire(1, 10000));
        f.monitor.requestStop();
        // Bounded join, so a deadlock fails this check instead of hanging the test run.
        QVERIFY(f.monitor.wait(QDeadlineTimer(10000)));
        QCOMPARE(f.monitor.endReason(), linkstate::EndReason::Stopped);
        // Delivers whatever is still queued, so the next check sees whether the queued prompt was
        // shown after the stop.
        QCoreApplication::processEvents();
        QVERIFY(f.prompts.shown.isEmpty()); // the stale prompt is not shown
    }

    // Stops and joins the monitor from inside the prompt callback, while the monitor waits for
    // that same answer. Only the lock is sent; no unlock follows.
    void stopWhilePromptOpenDoesNotDeadlock()
    {
        Fixture f;
        bool joined = false;
        f.prompts.onAsk = [&](const QString &, const QString &) {
            f.monitor.requestStop();
            joined = f.monitor.wait(QDeadlineTimer(10000));
            return true;
        };
        f.remote.plugged = false;
        f.monitor.start();
        // joined is set inside the callback, so QTRY_VERIFY must spin events until the prompt has
        // been asked.
        QTRY_VERIFY(joined);
        QCOMPARE(f.monitor.endReason(), linkstate::EndReason::Stopped);
        QCOMPARE(f.prompts.shown, QStringList{kNoRemote});
        QVERIFY(f.lock.count() == 1);
    }
};

// Builds a QCoreApplication, so event loops and queued signals work without a GUI.
QTEST_GUILESS_MAIN(TestLinkState)
#include "tst_linkstate.moc"
