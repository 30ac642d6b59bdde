/*
 * Tests the learning window through a Desk fixture: each slot builds its own Desk, opens the
 * window, turns learning on with the start button and clicks a key. It then sends an infrared
 * signal and waits until the capture is handled. Afterwards it checks the boxes shown, the status
 * line, the key pictures, the lines written to the remote and whether the window's tables equal a
 * fresh read of the remote. Most slots set the converted text with convertTo, while the last runs
 * the real conversion library. Data-driven slots take their rows from the matching _data function
 * through QFETCH.
 */
#include "capturesynth.h"
#include "codestorage.h"
#include "designart.h"
#include "deskfixture.h"
#include "emission.h"
#include "keytutortexts.h"
#include "protocol.h"
#include "pulseencoding.h"
#include "roundtrip.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

using namespace std::chrono_literals;
using namespace factorylayout;

namespace {

// Converted text of a code the remote already knows. Its record write is "C00000" followed by
// these fields without the colons: 010000, 0408 and 15 give " C00000010000040815".
const QByteArray kKnown = "010000::0408:15:::";
// 32 hex digits, so 16 bytes. codeWrites puts them at kCustomAreaAddress + 16 once blocks 0 and 1
// are taken, so each block spans 8 addresses.
const QByteArray kData2 = "00112233445566778899AABBCCDDEEFF"; // two blocks
// Converted text of a code kept in the custom area: id 22ABCD, fields 0102 and 03, then the data.
// Its record becomes "C00080" + "22ABCD" + "0102" + "03" = "C0008022ABCD010203".
const QByteArray kStored = "22ABCD::0102:03:::" + kData2;
// Expected box texts, compared with desk.prompts.shown, which holds each box as its kind prefix
// followed by its text.
const QString kReceived = QStringLiteral("information: RC code is received!");
const QString kFailly = QStringLiteral("information: RC code is learned failly!");
const QString kFull = QStringLiteral(
    "information: The memory of the URC for learned codes is full! Please delete learned codes first.");
const QString kWriteFailed = QStringLiteral(
    "information: RC code is learned failly! The URC did not take the code, please check USB Connection!");
// The status, not a box, left after a capture that stores nothing.
const QString kAgain = QStringLiteral("choose one button needs to learn again!");
// Asked only when the clicked key is already Learned; the tests mark record 6 (TV/VOL+) as
// learned.
const QString kRelearn = QStringLiteral("question: TV/VOL+button has learnt, do you need to learn again?");

// Key codes used: 05 TV/MUTE (record 5, empty), 00 POWER/TV (record 0,
// assigned at the factory), 06 TV/VOL+ (record 6, made Learned), 07 TV/P+.

// The allocation area as one write: bitmap, then every directory slot.
QString allocationWrite(const QByteArray &bitmapStart, const QByteArray &entries)
{
    // Pads the bitmap with '0' to 2 * kBitmapBytes hex characters. With N bitmap bytes, "F000"
    // becomes "F000" followed by 2N - 4 zeros.
    QByteArray text = bitmapStart + QByteArray(2 * kBitmapBytes - bitmapStart.size(), '0');
    // The entries are padded the same way, so the expected line covers every directory slot,
    // written or not.
    text += entries + QByteArray(2 * kDirectorySlotSize * kDirectorySlotCount - entries.size(), '0');
    // The failures test filters on this same address to find allocation writes.
    return QStringLiteral("1C00 ") + QString::fromLatin1(text);
}

// A row of the development captures, by id: carrier and durations.
std::optional<std::pair<int, std::vector<int>>> irdataRow(const QString &id)
{
    // The environment may point elsewhere (a worktree beside no shared folder).
    QFile file(qEnvironmentVariable("KT_IRDATA_DIR", QStringLiteral(KT_IRDATA_DIR))
               + QStringLiteral("/raw_signals_dev.tsv"));
    // A missing file gives nullopt, and roundTripWithTheLibrary then skips instead of failing.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    // Columns are found by header name, so their order in the file does not matter.
    const QStringList header = in.readLine().split(u'\t');
    // indexOf gives -1 for an absent column, and QStringList::value(-1) returns an empty string.
    // The row then yields frequency 0 and no durations rather than a crash.
    const qsizetype timings = header.indexOf(QStringLiteral("timings_us"));
    const qsizetype frequency = header.indexOf(QStringLiteral("frequency_hz"));
    while (!in.atEnd()) {
        const QStringList row = in.readLine().split(u'\t');
        // The id is matched against the first column only, and the first matching row wins.
        if (row.value(0) != id)
            continue;
        std::vector<int> durations;
        // SkipEmptyParts keeps doubled or trailing spaces from adding durations of 0.
        for (const QString &d : row.value(timings).split(u' ', Qt::SkipEmptyParts))
            durations.push_back(d.toInt());
        // Frequency comes first because the caller passes it to desk.send as the carrier.
        return std::pair{row.value(frequency).toInt(), durations};
    }
    // Reached when no row has this id.
    return std::nullopt;
}

} // namespace

class TestLearningWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every slot needs the picture packs, so the whole run is skipped without them.
        if (!prepareWindowTests())
            QSKIP("picture packs are not built");
    }

    // Learning mode on and off, and what it shows.
    void modeOnAndOff()
    {
        Desk desk;
        // Record 6 is marked learned before the window opens, so key 06 comes up Learned while the
        // other keys keep their states.
        desk.learnedOnRemote(indexOf("06"));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The start button toggles learning mode: the first click turns it on and the click
        // further down turns it off.
        desk.clickStart();
        QVERIFY(window.LearnMode());
        QVERIFY(desk.control("Image5")->isVisible());
        // First shown now, and painted with its design picture.
        QTRY_COMPARE(desk.control<QLabel>("Image5")->pixmap().toImage(), QImage(DesignArt::kImage5));
        for (const char *hidden : {"Image4", "Image7", "Image8", "donghuaflash2"})
            QVERIFY2(!desk.control(hidden)->isVisible(), hidden);
        QVERIFY(desk.panelShows("Imagehint", "jpgjingtai"));
        QCOMPARE(desk.status(), QStringLiteral("click one button needs to learn left."));
        // While learning mode is on the start button's picture button reports itself disabled; it
        // is enabled again once the mode is off.
        QVERIFY(!desk.control<IBtn>("beginstudyibtn")->isEnable());

        desk.clickStart();
        QVERIFY(!window.LearnMode());
        QVERIFY(desk.control("Image4")->isVisible());
        for (const char *hidden : {"Image5", "Image7", "Image8", "donghuaflash2"})
            QVERIFY2(!desk.control(hidden)->isVisible(), hidden);
        QVERIFY(desk.panelShows("Imagehint", "gifquilto"));
        QCOMPARE(desk.status(), QString());
        QVERIFY(desk.control<IBtn>("beginstudyibtn")->isEnable());
        // Turning learning on and off must raise no box and leave no capture thread behind.
        QCOMPARE(desk.prompts.shown, QStringList());
        QVERIFY(!window.captureThread());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("start while deleting")
            << "delete, start"
            << "It is deleting now! Please stop deleting first if you want to stop to learn！";
        // No click on Start precedes this key, so no mode is on.
        QTest::newRow("key while no mode is on") << "key"
                                                 << "Please click on Start to learn first!";
    }
    void refusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        Desk desk;
        desk.learnedOnRemote(indexOf("06"));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The action string is only tested for its "delete" prefix: that row turns deleting on
        // before pressing start, the other clicks key 05 straight away.
        if (action.startsWith(u"delete")) {
            Desk::click(desk.control("delstudykey"));
            desk.clickStart();
        } else {
            Desk::click(desk.key("05"));
        }
        // Each refusal is exactly one information box, and nothing is left pending afterwards.
        QCOMPARE(desk.prompts.shown, QStringList{QStringLiteral("information: ") + message});
        QVERIFY(!window.LearnMode());
        QVERIFY(!window.captureThread());
        QVERIFY(!window.pendingKey());
    }

    // A key of each state learns a code the remote knows: only its record
    // is written, and the key shows it.
    void learnKey_data()
    {
        QTest::addColumn<QString>("code");
        // yes is the answer given to the relearn question, and asked lists the questions expected
        // before any capture.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("Empty key") << "05" << true << QStringList();
        QTest::newRow("Assigned key") << "00" << true << QStringList();
        QTest::newRow("Learned key, Yes") << "06" << true << QStringList{kRelearn};
        // Answering No must leave key 06 exactly as it was and start no capture.
        QTest::newRow("Learned key, No") << "06" << false << QStringList{kRelearn};
    }
    void learnKey()
    {
        QFETCH(QString, code);
        QFETCH(bool, yes);
        QFETCH(QStringList, asked);
        const QByteArray c = code.toLatin1();
        Desk desk;
        desk.learnedOnRemote(indexOf("06"));
        desk.convertTo(kKnown);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Every question box gets the row's answer.
        desk.prompts.onQuestion = [yes](const QString &) { return yes; };
        desk.clickStart();
        IBtn *key = desk.key(c);
        // Kept to prove that a No answer leaves the picture untouched.
        const QImage before = key->picture().toImage();

        Desk::click(key);
        QCOMPARE(desk.prompts.shown, asked);
        if (!yes) {
            QVERIFY(!window.captureThread());
            QVERIFY(!window.pendingKey());
            QCOMPARE(key->picture().toImage(), before);
            QCOMPARE(desk.status(), QStringLiteral("click one button needs to learn left."));
            return;
        }

        // Capturing.
        QVERIFY(desk.keyShows(c, KeySet::Learning));
        QCOMPARE(desk.status(), QStringLiteral("press a button to be learnt on original RC"));
        QVERIFY(desk.control("donghuaflash2")->isVisible());
        QVERIFY(!desk.control("Imagehint")->isVisible());
        QCOMPARE(window.pendingKey(), key);
        QVERIFY(window.captureThread());

        QString statusWhileStoring;
        // The status is read when the received box appears, which shows what the window displays
        // while it stores the code.
        desk.prompts.onInformation = [&](const QString &) { statusWhileStoring = desk.status(); };
        // A 38 kHz carrier with NEC durations.
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());

        QCOMPARE(desk.prompts.shown, asked + QStringList{kReceived});
        // The key path and the text are joined without a space.
        QCOMPARE(statusWhileStoring, key->path() + QStringLiteral("is learning now！"));
        // A known code needs no custom-area blocks, so the key's record is the only write.
        QCOMPARE(desk.remote.writeLines(),
                 QStringList{hex4(recordAddress(indexOf(c))) + QStringLiteral(" C00000010000040815")});
        QVERIFY(desk.keyShows(c, KeySet::Learned));
        QCOMPARE(desk.status(), QStringLiteral("RC code has been stored in Button") + key->path());
        QVERIFY(desk.panelShows("Imagehint", "gifquilto"));
        QVERIFY(desk.control("Imagehint")->isVisible());
        QVERIFY(!desk.control("donghuaflash2")->isVisible());
        QVERIFY(desk.control("delstudykey")->isEnabled());
        QVERIFY(desk.control("delallstudykey")->isEnabled());
        QVERIFY(desk.panelShows("delstudykey", "delete"));
        QVERIFY(desk.panelShows("delallstudykey", "clear"));
        QVERIFY(!window.pendingKey());
        QVERIFY(window.LearnMode());
        // The key status table has to agree with the picture.
        QCOMPARE(keystatus::KeyStateOf(window.tables().keyStatusList, code), KeyState::Learned);
        QCOMPARE(key->accessibleDescription(), QStringLiteral("learned code"));
        // The window's own tables must equal what a fresh read of the remote gives, so nothing the
        // window keeps has drifted.
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // The first key learned enables the delete buttons that no learned key
    // had enabled.
    void firstLearnedKeyEnablesDeleting()
    {
        // No key is learned on the remote here, so the delete buttons start disabled.
        Desk desk;
        desk.convertTo(kKnown);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!desk.control("delstudykey")->isEnabled());
        desk.clickStart();
        QVERIFY(desk.control("Image5")->isVisible());
        Desk::click(desk.key("05"));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());
        QVERIFY(desk.control("delstudykey")->isEnabled());
        QVERIFY(desk.control("delallstudykey")->isEnabled());
        desk.clickStart();
        QVERIFY(desk.control("Image4")->isVisible());
        // Stopping after a key was learned shows Image4, not Image8.
        QVERIFY(!desk.control("Image8")->isVisible());
    }

    // A second key while the first waits: the message names the first, the
    // second is left alone, and the code goes to the first.
    void busyWithAnotherKey()
    {
        Desk desk;
        desk.convertTo(kKnown);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        Desk::click(desk.key("05"));
        // The thread pointer is kept to prove that the second click starts no new capture.
        const TCollectCode *thread = window.captureThread();
        const QImage second = desk.key("07")->picture().toImage();

        Desk::click(desk.key("07"));
        // The message names the waiting key by its path, TV/MUTE, not the key just clicked.
        QCOMPARE(desk.prompts.shown,
                 QStringList{QStringLiteral("information: TV/MUTEbuttonis learning now! Click on Stop learning to "
                                            "stop learning operation!")});
        QCOMPARE(desk.key("07")->picture().toImage(), second);
        QCOMPARE(window.captureThread(), thread);
        QCOMPARE(window.pendingKey(), desk.key("05"));

        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());
        // The signal is stored for 05, the key that was waiting, and in one write.
        QCOMPARE(desk.remote.writeLines().size(), 1);
        QVERIFY(desk.remote.writeLines().first().startsWith(hex4(recordAddress(indexOf("05")))));
    }

    // Stop while a Learned key waits for its new code: the key is restored
    // as Learned, the capture ends and its end changes nothing.
    void stopWhileLearnedKeyWaits()
    {
        Desk desk;
        desk.learnedOnRemote(indexOf("06"));
        desk.convertTo(kKnown);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        Desk::click(desk.key("06"));
        QVERIFY(window.captureThread());

        desk.clickStart();
        QVERIFY(!window.LearnMode());
        // Stop only asks the capture to end; the thread may still be running when the call
        // returns.
        QCOMPARE(window.captureControl(), TCollectCode::kStopRequested);
        QVERIFY(!window.pendingKey());
        QVERIFY(desk.keyShows("06", KeySet::Learned));
        // With learning off the key is disabled.
        QVERIFY(!desk.key("06")->isEnable());
        QVERIFY(desk.control("Image4")->isVisible());
        QVERIFY(!desk.control("donghuaflash2")->isVisible());

        // The late end of the capture must not change the status, the picture or the boxes, and
        // must write nothing.
        QVERIFY(desk.captureHandled());
        QCOMPARE(desk.status(), QString());
        QVERIFY(desk.panelShows("Imagehint", "gifquilto"));
        QVERIFY(desk.keyShows("06", KeySet::Learned));
        QCOMPARE(desk.prompts.shown, QStringList{kRelearn});
        QCOMPARE(desk.remote.writeLines(), QStringList());
        // The fixed converter is never called, because no capture reached conversion.
        QCOMPARE(fixedCalls(desk), 0);
    }

    // No signal within the time limit: the key is given up without a box.
    void noSignal_data()
    {
        QTest::addColumn<QString>("code");
        // look is the picture the key must return to after the capture gives up.
        QTest::addColumn<KeySet>("look");
        QTest::newRow("Empty key") << "05" << KeySet::Empty;
        QTest::newRow("Assigned key") << "00" << KeySet::Assigned;
    }
    void noSignal()
    {
        QFETCH(QString, code);
        QFETCH(KeySet, look);
        Desk desk;
        desk.convertTo(kKnown);
        // A short limit keeps the wait brief while the capture times out.
        desk.environment.captureTimeLimit = 150ms;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        Desk::click(desk.key(code.toLatin1()));
        QVERIFY(desk.captureHandled());

        QCOMPARE(window.captureThread(), nullptr);
        QVERIFY(!window.pendingKey());
        QVERIFY(desk.keyShows(code.toLatin1(), look));
        QCOMPARE(desk.status(), kAgain);
        QVERIFY(desk.panelShows("Imagehint", "jpgjingtai"));
        QVERIFY(desk.control("Imagehint")->isVisible());
        QVERIFY(!desk.control("donghuaflash2")->isVisible());
        // A timeout raises no box; only the status line tells the user.
        QCOMPARE(desk.prompts.shown, QStringList());
        QCOMPARE(desk.remote.writeLines(), QStringList());
        QVERIFY(window.LearnMode());

        // Learning goes on: the next click starts a new capture.
        Desk::click(desk.key("07"));
        QVERIFY(window.captureThread());
        // The new capture starts with kMayRun, not the stop request left over from the last one.
        QCOMPARE(window.captureControl(), TCollectCode::kMayRun);
    }

    // A capture that was stopped but still runs when a key is clicked
    // again: no second thread; its end is handled for the new key.
    void stoppedCaptureStillRunning_data()
    {
        QTest::addColumn<bool>("clickAgain"); // learning on again and 07 clicked
        QTest::addColumn<bool>("captured");   // the last pass brought a capture
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("status");
        // The record write expected when the capture ends up stored for 07.
        const QStringList record{hex4(recordAddress(indexOf("07"))) + QStringLiteral(" C00000010000040815")};
        QTest::newRow("nothing came: 07 given up") << true << false << QStringList() << QStringList() << kAgain;
        QTest::newRow("a capture came: stored in 07") << true << true << record << QStringList{kReceived}
                                                      << QStringLiteral("RC code has been stored in ButtonTV/P+");
        // Learning stays off, so no key waits when the held capture finally ends.
        QTest::newRow("a capture came, no key waits: dropped")
            << false << true << QStringList() << QStringList() << QString();
    }
    void stoppedCaptureStillRunning()
    {
        QFETCH(bool, clickAgain);
        QFETCH(bool, captured);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, shown);
        QFETCH(QString, status);
        Desk desk;
        desk.convertTo(kKnown);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The remote holds its collect call until release, so the capture is still running when
        // learning is stopped.
        desk.remote.holdCollect();
        desk.clickStart();
        Desk::click(desk.key("05"));
        // Waits up to 5000 ms for the capture to reach the held collect.
        QVERIFY(QTest::qWaitFor([&] { return desk.remote.collectHeld(); }, 5000));
        const TCollectCode *thread = window.captureThread();

        desk.clickStart(); // stop
        QVERIFY(desk.keyShows("05", KeySet::Empty));
        if (clickAgain) {
            desk.clickStart();
            Desk::click(desk.key("07"));
            // The click reuses the running thread, which still carries the stop request.
            QCOMPARE(window.captureThread(), thread);
            QCOMPARE(window.captureControl(), TCollectCode::kStopRequested);
            QVERIFY(desk.keyShows("07", KeySet::Learning));
        }

        // Releases the held collect with either a rendered NEC capture or nothing.
        desk.remote.release(captured ? std::optional(renderCapture(38000, necSignal(), 5)) : std::nullopt);
        QVERIFY(desk.captureHandled());
        QCOMPARE(desk.remote.writeLines(), writes);
        QCOMPARE(desk.prompts.shown, shown);
        QCOMPARE(desk.status(), status);
        QVERIFY(!window.pendingKey());
        // Key 05 stays Empty in every row, because its capture was stopped before anything came.
        QVERIFY(desk.keyShows("05", KeySet::Empty));
        if (clickAgain)
            QVERIFY(desk.keyShows("07", captured ? KeySet::Learned : KeySet::Empty));
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // Where a code goes: a known one only into its record; a stored one
    // into free blocks, then the bitmap with the directory, then the record.
    void codeWrites_data()
    {
        QTest::addColumn<QByteArray>("converted");
        QTest::addColumn<QStringList>("writes");
        const QString record5 = hex4(recordAddress(5));
        // A known code needs only its record.
        QTest::newRow("known code") << kKnown << QStringList{record5 + QStringLiteral(" C00000010000040815")};
        // Blocks 0 and 1 are taken, so the data goes to block 2 at offset 16. The bitmap then
        // reads F000 with four blocks taken, and the directory entry starts with id 22ABCD
        // followed by 02, where sameCodeOnTwoKeys gets 00 for data at the area start. The writes
        // come in the order data, allocation, record.
        QTest::newRow("stored code") << kStored
                                     << QStringList{hex4(kCustomAreaAddress + 16) + QStringLiteral(" ")
                                                        + QString::fromLatin1(kData2),
                                                    allocationWrite("F000", "22ABCD028002"),
                                                    record5 + QStringLiteral(" C0008022ABCD010203")};
    }
    void codeWrites()
    {
        QFETCH(QByteArray, converted);
        QFETCH(QStringList, writes);
        Desk desk;
        desk.remote.poke(kAllocationAddress, "C0"); // blocks 0 and 1 in use
        desk.convertTo(converted);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        Desk::click(desk.key("05"));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());
        QCOMPARE(desk.prompts.shown, QStringList{kReceived});
        QCOMPARE(desk.remote.writeLines(), writes);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // The same code learned on two keys is stored once.
    void sameCodeOnTwoKeys()
    {
        // The area starts empty, so the data lands at kCustomAreaAddress and the bitmap reads
        // C000.
        Desk desk;
        desk.convertTo(kStored);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        for (const char *code : {"05", "07"}) {
            Desk::click(desk.key(code));
            QVERIFY(desk.send(38000, necSignal()));
            QVERIFY(desk.captureHandled());
        }
        const QStringList writes = desk.remote.writeLines();
        // Data and allocation are written once, for 05; 07 gets only its record, which points at
        // the same id.
        QCOMPARE(writes.size(), 4);
        QCOMPARE(writes.at(0), hex4(kCustomAreaAddress) + QStringLiteral(" ") + QString::fromLatin1(kData2));
        QCOMPARE(writes.at(1), allocationWrite("C000", "22ABCD008002"));
        QCOMPARE(writes.at(2), hex4(recordAddress(5)) + QStringLiteral(" C0008022ABCD010203"));
        QCOMPARE(writes.at(3), hex4(recordAddress(7)) + QStringLiteral(" C0008022ABCD010203"));
        // One stored id per key, both the same.
        QCOMPARE(window.tables().storedCodeIds(), (QList<QByteArray>{"22ABCD", "22ABCD"}));
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // An attempt that fails writes no key record: the key stays as it was
    // and the tables say what the remote holds.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("converted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<KeySet>("look");
        // An empty converted text and a malformed one both end in the learned-failly box.
        QTest::newRow("not converted") << "" << QByteArray() << "05" << kFailly << KeySet::Empty;
        QTest::newRow("malformed converted text")
            << "" << QByteArray("0100::04:::") << "05" << kFailly << KeySet::Empty;
        QTest::newRow("custom area full") << "area full" << kStored << "05" << kFull << KeySet::Empty;
        QTest::newRow("directory full") << "directory full" << kStored << "05" << kFull << KeySet::Empty;
        // A known code writes only its record, so failing that write is the only failure it can
        // have.
        QTest::newRow("record write fails") << "record fails" << kKnown << "00" << kWriteFailed << KeySet::Assigned;
        QTest::newRow("record write fails, Learned key")
            << "record fails" << kKnown << "06" << kWriteFailed << KeySet::Learned;
        QTest::newRow("data write fails") << "data fails" << kStored << "05" << kWriteFailed << KeySet::Empty;
        QTest::newRow("bitmap write fails") << "bitmap fails" << kStored << "05" << kWriteFailed << KeySet::Empty;
    }
    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, converted);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(KeySet, look);
        const QByteArray c = code.toLatin1();
        Desk desk;
        desk.learnedOnRemote(indexOf("06"));
        // Each setup prepares the remote before the converted text is set and the window opens.
        if (setup == u"area full") {
            // kBitmapBytes raw 0xFF bytes set every bitmap bit, so no block is free.
            desk.remote.core.poke(kAllocationAddress, QByteArray(kBitmapBytes, '\xFF'));
        } else if (setup == u"directory full") {
            // One slot, held by the code of record 10.
            desk.remote.poke(kDescriptorAddress + kDescDirectorySlotCount, "01");
            // Block 0 is taken, its slot holds the code, and record 10 points at it. With only one
            // slot, the next stored code finds no free slot.
            desk.remote.poke(kAllocationAddress, "80");
            desk.remote.poke(kAllocationAddress + kBitmapBytes, "22000A008001");
            desk.remote.poke(recordAddress(10), "C0008022000A");
        } else if (setup == u"record fails") {
            desk.remote.failWritesAt(recordAddress(indexOf(c)));
        } else if (setup == u"data fails") {
            desk.remote.failWritesAt(kCustomAreaAddress);
        } else if (setup == u"bitmap fails") {
            desk.remote.failWritesAt(kAllocationAddress);
        }
        desk.convertTo(converted);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A snapshot to show that the failure leaves the tables unchanged.
        const QString before = desk.tables();
        const auto stateBefore = keystatus::KeyStateOf(window.tables().keyStatusList, code);
        desk.clickStart();
        Desk::click(desk.key(c));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());

        // Only information boxes are counted, because learning key 06 first asks the relearn
        // question.
        QCOMPARE(desk.prompts.shown.filter(u"information"), QStringList{message});
        // Data written before a failed bitmap write lies in blocks still free.
        QCOMPARE(desk.remote.writeLines().filter(
                     QRegularExpression(QStringLiteral("^(1C00|%1) ").arg(hex4(recordAddress(indexOf(c)))))),
                 QStringList());
        // The key's state in the table is unchanged, whatever it was before.
        QCOMPARE(keystatus::KeyStateOf(window.tables().keyStatusList, code), stateBefore);
        QVERIFY(desk.keyShows(c, look));
        QCOMPARE(desk.status(), kAgain);
        QVERIFY(desk.panelShows("Imagehint", "jpgjingtai"));
        QVERIFY(!desk.control("donghuaflash2")->isVisible());
        QVERIFY(!window.pendingKey());
        QVERIFY(window.LearnMode());
        QCOMPARE(desk.tables(), before);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // The remote reset underneath (as `urc-sim ctl reset` does): learning
    // writes nothing, the tables are read again, every key is repainted
    // (the keys learned before turn empty) and a box of ours says so.
    void remoteChangedUnderneath()
    {
        Desk desk;
        desk.convertTo(kStored);
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();
        for (const char *code : {"05", "07", "14"}) {
            // Each key gets its own id and data. For 05 the text is "22AB05::0102:03:::05"
            // followed by kData2 without its first "00".
            desk.fixed.text = "22AB" + QByteArray(code) + "::0102:03:::" + QByteArray(code) + kData2.mid(2);
            Desk::click(desk.key(code));
            QVERIFY(desk.send(38000, necSignal()));
            QVERIFY(desk.captureHandled());
            QVERIFY(desk.keyShows(code, KeySet::Learned));
        }
        // Resets the remote's memory behind the window's back, so the window's tables no longer
        // match it.
        QVERIFY(desk.remote.core.reset());
        // Only what follows the reset is counted.
        desk.prompts.shown.clear();
        desk.remote.clearWrites();

        desk.fixed.text = kStored;
        Desk::click(desk.key("22"));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());
        // The mismatch is found before any write: one box, no writes, and every key repainted from
        // a fresh read.
        QCOMPARE(desk.prompts.shown,
                 QStringList{QStringLiteral("information: ") + keytutortext::remoteChangedReread()});
        QCOMPARE(desk.remote.writeLines(), QStringList());
        for (const char *code : {"05", "07", "14", "22"})
            QVERIFY2(desk.keyShows(code, KeySet::Empty), code);
        QCOMPARE(desk.tables(), desk.freshTables());
        QCOMPARE(desk.status(), kAgain);
        QVERIFY(window.LearnMode());
        // After the reset no key is learned, so clearing all is disabled.
        QVERIFY(!desk.control("delallstudykey")->isEnabled());
    }

    // With the conversion library: an NEC key and a long air-conditioner
    // capture are stored, the stored code reads back as converted, and a
    // restarted window shows both keys Learned.
    void roundTripWithTheLibrary()
    {
        if (!QFile::exists(QStringLiteral(KT_BIN_DIR "/libirshape.so")))
            QSKIP("libirshape is not built");
        const auto ac = irdataRow(QStringLiteral("rff0fa799d3"));
        if (!ac)
            QSKIP("needs the development captures in ../shared/irdata (or KT_IRDATA_DIR)");
        // Declared before the desk, so it is destroyed after the desk that points at it.
        IrshapeConverter library({QStringLiteral(KT_BIN_DIR "/irshape")});
        Desk desk;
        desk.environment.converter = &library;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.clickStart();

        Desk::click(desk.key("05"));
        QVERIFY(desk.send(38000, necSignal()));
        QVERIFY(desk.captureHandled());
        // Key 75 takes the air conditioner capture, whose carrier and durations come from the
        // captures file.
        Desk::click(desk.key("75"));
        QVERIFY(desk.send(ac->first, ac->second));
        QVERIFY(desk.captureHandled());
        QCOMPARE(desk.prompts.shown, (QStringList{kReceived, kReceived}));

        // NEC needs no storage; the air conditioner's code lies in the
        // custom area, its blocks holding the converted data.
        QVERIFY(desk.remote.peek(recordAddress(indexOf("05")), 3) == "C00000");
        const QByteArray acRecord = desk.remote.peek(recordAddress(indexOf("75")), 22);
        QVERIFY2(acRecord.startsWith("C00080"), acRecord.constData());
        // The raw capture is converted again along the window's path (encode pulses, take the text
        // body, convert) to get the expected id, fields and data.
        const QByteArray converted = library.ConvertCode(*PulseTextBody(EncodePulses(window.rawCapture())));
        const auto code = splitConvertedText(converted);
        QVERIFY(code);
        QVERIFY(acRecord.startsWith("C00080" + code->id + code->fieldA + code->fieldB));
        // The first six characters of the directory are the stored id.
        QCOMPARE(window.tables().customDirectory.left(6), code->id);
        // data.size() / 2 turns hex characters into bytes, so exactly the converted data is
        // compared.
        QCOMPARE(desk.remote.peek(kCustomAreaAddress, int(code->data.size() / 2)), code->data);
        QCOMPARE(desk.tables(), desk.freshTables());

        // The remote emits what was sent: the same NEC code, and the air
        // conditioner's durations as far as the capture held them.
        const QByteArray memory = desk.remote.core.memory();
        // The key codes are given as numbers: 0x05 and 0x75 match keys "05" and "75".
        const auto nec = emission::renderKey(memory, 0x05);
        QVERIFY2(nec.signal, qPrintable(nec.error));
        const auto sentCode = ircodec::decodeProtocol(necSignal());
        QVERIFY(sentCode);
        // The NEC key is compared by decoded protocol rather than raw durations.
        QVERIFY(ircodec::decodeProtocol(nec.signal->durations) == sentCode);
        const auto acOut = emission::renderKey(memory, 0x75);
        QVERIFY2(acOut.signal, qPrintable(acOut.error));
        // An empty mismatch text means that every captured duration was emitted.
        QCOMPARE(durationMismatch(capturedPart(ac->second).durationsUs, acOut.signal->durations), QString());

        // Restarted: both keys Learned.
        desk.clickStart();
        desk.window->close();
        // The old window is closed and released first, so the new one reads the remote as left by
        // the first.
        desk.window.reset();
        Tmainkeytutor &again = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(desk.keyShows("05", KeySet::Learned));
        QVERIFY(desk.keyShows("75", KeySet::Learned));
    }

private:
    // How often the desk's fixed converter was called.
    static int fixedCalls(const Desk &desk) { return desk.fixed.calls(); }
};

// Creates the application the widget tests need and runs every private slot in order.
QTEST_MAIN(TestLearningWindow)
#include "tst_learningwindow.moc"
