#include "collectcode.h"
#include "fakeremote.h"
#include "virtualremote.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <memory>

using namespace std::chrono_literals;
using End = TCollectCode::End;

namespace {

// The remotes here are bare receivers (a fake remote with nothing behind
// it) whose `linked` and `collect` scripts are set before the run starts.
constexpr auto kBareReceiver = FakeRemote::Behind::Nothing;
constexpr auto kUnlogged = FakeRemote::Log::Off;

// A reply as the device library gives it: the words, then zero bytes to
// the end of the buffer.
QByteArray zeroFilledReply()
{
    QByteArray reply = QByteArray("8D5322E9").append(QByteArray("7FFF").repeated(20));
    reply.append(QByteArray(TCollectCode::kBufferSize - reply.size(), '\0'));
    return reply;
}

End runToEnd(TCollectCode &thread)
{
    thread.start();
    return thread.wait(QDeadlineTimer(5000)) ? thread.end() : End::NotEnded;
}

} // namespace

class TestCollectCode : public QObject
{
    Q_OBJECT

private slots:
    // How a run ends, what it leaves, and the calls it made: ready first,
    // then a collect call, with a look at the link after each empty answer.
    void ends_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<End>("end");
        QTest::addColumn<int>("collects");
        QTest::addColumn<bool>("captured");
        QTest::addColumn<QStringList>("calls");
        const QString ready = QStringLiteral("SetCodeCarrierWave");
        const QString collect = QStringLiteral("RCollectCodeInfo 10240");
        const QString link = QStringLiteral("link_state");
        QTest::newRow("capture on the first pass")
            << "capture at 1" << End::Captured << 1 << true << QStringList{ready, collect};
        QTest::newRow("capture after waiting")
            << "capture at 4" << End::Captured << 4 << true
            << QStringList{ready, collect, link, collect, link, collect, link, collect};
        QTest::newRow("remote not ready") << "not ready" << End::NotReady << 0 << false << QStringList{ready};
        QTest::newRow("remote gone during the wait") << "unlinked at 3" << End::LinkLost << 3 << false
                                                     << QStringList{ready, collect, link, collect, link, collect, link};
    }
    void ends()
    {
        QFETCH(QString, script);
        QFETCH(End, end);
        QFETCH(int, collects);
        QFETCH(bool, captured);
        QFETCH(QStringList, calls);

        FakeRemote remote{kBareReceiver, FakeRemote::Log::Calls};
        const QByteArray reply = zeroFilledReply();
        if (script.startsWith(u"capture at ")) {
            const int at = script.mid(11).toInt();
            remote.collect = [&reply, at](int call) { return call == at ? std::optional(reply) : std::nullopt; };
        } else if (script == u"not ready") {
            remote.carrierReady = false;
        } else {
            const int at = script.mid(12).toInt();
            remote.linked = [at](int call) { return call < at; };
        }
        std::atomic<int> control{TCollectCode::kMayRun};
        TCollectCode thread(remote, control);

        QCOMPARE(runToEnd(thread), end);
        QCOMPARE(remote.collects.load(), collects);
        if (collects)
            QCOMPARE(remote.collectBufferSize.load(), TCollectCode::kBufferSize);
        // All 10240 characters, the zero bytes at the end included.
        QCOMPARE(thread.capture(), captured ? reply : QByteArray());
        QCOMPARE(remote.log(), calls);
    }

    // Asked to stop while a device call is under way: no further call.
    void stopsWithinOneCall()
    {
        FakeRemote remote{kBareReceiver, kUnlogged};
        std::atomic<int> control{TCollectCode::kMayRun};
        remote.collect = [&](int call) {
            if (call == 3)
                control = TCollectCode::kStopRequested;
            return std::optional<QByteArray>();
        };
        TCollectCode thread(remote, control);
        QCOMPARE(runToEnd(thread), End::Stopped);
        QCOMPARE(remote.collects.load(), 3);
        QVERIFY(thread.capture().isEmpty());
    }

    // Nothing arrives: the run ends at the first check past the limit.
    void timeLimit()
    {
        FakeRemote remote{kBareReceiver, kUnlogged};
        std::atomic<int> control{TCollectCode::kMayRun};
        TCollectCode thread(remote, control, 120ms);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(runToEnd(thread), End::TimedOut);
        QVERIFY2(clock.elapsed() >= 120, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(remote.collects.load() > 1);
        QVERIFY(thread.capture().isEmpty());
    }

    // The owner asks it to stop and drops it: the object waits for the run
    // (a thread object destroyed while running would abort the program).
    void destroyedAfterStop()
    {
        FakeRemote remote{kBareReceiver, kUnlogged};
        std::atomic<int> control{TCollectCode::kMayRun};
        auto thread = std::make_unique<TCollectCode>(remote, control);
        thread->start();
        QTRY_VERIFY(remote.collects.load() > 0);
        control = TCollectCode::kStopRequested;
        thread.reset();
    }

    // The virtual remote: a signal sent while the thread waits comes back
    // as its capture.
    void virtualRemoteCapture()
    {
        VirtualRemote remote;
        std::atomic<int> control{TCollectCode::kMayRun};
        TCollectCode thread(remote, control);
        thread.start();
        QTRY_VERIFY(remote.waitingForSignal());
        QVERIFY(remote.sendSignal(38000, {9000, 4500, 560, 560, 560, 1690, 560}));
        // The thread may end before a spy's wait would begin: wait on it.
        QVERIFY(thread.wait(QDeadlineTimer(5000)));
        QCOMPARE(thread.end(), End::Captured);
        QCOMPARE(thread.capture().size(), TCollectCode::kBufferSize);
        QVERIFY(thread.capture().contains(QByteArray("7FFF").repeated(20)));
    }
};

QTEST_GUILESS_MAIN(TestCollectCode)
#include "tst_collectcode.moc"
