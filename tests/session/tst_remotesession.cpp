// The session's decisions without a window: what may run now, a key learned
// from a capture, keys cleared, codes imported. Against the virtual remote
// in-process.

#include "autobackup.h"
#include "backupfile.h"
#include "blockedbackups.h"
#include "codecconverter.h"
#include "fakeremote.h"
#include "fixedconverter.h"
#include "necsignal.h"
#include "remotesession.h"
#include "scriptedprompts.h"
#include "tablesfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Mode = RemoteSession::Mode;
using Kind = RemoteSession::Step::Kind;

namespace {

// The blockedReason texts, compared character for character in whatMayRun; any change in the
// session's wording has to be made here too.
const QString kLearning = QStringLiteral("Not while learning is on: click Stop learning first.");
const QString kDeleting = QStringLiteral("Not while deleting is on: leave deleting first.");
const QString kNotConnected = QStringLiteral("The remote is not connected: nothing can be read.");
const QString kDisconnected = QStringLiteral("The remote is not connected.");
const QString kCapturing = QStringLiteral(
    "Not read while a key waits for a signal: the remote is read again once it is learned.");
// The code the fixed converter hands back for any capture. The record learnAKey expects ends in
// 040815, made from this code's 0408 and 15 fields.
const QByteArray kKnown = "010000::0408:15:::";

// Builds a line in the form writeLines reports: the key's record address as four hex digits, a
// space, then the data written.
QString record(const char *code, const char *data)
{
    return hex4(recordAddress(indexOf(code))) + u' ' + QLatin1String(data);
}

// A session over the virtual remote, after its start-up handshake; the
// worker threads call the remote beside the test, so calls are not logged.
struct Bench
{
    FakeRemote remote{FakeRemote::Behind::VirtualRemote, FakeRemote::Log::Off};
    ScriptedPrompts prompts;
    FixedConverter fixed{kKnown};
    // Declared last, so it is destroyed first, while the remote, prompts and converter it holds
    // references to still exist.
    std::unique_ptr<RemoteSession> session;

    void learnedOnRemote(const char *code) { markLearned(remote, indexOf(code)); }
    // Uses the fixed converter unless the test passes a real one. Clearing the writes after start
    // means writeLines only lists what the test itself caused.
    RemoteSession &start(CodeConverter *converter = nullptr)
    {
        session = std::make_unique<RemoteSession>(remote, prompts, converter ? converter : &fixed);
        session->start();
        remote.clearWrites();
        return *session;
    }
    // The destructor body runs before the members are destroyed, so a capture thread held by
    // holdCollect gets past its collect call before the session goes.
    ~Bench() { remote.release(); }

    // Learning on, `code` chosen (Yes, where asked) and the capture thread
    // started.
    void choose(const char *code)
    {
        // switchLearning toggles the mode, so it is called only when learning is off;
        // stopWhileCapturing uses the same call to turn it off.
        if (!session->learning())
            session->switchLearning();
        // QVERIFY returns from choose only. A refused click records a failure, but the calling
        // test goes on.
        QVERIFY(!session->learningKeyClick(QLatin1String(code)).refused());
        session->beginCapture(QLatin1String(code));
    }
    // The signal sent once the remote waits for one, and the end of the
    // capture thread reported.
    bool captureSignal()
    {
        // The spy exists before the signal is sent, so a captureEnded emitted quickly from the
        // worker thread is not missed.
        QSignalSpy ended(session.get(), &RemoteSession::captureEnded);
        // Waits up to 5 s for the remote to wait for a signal, sends the NEC signal on a 38000 Hz
        // carrier, then waits up to 10 s for the end. The && stops at the first step that fails,
        // so no signal is sent to a remote that never waited.
        return QTest::qWaitFor([&] { return remote.core.waitingForSignal(); }, 5000)
            && remote.core.sendSignal(38000, necSignal()) && ended.wait(10000);
    }
    std::optional<KeyState> state(const char *code) const { return session->keyState(QLatin1String(code)); }
};

// An .ir file whose "TV/MUTE" goes to key 05 and whose "Eject" matches no key.
bool writeIrFile(const QString &path)
{
    // Returns true only when the file opened and some bytes were written. The two signals share
    // address 04 and differ only in command, 08 against 09.
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write("Filetype: IR signals file\nVersion: 1\n#\n"
                      "name: TV/MUTE\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n#\n"
                      "name: Eject\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 09 00 00 00\n")
        > 0;
}

// Counts files in the automatic backup folder. Tests compare it before and after a change, capped
// at autobackup::kKept.
int automaticBackups()
{
    return int(QDir(autobackup::folder()).entryList(QDir::Files).size());
}

} // namespace

// Needed so both enums can be columns that QFETCH reads back.
Q_DECLARE_METATYPE(RemoteSession::Mode)
Q_DECLARE_METATYPE(RemoteSession::Step::Kind)

class TestRemoteSession : public QObject
{
    Q_OBJECT

private slots:
    // Set before any session starts, so every standard location these tests use is a test-mode
    // one.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // What may run now, one rule and three askers: the sharing windows and
    // the menu wait for both modes, then the link; reading waits for the
    // link, then for a pending capture.
    void whatMayRun_data()
    {
        // Read across a row: for sharing and the menu, a mode text wins over the link. A down link
        // gives kDisconnected for sharing but kNotConnected for the other two. For reading, a down
        // link wins over a waiting capture.
        QTest::addColumn<Mode>("mode");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("capturePending");
        QTest::addColumn<QString>("sharing");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("reading");
        const QString none;
        QTest::newRow("idle") << Mode::Idle << true << false << none << none << none;
        QTest::newRow("idle, link down") << Mode::Idle << false << false << kDisconnected << kNotConnected
                                         << kNotConnected;
        QTest::newRow("idle, a stopped capture still runs") << Mode::Idle << true << true << none << none << kCapturing;
        QTest::newRow("idle, capture, link down")
            << Mode::Idle << false << true << kDisconnected << kNotConnected << kNotConnected;
        QTest::newRow("learning") << Mode::Learning << true << false << kLearning << kLearning << none;
        QTest::newRow("learning, link down")
            << Mode::Learning << false << false << kLearning << kLearning << kNotConnected;
        QTest::newRow("learning, a key waits")
            << Mode::Learning << true << true << kLearning << kLearning << kCapturing;
        QTest::newRow("learning, a key waits, link down")
            << Mode::Learning << false << true << kLearning << kLearning << kNotConnected;
        QTest::newRow("deleting") << Mode::Deleting << true << false << kDeleting << kDeleting << none;
        QTest::newRow("deleting, link down")
            << Mode::Deleting << false << false << kDeleting << kDeleting << kNotConnected;
        QTest::newRow("deleting, a stopped capture still runs")
            << Mode::Deleting << true << true << kDeleting << kDeleting << kCapturing;
        QTest::newRow("deleting, capture, link down")
            << Mode::Deleting << false << true << kDeleting << kDeleting << kNotConnected;
    }
    void whatMayRun()
    {
        QFETCH(Mode, mode);
        QFETCH(bool, linked);
        QFETCH(bool, capturePending);
        QFETCH(QString, sharing);
        QFETCH(QString, menu);
        QFETCH(QString, reading);
        Bench bench;
        RemoteSession &session = bench.start();
        // A capture that waits: its thread holds in its first collect call.
        bench.remote.holdCollect();
        if (capturePending)
            bench.choose("05");
        if (mode != Mode::Learning && session.learning())
            session.switchLearning(); // stopped, but its thread is not handled yet
        if (mode == Mode::Learning && !session.learning())
            session.switchLearning();
        // Deleting is entered from idle; a refusal here would leave the row testing the wrong
        // mode.
        if (mode == Mode::Deleting)
            QVERIFY(!session.switchDeleting().refused);
        QCOMPARE(session.mode(), mode);
        // The link is dropped only after the mode switches, so they all ran against a connected
        // remote.
        bench.remote.plugged = linked;

        QCOMPARE(session.blockedReason(RemoteSession::Asker::Sharing), sharing);
        QCOMPARE(session.blockedReason(RemoteSession::Asker::Menu), menu);
        QCOMPARE(session.blockedReason(RemoteSession::Asker::Reading), reading);
        // The remote source must give the same answer as the Reading asker.
        QCOMPARE(session.remoteSource().whyNotNow(), reading);
    }

    // A click on a key in learning mode: refused, asked first, or chosen.
    void learningKeyClick_data()
    {
        QTest::addColumn<bool>("learningOn");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("text");
        QTest::newRow("learning off") << false << ""
                                      << "05" << Kind::Refused << "Please click on Start to learn first!";
        QTest::newRow("another key waits") << true << "05"
                                           << "07" << Kind::Refused
                                           << "TV/MUTEbuttonis learning now! Click on Stop learning to stop "
                                              "learning operation!";
        QTest::newRow("a Learned key") << true << ""
                                       << "06" << Kind::Ask << "TV/VOL+button has learnt, do you need to learn again?";
        QTest::newRow("an Empty key") << true << ""
                                      << "05" << Kind::Go << "";
    }
    void learningKeyClick()
    {
        QFETCH(bool, learningOn);
        QFETCH(QString, waiting);
        QFETCH(QString, clicked);
        QFETCH(Kind, kind);
        QFETCH(QString, text);
        Bench bench;
        // Marked on the remote before start, so the session reads key 06 as Learned during its
        // start-up.
        bench.learnedOnRemote("06");
        RemoteSession &session = bench.start();
        bench.remote.holdCollect();
        if (!waiting.isEmpty())
            bench.choose(qPrintable(waiting));
        if (learningOn && !session.learning())
            session.switchLearning();
        const RemoteSession::Step step = session.learningKeyClick(clicked);
        QCOMPARE(step.kind, kind);
        QCOMPARE(step.text, text);
        // A click alone never chooses a key: even after a Go, the pending key stays whatever
        // choose set, empty in most rows.
        QCOMPARE(session.pendingKey(), waiting);
    }

    // A key learned end to end: the capture stored in its record, the key
    // Learned, the texts of each step; the key waits until it is served.
    void learnAKey()
    {
        Bench bench;
        RemoteSession &session = bench.start();
        const RemoteSession::ModeSwitch on = session.switchLearning();
        QVERIFY(on.on);
        QCOMPARE(on.status, QStringLiteral("click one button needs to learn left."));
        bench.choose("05");
        QCOMPARE(session.pendingKey(), QStringLiteral("05"));
        // A capture thread exists from beginCapture until takeCapture hands over its end.
        QVERIFY(session.captureThread());
        QVERIFY(bench.captureSignal());

        const RemoteSession::CaptureEnd end = session.takeCapture();
        QCOMPARE(end.kind, RemoteSession::CaptureEnd::Kind::Store);
        QCOMPARE(end.key, QStringLiteral("05"));
        QCOMPARE(end.status, QStringLiteral("TV/MUTEis learning now！"));
        QVERIFY(!session.captureThread());
        const RemoteSession::LearnResult learned = session.storeCapture();
        QVERIFY(learned.stored);
        QCOMPARE(learned.message, QStringLiteral("RC code is received!"));
        QCOMPARE(learned.status, QStringLiteral("RC code has been stored in ButtonTV/MUTE"));
        // Exactly one write, key 05's record; the converter's fields appear at the end of the
        // data.
        QCOMPARE(bench.remote.writeLines(), QStringList{record("05", "C00000010000040815")});
        QCOMPARE(bench.state("05"), KeyState::Learned);
        // The session's tables in memory agree with a fresh read of the remote, so no stale copy
        // is left after the write.
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
        QVERIFY(!session.rawCapture().isEmpty());
        // Only takePendingKey gives the key up; learning mode stays on for the next key.
        QCOMPARE(session.takePendingKey(), QStringLiteral("05"));
        QVERIFY(session.learning());
    }

    // A write the remote refuses: nothing of the key changes, the message
    // says why, and the key still waits to be given up.
    void failedWriteLeavesTheKey()
    {
        Bench bench;
        // Refused before start, but start's writes are cleared anyway; only the record write of
        // key 00 fails.
        bench.remote.failWritesAt(recordAddress(indexOf("00")));
        RemoteSession &session = bench.start();
        const auto before = bench.state("00");
        QCOMPARE(before, KeyState::Assigned);
        bench.choose("00");
        QVERIFY(bench.captureSignal());
        QCOMPARE(session.takeCapture().kind, RemoteSession::CaptureEnd::Kind::Store);

        const RemoteSession::LearnResult learned = session.storeCapture();
        QVERIFY(!learned.stored);
        QCOMPARE(learned.message,
                 QStringLiteral("RC code is learned failly! The URC did not take the code, please "
                                "check USB Connection!"));
        // No status text on failure, and key 00 keeps the Assigned state it had before.
        QCOMPARE(learned.status, QString());
        QCOMPARE(bench.state("00"), before);
        // A refused write is not listed, so the list stays empty.
        QCOMPARE(bench.remote.writeLines(), QStringList());
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
        QCOMPARE(session.pendingKey(), QStringLiteral("00"));
    }

    // Learning stopped while a capture runs: the key is given up at once
    // and the capture's end, whatever it brings, is dropped.
    void stopWhileCapturing()
    {
        Bench bench;
        bench.learnedOnRemote("06");
        RemoteSession &session = bench.start();
        bench.remote.holdCollect();
        bench.choose("06");
        // Waits until the thread is parked, so the stop truly lands in the middle of a capture.
        QVERIFY(QTest::qWaitFor([&] { return bench.remote.collectHeld(); }, 5000));
        const RemoteSession::ModeSwitch off = session.switchLearning();
        QVERIFY(!off.on);
        QCOMPARE(off.givenUpKey, QStringLiteral("06"));
        QVERIFY(off.givenUpLearned);
        // The thread is asked to stop, not ended; the key is already given up while the thread
        // still runs.
        QCOMPARE(session.captureControl(), TCollectCode::kStopRequested);
        QCOMPARE(session.pendingKey(), QString());

        QSignalSpy ended(&session, &RemoteSession::captureEnded);
        bench.remote.release();
        QVERIFY(ended.wait(10000));
        // The end of a stopped capture comes out Dropped once; a second take finds no capture and
        // returns NotRunning.
        QCOMPARE(session.takeCapture().kind, RemoteSession::CaptureEnd::Kind::Dropped);
        QCOMPARE(session.takeCapture().kind, RemoteSession::CaptureEnd::Kind::NotRunning);
        QCOMPARE(bench.remote.writeLines(), QStringList());
        QCOMPARE(bench.state("06"), KeyState::Learned);
    }

    // One key after the other in deleting mode: each asked for, cleared
    // once its write went through; the last one ends deleting mode.
    void deleteOneByOne()
    {
        Bench bench;
        bench.learnedOnRemote("06");
        bench.learnedOnRemote("07");
        RemoteSession &session = bench.start();
        const RemoteSession::ModeSwitch on = session.switchDeleting();
        QVERIFY(on.on);
        QCOMPARE(on.status, QStringLiteral("Please click a button needs to delete on the URC panel left"));

        // Key 00 has a factory assignment but was never learned, so there is nothing to delete.
        const RemoteSession::Step assigned = session.deletingKeyClick(QStringLiteral("00"));
        QCOMPARE(assigned.kind, Kind::Refused);
        QCOMPARE(assigned.text, QStringLiteral("This button is never done for learning before!"));
        const RemoteSession::Step learned = session.deletingKeyClick(QStringLiteral("06"));
        QCOMPARE(learned.kind, Kind::Ask);
        QCOMPARE(learned.text, QStringLiteral("Sure to delete the learned code of this button?"));

        const int backups = automaticBackups();
        const RemoteSession::DeleteResult first = session.deleteKey(QStringLiteral("06"));
        QVERIFY(first.cleared);
        QCOMPARE(first.message, QStringLiteral("Deleting is finished!"));
        // Each delete adds one automatic backup, but the folder never holds more than kKept; with
        // kKept files already there, the count stays the same.
        QCOMPARE(automaticBackups(), std::min(backups + 1, autobackup::kKept));
        // Key 07 is still learned, so deleting mode goes on.
        QVERIFY(!session.noneLearnedEndsDeleting());
        QVERIFY(session.deleting());

        bench.remote.failWritesAt(recordAddress(indexOf("07")));
        const RemoteSession::DeleteResult refused = session.deleteKey(QStringLiteral("07"));
        QVERIFY(!refused.cleared);
        QCOMPARE(refused.message, QStringLiteral("Deleting is failure!"));
        // A refused clear keeps the key Learned. Once failures are cleared, the same key can be
        // deleted again.
        QCOMPARE(bench.state("07"), KeyState::Learned);
        bench.remote.clearFailures();
        QVERIFY(session.deleteKey(QStringLiteral("07")).cleared);
        // The last learned key is gone, so this call ends deleting and the mode returns to Idle.
        QVERIFY(session.noneLearnedEndsDeleting());
        QCOMPARE(session.mode(), Mode::Idle);
        // A clear writes "00" to the record. Only the two writes that went through are listed, not
        // the refused one.
        QCOMPARE(bench.remote.writeLines(), (QStringList{record("06", "00"), record("07", "00")}));
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
    }

    // Every learned key cleared at once; a refused write keeps its key and
    // the finished status.
    void deleteAll_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        // With key 06 refused, only 07 is cleared, the status stays empty, and a learned key
        // remains.
        QTest::newRow("every write goes through") << "" << QStringList{"06", "07"} << "Clearing is finished!"
                                                  << "Clearing is finished!";
        QTest::newRow("one write refused")
            << "06" << QStringList{"07"}
            << "Clearing is failure! Some learned codes could not be deleted, please check USB Connection!"
            << "";
    }
    void deleteAll()
    {
        QFETCH(QString, failing);
        QFETCH(QStringList, cleared);
        QFETCH(QString, message);
        QFETCH(QString, status);
        Bench bench;
        bench.learnedOnRemote("06");
        bench.learnedOnRemote("07");
        if (!failing.isEmpty())
            bench.remote.failWritesAt(recordAddress(indexOf(qPrintable(failing))));
        RemoteSession &session = bench.start();
        const RemoteSession::Step check = session.deleteAllCheck();
        QCOMPARE(check.kind, Kind::Ask);
        QCOMPARE(check.text, QStringLiteral("Sure to clear all the learned codes of the buttons?"));

        const RemoteSession::DeleteAllResult result = session.deleteAll();
        QCOMPARE(result.clearedCodes, cleared);
        QCOMPARE(result.allSucceeded, failing.isEmpty());
        QCOMPARE(result.message, message);
        QCOMPARE(result.status, status);
        // anyLearned and anyLearnedKey are true only when a refused write kept its key.
        QCOMPARE(result.anyLearned, !failing.isEmpty());
        QCOMPARE(session.anyLearnedKey(), !failing.isEmpty());
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
    }

    // An import planned, then applied after a backup: the matching key
    // gets its code, the unmatched signal is noted, and a refused write
    // leaves its key as it was.
    void importAppliesWithABackup_data()
    {
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("written") << false << "1 keys were changed.";
        QTest::newRow("write refused") << true << "1 of 1 keys could not be changed; they are as they were.";
    }
    void importAppliesWithABackup()
    {
        QFETCH(bool, writeFails);
        QFETCH(QString, outcome);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("codes.ir"));
        QVERIFY(writeIrFile(path));
        Bench bench;
        CodecConverter codec;
        // A real converter, needed to turn the NEC entries of the .ir file into codes.
        RemoteSession &session = bench.start(&codec);
        if (writeFails)
            bench.remote.failWritesAt(recordAddress(indexOf("05")));

        const RemoteSession::SharingPlan plan = session.planImport(path);
        QVERIFY(plan.goOn);
        QCOMPARE(plan.text, QStringLiteral("Importing codes.ir changes 1 keys of the remote."));
        const QString notImported = QStringLiteral("not imported: Eject: matches no key");
        // Key 05's line comes first; the signal that matches no key is noted after it, and
        // planning writes nothing.
        QCOMPARE(plan.lines, (QStringList{QStringLiteral("05 TV/MUTE <- TV/MUTE"), notImported}));
        QCOMPARE(bench.remote.writeLines(), QStringList());

        const int backups = automaticBackups();
        const RemoteSession::SharingOutcome applied = session.applyChanges(plan);
        // The backup is made before writing, even in the row where the write is then refused.
        QCOMPARE(automaticBackups(), std::min(backups + 1, autobackup::kKept));
        QCOMPARE(applied.text, outcome);
        // The unmatched signal is reported again as the last detail of the outcome.
        QCOMPARE(applied.details.last(), notImported);
        QCOMPARE(bench.state("05"), writeFails ? KeyState::Empty : KeyState::Learned);
        // Key 05 is Learned only when its single write went through; a refused write leaves it
        // Empty and lists no write.
        QCOMPARE(bench.remote.writeLines().size(), writeFails ? 0 : 1);
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
    }

    // When no automatic backup can be kept (here the backups folder is a
    // file), nothing changes before the user knows: one box says why and
    // asks whether to go on without one; No leaves the remote as it was.
    void noBackupAsksFirst_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("yes");
        // Four steps, each answered No and Yes: eight rows.
        for (const char *step : {"delete one", "delete all", "restore", "import"}) {
            QTest::addRow("%s, No", step) << step << false;
            QTest::addRow("%s, Yes", step) << step << true;
        }
    }
    void noBackupAsksFirst()
    {
        QFETCH(QString, step);
        QFETCH(bool, yes);
        QTemporaryDir folder;
        const QString emptyBackup = folder.filePath(QStringLiteral("empty.hlv718"));
        RemoteTables factory;
        QString error;
        // A backup of a factory remote. Restoring it over a session where keys 06 and 07 are
        // learned changes the remote.
        QVERIFY(backupfile::save(*backupfile::fromRemote(factory.link, factory.tables, &error), emptyBackup, &error));
        const QString codes = folder.filePath(QStringLiteral("codes.ir"));
        QVERIFY(writeIrFile(codes));
        // Blocks automatic backups for the rest of this function, since it lives until the end of
        // the scope.
        const BlockedBackups blocked;

        Bench bench;
        bench.learnedOnRemote("06");
        bench.learnedOnRemote("07");
        CodecConverter codec;
        RemoteSession &session = bench.start(&codec);
        const QString before = describeTables(session.tables());
        // Prompts from start-up are forgotten; only the answer for "warningQuestion" is set, to
        // this row's yes.
        bench.prompts.shown.clear();
        bench.prompts.answers.insert(QStringLiteral("warningQuestion"), yes);
        if (step == QLatin1String("delete one")) {
            session.deleteKey(QStringLiteral("06"));
        } else if (step == QLatin1String("delete all")) {
            session.deleteAll();
        } else {
            const RemoteSession::SharingPlan plan = step == QLatin1String("restore") ? session.planRestore(emptyBackup)
                                                                                     : session.planImport(codes);
            QVERIFY(plan.goOn);
            session.applyChanges(plan);
        }
        // Exactly one prompt appears in every step, the blocked-backup question, and no further
        // confirmation is asked.
        QCOMPARE(bench.prompts.shown, QStringList{blocked.question()});
        QCOMPARE(bench.remote.writeLines().isEmpty(), !yes);
        QCOMPARE(describeTables(session.tables()) == before, !yes);
        // Whether or not it changed, the session's copy still matches a fresh read of the remote.
        QCOMPARE(describeTables(session.tables()), freshTables(bench.remote));
    }
};

QTEST_MAIN(TestRemoteSession)
#include "tst_remotesession.moc"
