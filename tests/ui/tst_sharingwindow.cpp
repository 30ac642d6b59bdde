/*
 * Drives the main window's sharing actions (back up, restore, import, load one key from a file,
 * export) against the simulated remote of Desk. ScriptedSharing answers every file, signal and
 * confirmation window and records the text of each one shown. Each test installs its sharing
 * object, and where needed a converter, into desk.environment before desk.open(). It then calls a
 * window.sharing() action and checks the recorded texts, the lines written to the remote, how keys
 * are painted and whether the window's tables still equal freshly read ones. The helpers write
 * files of NEC codes in Pronto form, build a raw signal, note which thread ran a conversion, and
 * watch for a progress window to cancel it or let it finish.
 */
#include "autobackup.h"
#include "backupfile.h"
#include "blockedbackups.h"
#include "changejournal.h"
#include "codecconverter.h"
#include "codefiles.h"
#include "converter.h"
#include "deskfixture.h"
#include "factorylayout.h"
#include "keytutortexts.h"
#include "protocol.h"
#include "sharingdialogs.h"
#include "sharingflow.h"
#include "slowfile.h"
#include "smallmount.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

using namespace factorylayout;

namespace {

// The sharing windows answered by the test; what they were shown, recorded.
class ScriptedSharing : public SharingDialogs
{
public:
    QString file;      // what the file dialogs give
    QString filter;    // the filter a save dialog gives; empty: the first
    int signal = 0;    // the signal chosen from a file
    bool go = true;    // the answer to the list of changes
    QStringList shown; // "confirm: TEXT | CHANGE; CHANGE", "outcome: TEXT | DETAIL; DETAIL"

    QString openFile(const QString &, const QString &) override { return file; }
    // A null chosenFilter or an empty filter leaves the caller's value untouched.
    QString saveFile(const QString &, const QString &, QString *chosenFilter) override
    {
        if (chosenFilter && !filter.isEmpty())
            *chosenFilter = filter;
        return file;
    }
    // Records the offered names joined with "; ", for example "choose: Power; Mute", and returns
    // signal without checking it against the list.
    int chooseSignal(const QString &, const QStringList &names) override
    {
        shown << QStringLiteral("choose: ") + names.join(QLatin1String("; "));
        return signal;
    }
    // An empty change list leaves the record ending in "| ", which is what the expected strings in
    // the tests spell out.
    bool confirm(const QString &, const QString &text, const QStringList &changes) override
    {
        shown << QStringLiteral("confirm: %1 | %2").arg(text, changes.join(QLatin1String("; ")));
        return go;
    }
    void outcome(const QString &, const QString &text, const QStringList &details) override
    {
        // An outcome with no details is recorded as "outcome: TEXT | ", as in notWhileLearning.
        shown << QStringLiteral("outcome: %1 | %2").arg(text, details.join(QLatin1String("; ")));
    }
};

// A long signal no protocol describes: stored in the custom area.
ircodec::Durations rawSignal()
{
    // A 3500/1700 header, then 40 mark/space pairs of 430 µs marks. The space is 1290 when i is
    // divisible by 3 (0, 3, 6, ...) and 430 otherwise. A final 430 mark closes it: 2 + 80 + 1 = 83
    // durations, ending on a mark.
    ircodec::Durations d{3500, 1700};
    for (int i = 0; i < 40; ++i)
        d.insert(d.end(), {430, i % 3 ? 430 : 1290});
    d.push_back(430);
    return d;
}

QString necPronto(quint32 address, quint32 command)
{
    // The NEC signal for this address and command is rendered as durations and then written as a
    // Pronto code.
    return codefiles::prontoCode(ircodec::renderProtocol({ircodec::ProtocolId::Nec, address, command}));
}

// Two NEC codes (address 4, commands 8 and 9) in Pronto form, named `first`
// and `second`: a file of codes, and that file at `path`.
QByteArray codesText(const QString &first, const QString &second)
{
    // Two lines of "NAME<TAB>PRONTO": the first name carries command 8 and the second command 9,
    // both at address 4.
    return QStringLiteral("%1\t%2\n%3\t%4\n").arg(first, necPronto(4, 8), second, necPronto(4, 9)).toUtf8();
}
bool writeCodesFile(const QString &path, const QString &first, const QString &second)
{
    QFile file(path);
    // Returns false if the file cannot be opened or nothing was written.
    return file.open(QIODevice::WriteOnly) && file.write(codesText(first, second)) > 0;
}

// Converts through the codec and notes whether a conversion ran on the
// window's thread.
class ThreadNotingConverter : public CodeConverter
{
public:
    // The flag is atomic because ConvertCode may run on a worker thread while the test reads it on
    // the main one. It is only ever set, so one conversion on the window's thread marks the whole
    // run.
    std::atomic<bool> onWindowThread{false};
    QByteArray ConvertCode(QByteArrayView pulseBody) override
    {
        // qApp->thread() is the application's main thread, the one the window lives on.
        if (QThread::currentThread() == qApp->thread())
            onWindowThread = true;
        return m_codec.ConvertCode(pulseBody);
    }

private:
    CodecConverter m_codec;
};

// Notes whether a progress window showed, and once it shows, cancels it or
// lets the slow file go on.
class ProgressWatch : public QObject
{
public:
    // Polling starts at construction and runs inside any modal loop, so the check happens while
    // the action waits on its progress window. shown makes the cancel and release happen once. The
    // slow file is released whether or not Cancel was clicked, so its blocked read can end. file
    // is null for a quick file.
    ProgressWatch(SlowFile *file, bool cancel)
    {
        connect(&m_timer, &QTimer::timeout, this, [this, file, cancel] {
            auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
            if (shown || !dialog || !dialog->isVisible())
                return;
            shown = true;
            if (cancel)
                QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton);
            if (file)
                file->release();
        });
        m_timer.start(10);
    }
    bool shown = false;

private:
    QTimer m_timer;
};

// How many automatic backups the per-user folder holds.
int automaticBackups()
{
    // Counts only plain files in autobackup::folder(); subfolders are not counted.
    return int(QDir(autobackup::folder()).entryList(QDir::Files).size());
}

} // namespace

class TestSharingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test needs the picture packs, so without them the whole class is skipped rather
        // than failed.
        if (!prepareWindowTests())
            QSKIP("picture packs are not built");
    }

    // A backup, "Delete all", then "Restore…": the key is Learned again,
    // painted so, and the tables say what the remote holds.
    void backUpAndRestore()
    {
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        // Key 06 is learned on the remote before the window opens, so the window reads it as
        // Learned from the start.
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("mine"));
        window.sharing().backUpRemote();
        // The backup lands at the chosen name with ".hlv718" appended, so "mine" becomes
        // "mine.hlv718".
        const QString backup = sharing.file + QStringLiteral(".hlv718");
        QCOMPARE(sharing.shown,
                 QStringList{QStringLiteral("outcome: 1 learned keys were backed up to %1. | ").arg(backup)});

        // This answers yes to the "Delete all" question, so key 06 is cleared on the remote and
        // the backup has something to restore.
        desk.prompts.onQuestion = [](const QString &) { return true; };
        Desk::click(desk.control("delallstudykey"));
        QVERIFY(desk.keyShows("06", KeySet::Empty));
        QVERIFY(!desk.control("delallstudykey")->isEnabled());
        // The count is taken after the delete, so only backups made by the restore count. The
        // expected count is one more, capped at autobackup::kKept by std::min.
        const int before = automaticBackups();
        desk.prompts.shown.clear();
        desk.remote.clearWrites();

        sharing.shown.clear();
        sharing.file = backup;
        window.sharing().restoreRemote();
        QCOMPARE(sharing.shown,
                 (QStringList{
                     QStringLiteral("confirm: Restoring mine.hlv718 changes 1 keys of the remote; learned "
                                    "keys the backup lacks are cleared. | 06 TV/VOL+ <- RC5 D=0 F=0"),
                     QStringLiteral("outcome: 1 keys were changed. | 06 TV/VOL+ <- RC5 D=0 F=0"),
                 }));
        // Exactly one record is written: key 06's record address as hex4 and then the code from
        // the backup.
        QCOMPARE(desk.remote.writeLines(),
                 QStringList{hex4(recordAddress(indexOf(u"06"_qs))) + QStringLiteral(" C000000500000000")});
        QVERIFY(desk.keyShows("06", KeySet::Learned));
        QVERIFY(desk.control("delallstudykey")->isEnabled());
        QCOMPARE(desk.tables(), desk.freshTables());
        QCOMPARE(automaticBackups(), std::min(before + 1, autobackup::kKept));
        // The restore reports only through the sharing windows; desk.prompts, cleared above, must
        // stay empty.
        QCOMPARE(desk.prompts.shown, QStringList()); // no described box for it
    }

    // A change of many keys that a killed program left unfinished is
    // completed when keytutor starts, and a box of ours says so.
    void unfinishedChangeSettledAtStart()
    {
        Desk desk;
        // An identity of its own: no other test's start settles this journal.
        desk.remote.core.poke(kInfoBlockAddress + kIdentityOffset, "HLV718-23230023");
        desk.learnedOnRemote(indexOf(u"05"_qs));
        {
            auto tables = handshakeTables(desk.remote);
            QVERIFY(tables);
            QString error;
            // The journal covers keys 05 and 06. Only 06 is in the list of keys to write, so
            // completing it leaves 05 Empty and 06 Learned, as checked after start.
            auto change = changejournal::begin(desk.remote, *tables, {indexOf(u"05"_qs), indexOf(u"06"_qs)},
                                               {LearnedKey{indexOf(u"06"_qs), "06", "TV/VOL+", "C000000100000409", {}}},
                                               &error);
            QVERIFY2(change, qPrintable(error));
            QFile journal(change->path());
            QVERIFY(journal.open(QIODevice::ReadOnly));
            const QByteArray text = journal.readAll();
            journal.close();
            change.reset(); // as a killed program leaves it: written, not removed
            // The text read before the reset is written back to the same path, so the journal
            // exists on disk just as begin wrote it.
            QVERIFY(journal.open(QIODevice::WriteOnly) && journal.write(text) == text.size());
        }
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Starting the window must show exactly one box, whose text names the 2 keys; the time it
        // was begun sits between the two checked parts.
        QCOMPARE(desk.prompts.shown.size(), 1);
        QVERIFY2(desk.prompts.shown.first().startsWith(
                     QStringLiteral("information: An unfinished change of 2 keys of this remote, begun ")),
                 qPrintable(desk.prompts.shown.first()));
        QVERIFY(desk.prompts.shown.first().endsWith(QStringLiteral("was found and completed: the keys hold what it "
                                                                   "was to write.")));
        QVERIFY(desk.keyShows("05", KeySet::Empty));
        QVERIFY(desk.keyShows("06", KeySet::Learned));
        QCOMPARE(desk.tables(), desk.freshTables());
        // After settling, no "*.journal" file in the journal folder has the name pathFor gives for
        // this remote's identity.
        QCOMPARE(QDir(changejournal::folder())
                     .entryList({QStringLiteral("*.journal")}, QDir::Files)
                     .filter(QFileInfo(changejournal::pathFor(changejournal::folder(), window.tables().deviceIdentity))
                                 .fileName()),
                 QStringList());
    }

    // The remote reset underneath (as `urc-sim ctl reset` does) before a
    // restore: nothing is written, the tables are read again, every key is
    // repainted and a box of ours says so.
    void restoreOntoARemoteChangedUnderneath()
    {
        // other is a separate simulated remote where key 06 learns the raw signal; the backup
        // restored below is made from it.
        RemoteTables other;
        const auto raw = splitConvertedText(QByteArray::fromStdString(ircodec::convertDurations(rawSignal())));
        QVERIFY(raw && CodeStorage(other.link, other.tables).learnAt(indexOf(u"06"_qs), *raw).succeeded());
        QString error;
        const auto backup = backupfile::fromRemote(other.link, other.tables, &error);
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        sharing.file = desk.folder.filePath(QStringLiteral("raw.hlv718"));
        QVERIFY(backup && backupfile::save(*backup, sharing.file, &error));
        {
            auto tables = handshakeTables(desk.remote);
            // The desk's own remote learns the same raw signal at key 07 before the window opens,
            // so the window starts with 07 Learned.
            QVERIFY(tables && CodeStorage(desk.remote, *tables).learnAt(indexOf(u"07"_qs), *raw).succeeded());
        }
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(desk.keyShows("07", KeySet::Learned));
        // The reset happens after the window has read the tables, so the restore works from a view
        // the remote no longer matches.
        QVERIFY(desk.remote.core.reset());
        desk.remote.clearWrites();

        window.sharing().restoreRemote();
        QCOMPARE(desk.prompts.shown,
                 QStringList{QStringLiteral("information: ") + keytutortext::remoteChangedReread()});
        // Entry 0 is the confirm window and entry 1 the outcome. The byte count in it is half the
        // length of raw->data.
        QCOMPARE(sharing.shown.value(1),
                 QStringLiteral("outcome: 1 of 1 keys could not be changed; they are as they were. | 06 TV/VOL+ <- "
                                "raw, %1 bytes: failed: %2")
                     .arg(raw->data.size() / 2)
                     .arg(keytutortext::remoteChanged()));
        QCOMPARE(desk.remote.writeLines(), QStringList());
        // After the tables are read again, 07 shows Empty because the reset cleared it, and 06
        // shows Empty because nothing was written.
        QVERIFY(desk.keyShows("07", KeySet::Empty));
        QVERIFY(desk.keyShows("06", KeySet::Empty));
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    void importAsksFirst_data()
    {
        QTest::addColumn<bool>("go");
        QTest::newRow("Cancel") << false;
        QTest::newRow("OK") << true;
    }
    void importAsksFirst()
    {
        QFETCH(bool, go);
        Desk desk;
        ScriptedSharing sharing;
        sharing.go = go;
        desk.environment.sharing = &sharing;
        CodecConverter converter;
        desk.environment.converter = &converter;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("codes.txt"));
        // TV/MUTE matches key 05 and Eject matches no key, which gives the one change and the one
        // "not imported" line in the confirm text.
        QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));

        window.sharing().importCodes();
        QCOMPARE(sharing.shown.value(0),
                 QStringLiteral("confirm: Importing codes.txt changes 1 keys of the remote. | "
                                "05 TV/MUTE <- TV/MUTE; not imported: Eject: matches no key"));
        QCOMPARE(desk.keyShows("05", KeySet::Learned), go);
        // Cancel must leave the remote unwritten and OK must write it, and either way the window's
        // tables must match a fresh read.
        QCOMPARE(desk.remote.writeLines().isEmpty(), !go);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    void loadOneKeyFromAFileOfSeveral()
    {
        Desk desk;
        ScriptedSharing sharing;
        // Index 1 picks the second name in the file, "Mute", which carries NEC address 4, command
        // 9.
        sharing.signal = 1;
        desk.environment.sharing = &sharing;
        CodecConverter converter;
        desk.environment.converter = &converter;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("codes.txt"));
        QVERIFY(writeCodesFile(sharing.file, QStringLiteral("Power"), QStringLiteral("Mute")));

        window.sharing().loadKeyFromFile(indexOf(u"12"_qs));
        QCOMPARE(sharing.shown.first(), QStringLiteral("choose: Power; Mute"));
        QCOMPARE(sharing.shown.value(1),
                 QStringLiteral("confirm: Loading changes this key of the remote. | 12 TV/VOL- <- Mute"));
        QVERIFY(desk.keyShows("12", KeySet::Learned));
        QCOMPARE(desk.remote.writeLines(),
                 QStringList{hex4(recordAddress(indexOf(u"12"_qs))) + QStringLiteral(" C000000100000409")});
    }

    // A file that takes long to read is read off the window's thread, its
    // signals converted there too: the progress window shows (only then),
    // and Cancel leaves the remote, the keys and the tables as they were,
    // with nothing more shown.
    void slowFileShowsProgressAndCancels_data()
    {
        QTest::addColumn<bool>("import"); // else load one key
        QTest::addColumn<bool>("slow");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QStringList>("shown");
        const QString imported = QStringLiteral("confirm: Importing codes.txt changes 1 keys of the remote. | "
                                                "05 TV/MUTE <- TV/MUTE; not imported: Eject: matches no key");
        const QStringList loaded{QStringLiteral("choose: TV/MUTE; Eject"),
                                 QStringLiteral("confirm: Loading changes this key of the remote. | "
                                                "12 TV/VOL- <- TV/MUTE")};
        QTest::newRow("import, quick: no progress window") << true << false << false << QStringList{imported};
        QTest::newRow("import, slow, waited for") << true << true << false << QStringList{imported};
        QTest::newRow("import, slow, cancelled") << true << true << true << QStringList();
        QTest::newRow("load, slow, waited for") << false << true << false << loaded;
        QTest::newRow("load, slow, cancelled") << false << true << true << QStringList();
    }
    void slowFileShowsProgressAndCancels()
    {
        QFETCH(bool, import);
        QFETCH(bool, slow);
        QFETCH(bool, cancel);
        QFETCH(QStringList, shown);
        Desk desk;
        ScriptedSharing sharing;
        // Every confirm is declined, so no row writes anything; the rows differ only in whether
        // the confirm was reached at all.
        sharing.go = false;
        desk.environment.sharing = &sharing;
        ThreadNotingConverter converter;
        desk.environment.converter = &converter;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("codes.txt"));
        // The SlowFile exists only for slow rows; quick rows write the file directly.
        std::optional<SlowFile> file;
        if (slow) {
            file.emplace(sharing.file, codesText(QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
            QVERIFY(file->made());
        } else {
            QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
        }
        const QString before = desk.tables();
        // A quick row passes nullptr, so the watch has nothing to release; it still notes whether
        // a progress window appeared.
        ProgressWatch watch(file ? &*file : nullptr, cancel);

        if (import)
            window.sharing().importCodes();
        else
            window.sharing().loadKeyFromFile(indexOf(u"12"_qs));
        // A progress window must appear in the slow rows and never in the quick row.
        QCOMPARE(watch.shown, slow);
        QCOMPARE(sharing.shown, shown);
        // No row may convert a signal on the window's thread, including the quick one.
        QVERIFY(!converter.onWindowThread);
        QCOMPARE(desk.remote.writeLines(), QStringList());
        QCOMPARE(desk.tables(), before);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    void notWhileLearning()
    {
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Learning is switched on first, so import is refused with an outcome and no file window
        // is asked for.
        desk.clickStart();
        window.sharing().importCodes();
        QCOMPARE(sharing.shown,
                 QStringList{QStringLiteral("outcome: Not while learning is on: click Stop learning first. | ")});
        QCOMPARE(desk.remote.writeLines(), QStringList());
    }

    // With no automatic backup to be had, a box of ours comes between the
    // list of changes and any write; No changes nothing and shows nothing
    // more.
    void changesWithoutABackupAskFirst_data()
    {
        QTest::addColumn<bool>("restoring");
        QTest::addColumn<bool>("yes");
        QTest::newRow("restore, No") << true << false;
        QTest::newRow("restore, Yes") << true << true;
        QTest::newRow("import, No") << false << false;
        QTest::newRow("import, Yes") << false << true;
    }
    void changesWithoutABackupAskFirst()
    {
        QFETCH(bool, restoring);
        QFETCH(bool, yes);
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        CodecConverter converter;
        desk.environment.converter = &converter;
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(restoring ? u"factory.hlv718"_qs : u"codes.txt"_qs);
        if (restoring) {
            // factory is a fresh simulated remote with no learned key. Restoring its backup onto
            // the desk, where 06 is learned, still changes the remote.
            RemoteTables factory;
            QString error;
            const auto backup = backupfile::fromRemote(factory.link, factory.tables, &error);
            QVERIFY(backup && backupfile::save(*backup, sharing.file, &error));
        } else {
            QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
        }
        // blocked lives to the end of the test, covering the whole action, and its question() is
        // the exact text the warning box must show.
        const BlockedBackups blocked;
        desk.prompts.shown.clear();
        // desk.prompts answers the warning question with yes, whose No case must stop the action
        // before any write.
        desk.prompts.answers.insert(u"warningQuestion"_qs, yes);
        if (restoring)
            window.sharing().restoreRemote();
        else
            window.sharing().importCodes();

        QCOMPARE(desk.prompts.shown, QStringList{blocked.question()});
        // Yes gives a confirm and an outcome; No leaves only the confirm, since the warning comes
        // after it.
        QCOMPARE(sharing.shown.size(), yes ? 2 : 1);
        QVERIFY(sharing.shown.first().startsWith(u"confirm: "_qs));
        QCOMPARE(desk.remote.writeLines().isEmpty(), !yes);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    // On a full disk nothing is written: the older file at the chosen
    // place stays whole, and the window's own failure text says why.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("exporting");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("failure");
        QTest::newRow("back up") << false << "mine.hlv718"
                                 << "The backup was not written: %1: %2";
        QTest::newRow("export") << true << "mine.ir"
                                << "The file was not written: %2";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(bool, exporting);
        QFETCH(QString, name);
        QFETCH(QString, failure);
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString mounted = desk.folder.filePath(u"small"_qs);
        QVERIFY(QDir().mkpath(mounted));
        // An empty result means the mount worked; any other text is the reason to skip, for
        // example on a system where mounting is not allowed.
        const QString why = smallmount::mountTmpfs(mounted, 16);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The guard unmounts on every way out of the test, including a failing QVERIFY, which
        // returns early.
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        sharing.file = mounted + u'/' + name;
        QFile old(sharing.file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the good old file\n") > 0);
        old.close();
        // The old file is written before the disk is filled, so the failed write must leave those
        // exact bytes in place.
        QVERIFY(smallmount::fillUp(mounted));

        if (exporting)
            window.sharing().exportCodes();
        else
            window.sharing().backUpRemote();
        const QString reason = u"cannot write the new file: No space left on device"_qs;
        // The export template has no %1, so only the reason is put in; the backup template gets
        // the path and the reason.
        failure.replace(u"%1"_qs, sharing.file).replace(u"%2"_qs, reason);
        QCOMPARE(sharing.shown, QStringList{u"outcome: "_qs + failure + u" | "_qs});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the good old file\n"));
    }
};

QTEST_MAIN(TestSharingWindow)
#include "tst_sharingwindow.moc"
