/*
 * Drives the key-tutor window through the Desk fixture to check deleting mode: switching it on and
 * off, refused clicks, deleting one key, clearing all keys, the automatic backup before clearing,
 * and the extra question when no backup can be made. Each test builds a fresh Desk, seeds learned
 * keys before open(), sets answers in desk.prompts, and clicks controls. It then compares the
 * recorded boxes, the lines written to the remote, each key's look and accessible description, the
 * window's modes and status, and its tables. Most tests end by checking that the window's tables
 * equal desk.freshTables().
 */
#include "autobackup.h"
#include "backupfile.h"
#include "blockedbackups.h"
#include "deskfixture.h"

#include <QDir>

using namespace factorylayout;

namespace {

// The expected question texts, written the way the prompt recorder lists them: box kind, colon,
// then the message, all compared exactly.
const QString kSureOne = QStringLiteral("question?: Sure to delete the learned code of this button?");
const QString kSureAll = QStringLiteral("question: Sure to clear all the learned codes of the buttons?");
// The status hint the tests expect while deleting mode waits for a key to be picked.
const QString kChoose = QStringLiteral("Please click a button needs to delete on the URC panel left");

// The line one clearing write is expected to send: the key's record address through hex4, then "
// 00".
QString clearing(const QString &code)
{
    return hex4(recordAddress(indexOf(code))) + QStringLiteral(" 00");
}

} // namespace

class TestDeletingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test here needs the built picture packs, so the whole suite is skipped rather than
        // failed when prepareWindowTests() reports false.
        if (!prepareWindowTests())
            QSKIP("picture packs are not built");
    }

    void modeOnAndOff()
    {
        Desk desk;
        // One learned key is seeded because deleteAll ties the delete controls being enabled to at
        // least one key still being learned.
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *del = desk.control<IBtn>("delstudykey");

        // The first click must enter deleting mode: only Image7 shows, the hint appears and the
        // button takes its "stopdelete" face.
        Desk::click(del);
        QVERIFY(window.DeleteMode());
        QVERIFY(desk.control("Image7")->isVisible());
        for (const char *hidden : {"Image4", "Image5", "Image8"})
            QVERIFY2(!desk.control(hidden)->isVisible(), hidden);
        QCOMPARE(desk.status(), kChoose);
        QVERIFY(desk.panelShows("delstudykey", "stopdelete"));

        // The second click on the same button leaves the mode, bringing back Image4, an empty
        // status and the "delete" face.
        Desk::click(del);
        QVERIFY(!window.DeleteMode());
        QVERIFY(desk.control("Image4")->isVisible());
        for (const char *hidden : {"Image5", "Image7", "Image8"})
            QVERIFY2(!desk.control(hidden)->isVisible(), hidden);
        QCOMPARE(desk.status(), QString());
        QVERIFY(desk.panelShows("delstudykey", "delete"));
        // Neither switch shows any box.
        QCOMPARE(desk.prompts.shown, QStringList());
    }

    void refusals_data()
    {
        // Each row gives the mode entered before the click, the button clicked, whether a learned
        // key exists, and the one information text expected.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("anyLearned");
        QTest::addColumn<QString>("message");
        QTest::newRow("delete while learning")
            << "learning"
            << "delstudykey" << true << "It is learning now! Please click on Stop learning for other operations!";
        QTest::newRow("delete all while learning")
            << "learning"
            << "delallstudykey" << true << "It is learning now! Please click on Stop Learning for other operations!";
        QTest::newRow("delete all while deleting")
            << "deleting"
            << "delallstudykey" << true
            << "It is on deleting mode! Please click on Stop Deleting first for other operations!";
        // With nothing learned, only Assigned keys exist. The full-width exclamation mark in this
        // text is part of the exact comparison.
        QTest::newRow("delete all, only Assigned keys") << ""
                                                        << "delallstudykey" << false << "No code can be deleted！";
    }
    // A refusal must show exactly one information box and change nothing else: both modes stay as
    // entered, the status stays as it was, and nothing is written to the remote.
    void refusals()
    {
        QFETCH(QString, mode);
        QFETCH(QString, button);
        QFETCH(bool, anyLearned);
        QFETCH(QString, message);
        Desk desk;
        if (anyLearned)
            desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        if (mode == u"learning")
            desk.clickStart();
        else if (mode == u"deleting")
            Desk::click(desk.control("delstudykey"));
        // The status is read after the mode is entered, so the later comparison only covers what
        // the refused click did.
        const QString status = desk.status();
        QWidget *target = window.findChild<QWidget *>(button);
        // With the button enabled, the refusal can only come from the click handler's own checks.
        target->setEnabled(true); // as the link monitor leaves it after the link came back
        Desk::click(target);

        QCOMPARE(desk.prompts.shown, QStringList{QStringLiteral("information: ") + message});
        QCOMPARE(window.LearnMode(), mode == u"learning");
        QCOMPARE(window.DeleteMode(), mode == u"deleting");
        QCOMPARE(desk.status(), status);
        QCOMPARE(desk.remote.writeLines(), QStringList());
    }

    // Clearing one key in deleting mode.
    void deleteOne_data()
    {
        // The columns are: keys seeded as learned, the key clicked, the answer to the question,
        // whether the remote write at that key's address fails, the boxes expected, the writes
        // expected, the key's look afterwards, and whether deleting mode stays on.
        QTest::addColumn<QStringList>("learned");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<KeySet>("look");
        QTest::addColumn<bool>("deleting"); // deleting mode still on

        const QStringList two{"06", "07"};
        const QString finished = QStringLiteral("information: Deleting is finished!");
        // Key 07 stays learned after 06 is cleared, so deleting mode stays on.
        QTest::newRow("Yes, a learned key remains") << two << "06" << true << false << QStringList{kSureOne, finished}
                                                    << QStringList{clearing("06")} << KeySet::Empty << true;
        QTest::newRow("No") << two << "06" << false << false << QStringList{kSureOne} << QStringList()
                            << KeySet::Learned << true;
        // Clearing the only learned key ends deleting mode.
        QTest::newRow("Yes, the last learned key")
            << QStringList{"06"} << "06" << true << false << QStringList{kSureOne, finished}
            << QStringList{clearing("06")} << KeySet::Empty << false;
        // Key 00 is Assigned, so the refusal box comes without a question and nothing is written.
        QTest::newRow("an Assigned key") << two << "00" << true << false
                                         << QStringList{QStringLiteral(
                                                "information: This button is never done for learning before!")}
                                         << QStringList() << KeySet::Assigned << true;
        // The failed write does not appear in writeLines(), and the key keeps its Learned look and
        // state.
        QTest::newRow("the write fails") << QStringList{"06"} << "06" << true << true
                                         << QStringList{kSureOne, QStringLiteral("information: Deleting is failure!")}
                                         << QStringList() << KeySet::Learned << true;
    }
    void deleteOne()
    {
        QFETCH(QStringList, learned);
        QFETCH(QString, code);
        QFETCH(bool, yes);
        QFETCH(bool, writeFails);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, writes);
        QFETCH(KeySet, look);
        QFETCH(bool, deleting);
        Desk desk;
        for (const QString &c : learned)
            desk.learnedOnRemote(indexOf(c));
        // The failure is set up before open(), so it applies to the first write at that address.
        if (writeFails)
            desk.remote.failWritesAt(recordAddress(indexOf(code)));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Every question gets the row's answer, whatever its text.
        desk.prompts.onQuestion = [yes](const QString &) { return yes; };
        Desk::click(desk.control("delstudykey"));
        // desk.key() and keyShows() take bytes, so the code is turned into Latin-1 once.
        const QByteArray c = code.toLatin1();

        Desk::click(desk.key(c));
        QCOMPARE(desk.prompts.shown, shown);
        QCOMPARE(desk.remote.writeLines(), writes);
        QVERIFY(desk.keyShows(c, look));
        // KeySet and KeyState map one to one here, so the window's key status table must agree
        // with what the key shows.
        QCOMPARE(keystatus::KeyStateOf(window.tables().keyStatusList, code),
                 look == KeySet::Empty ? KeyState::Empty
                                       : (look == KeySet::Learned ? KeyState::Learned : KeyState::Assigned));
        // Assistive tools hear the key's state.
        QCOMPARE(desk.key(c)->accessibleDescription(),
                 look == KeySet::Empty ? QStringLiteral("no code")
                                       : (look == KeySet::Learned ? QStringLiteral("learned code")
                                                                  : QStringLiteral("code from the maker")));
        QCOMPARE(window.DeleteMode(), deleting);
        // The question took the hint text away; a refusal leaves it.
        QCOMPARE(desk.status(), shown.first().startsWith(u"question") ? QString() : kChoose);
        // While keys remain, Image7 stays and the delete button stays usable. Once the last key is
        // gone, Image8 shows and both buttons are disabled with their "hui" faces.
        if (deleting) {
            QVERIFY(desk.control("Image7")->isVisible());
            QVERIFY(desk.control("delstudykey")->isEnabled());
        } else {
            QVERIFY(desk.control("Image8")->isVisible());
            for (const char *hidden : {"Image4", "Image5", "Image7"})
                QVERIFY2(!desk.control(hidden)->isVisible(), hidden);
            QVERIFY(!desk.control("delstudykey")->isEnabled());
            QVERIFY(!desk.control("delallstudykey")->isEnabled());
            QVERIFY(desk.panelShows("delstudykey", "deletehui"));
            QVERIFY(desk.panelShows("delallstudykey", "clearhui"));
        }
        // The tables the window holds must match freshTables() on every path, including No, a
        // refusal and a failed write.
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // Clearing every learned key: one write each, in list order; the
    // finished message only when every write went through.
    void deleteAll_data()
    {
        // An empty string means no write fails.
        QTest::addColumn<QString>("failing"); // the key whose write fails
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("writes");
        QTest::addColumn<QStringList>("stillLearned");
        QTest::addColumn<QString>("status");
        // One write per learned key, in the order 06, 07, 12, and the finish text is also left as
        // the status.
        QTest::newRow("all cleared") << "" << true
                                     << QStringList{kSureAll, QStringLiteral("information: Clearing is finished!")}
                                     << QStringList{clearing("06"), clearing("07"), clearing("12")} << QStringList()
                                     << QStringLiteral("Clearing is finished!");
        // The writes go on past the failure at 07, so 12 is still cleared. Only 07 stays learned,
        // and the status is left empty.
        QTest::newRow("one write fails")
            << "07" << true
            << QStringList{kSureAll,
                           QStringLiteral("information: Clearing is failure! Some learned codes could not "
                                          "be deleted, please check USB Connection!")}
            << QStringList{clearing("06"), clearing("12")} << QStringList{"07"} << QString();
        // Answering No writes nothing and keeps all three keys learned.
        QTest::newRow("No") << "" << false << QStringList{kSureAll} << QStringList() << QStringList{"06", "07", "12"}
                            << QString();
    }
    void deleteAll()
    {
        QFETCH(QString, failing);
        QFETCH(bool, yes);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, writes);
        QFETCH(QStringList, stillLearned);
        QFETCH(QString, status);
        Desk desk;
        const QStringList learned{"06", "07", "12"};
        for (const QString &c : learned)
            desk.learnedOnRemote(indexOf(c));
        // The failure is only set up when the row names a key.
        if (!failing.isEmpty())
            desk.remote.failWritesAt(recordAddress(indexOf(failing)));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.prompts.onQuestion = [yes](const QString &) { return yes; };

        Desk::click(desk.control("delallstudykey"));
        QCOMPARE(desk.prompts.shown, shown);
        QCOMPARE(desk.remote.writeLines(), writes);
        // For each seeded key, its look, its table state and its accessible description must all
        // agree on kept or cleared.
        for (const QString &c : learned) {
            const bool kept = stillLearned.contains(c);
            QVERIFY2(desk.keyShows(c.toLatin1(), kept ? KeySet::Learned : KeySet::Empty), qPrintable(c));
            QCOMPARE(keystatus::KeyStateOf(window.tables().keyStatusList, c),
                     kept ? KeyState::Learned : KeyState::Empty);
            QCOMPARE(desk.key(c.toLatin1())->accessibleDescription(),
                     kept ? QStringLiteral("learned code") : QStringLiteral("no code"));
        }
        QCOMPARE(desk.status(), status);
        // "any" is true when a key is still learned. Both delete buttons, the clear face, and
        // Image4 against Image8 all follow it.
        const bool any = !stillLearned.isEmpty();
        QCOMPARE(desk.control("delstudykey")->isEnabled(), any);
        QCOMPARE(desk.control("delallstudykey")->isEnabled(), any);
        QVERIFY(desk.panelShows("delallstudykey", any ? "clear" : "clearhui"));
        QCOMPARE(desk.control("Image4")->isVisible(), any);
        QCOMPARE(desk.control("Image8")->isVisible(), !any);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // Clearing cannot be undone but through a backup: one is written,
    // without a question, once the user said Yes and before any write.
    void automaticBackupBeforeClearing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::newRow("delete one") << "delstudykey" << true;
        QTest::newRow("delete all") << "delallstudykey" << true;
        QTest::newRow("delete all, No") << "delallstudykey" << false;
    }
    void automaticBackupBeforeClearing()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        // The backup folder is emptied first, so the files counted afterwards are only the ones
        // this click wrote.
        QDir backups(autobackup::folder());
        for (const QString &f : backups.entryList(QDir::Files))
            backups.remove(f);
        Desk desk;
        desk.learnedOnRemote(indexOf(u"06"_qs));
        desk.learnedOnRemote(indexOf(u"07"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        desk.prompts.onQuestion = [yes](const QString &) { return yes; };
        Desk::click(desk.control(button.toLatin1().constData()));
        // Deleting one key takes a second click on the key itself, because the button click only
        // enters deleting mode.
        if (button == QLatin1String("delstudykey"))
            Desk::click(desk.key("06"));

        const QStringList written = backups.entryList(QDir::Files);
        // Yes gives exactly one backup file and No gives none, so the backup is only taken after
        // the answer.
        QCOMPARE(written.size(), yes ? 1 : 0);
        if (!yes)
            return;
        QString error;
        const auto backup = backupfile::load(backups.filePath(written.first()), &error);
        QVERIFY2(backup, qPrintable(error));
        QStringList keys;
        for (const LearnedKey &k : backup->keys)
            keys << QString::fromLatin1(k.keyCode);
        // The backup still lists 06, the key being cleared, so it was written before the clearing
        // write.
        QCOMPARE(keys, (QStringList{"06", "07"}));
    }

    // With no automatic backup to be had, a box of ours comes after the
    // described question and before any write; No leaves every key and
    // look as it was and shows nothing more.
    void clearingWithoutABackupAsksFirst_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("boxes"); // around the box of ours
        // The boxes expected without the extra box. The No rows keep only the described question
        // through mid(0, 1).
        const QStringList one{kSureOne, u"information: Deleting is finished!"_qs};
        const QStringList all{kSureAll, u"information: Clearing is finished!"_qs};
        QTest::newRow("delete one, No") << "delstudykey" << false << one.mid(0, 1);
        QTest::newRow("delete one, Yes") << "delstudykey" << true << one;
        QTest::newRow("delete all, No") << "delallstudykey" << false << all.mid(0, 1);
        QTest::newRow("delete all, Yes") << "delallstudykey" << true << all;
    }
    void clearingWithoutABackupAsksFirst()
    {
        QFETCH(QString, button);
        QFETCH(bool, yes);
        QFETCH(QStringList, boxes);
        // "blocked" lives until the test ends, and its question() gives the text of the extra box.
        const BlockedBackups blocked;
        Desk desk;
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Boxes recorded while the window opened are dropped, so only those from the click are
        // compared.
        desk.prompts.shown.clear();
        // Boxes of the warningQuestion kind get the row's answer.
        desk.prompts.answers.insert(u"warningQuestion"_qs, yes);
        Desk::click(desk.control(button.toLatin1().constData()));
        if (button == QLatin1String("delstudykey"))
            Desk::click(desk.key("06"));

        // The extra box goes at index 1, between the described question and the finish box. For
        // "delete one, Yes" this gives kSureOne, the blocked question, then "Deleting is
        // finished!".
        boxes.insert(1, blocked.question());
        QCOMPARE(desk.prompts.shown, boxes);
        // Writes happen exactly when the answer is Yes.
        QCOMPARE(desk.remote.writeLines().isEmpty(), !yes);
        QVERIFY(desk.keyShows("06", yes ? KeySet::Empty : KeySet::Learned));
        QCOMPARE(desk.tables(), desk.freshTables());
    }
};

QTEST_MAIN(TestDeletingWindow)
#include "tst_deletingwindow.moc"
