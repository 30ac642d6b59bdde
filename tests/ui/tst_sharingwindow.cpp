#include "autobackup.h"
#include "backupfile.h"
#include "blockedbackups.h"
#include "codecconverter.h"
#include "codefiles.h"
#include "converter.h"
#include "deskfixture.h"
#include "protocol.h"
#include "sharingdialogs.h"
#include "sharingflow.h"
#include "smallmount.h"

#include <QDir>
#include <QScopeGuard>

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
    QString saveFile(const QString &, const QString &, QString *chosenFilter) override
    {
        if (chosenFilter && !filter.isEmpty())
            *chosenFilter = filter;
        return file;
    }
    int chooseSignal(const QString &, const QStringList &names) override
    {
        shown << QStringLiteral("choose: ") + names.join(QLatin1String("; "));
        return signal;
    }
    bool confirm(const QString &, const QString &text, const QStringList &changes) override
    {
        shown << QStringLiteral("confirm: %1 | %2").arg(text, changes.join(QLatin1String("; ")));
        return go;
    }
    void outcome(const QString &, const QString &text, const QStringList &details) override
    {
        shown << QStringLiteral("outcome: %1 | %2").arg(text, details.join(QLatin1String("; ")));
    }
};

QString necPronto(quint32 address, quint32 command)
{
    return codefiles::prontoCode(ircodec::renderProtocol({ircodec::ProtocolId::Nec, address, command}));
}

// Two NEC codes (address 4, commands 8 and 9) in Pronto form, named `first`
// and `second`, as a file of codes at `path`.
bool writeCodesFile(const QString &path, const QString &first, const QString &second)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(QStringLiteral("%1\t%2\n%3\t%4\n").arg(first, necPronto(4, 8), second, necPronto(4, 9)).toUtf8())
        > 0;
}

// How many automatic backups the per-user folder holds.
int automaticBackups()
{
    return int(QDir(autobackup::folder()).entryList(QDir::Files).size());
}

} // namespace

class TestSharingWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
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
        desk.learnedOnRemote(indexOf(u"06"_qs));
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("mine"));
        window.sharing().backUpRemote();
        const QString backup = sharing.file + QStringLiteral(".hlv718");
        QCOMPARE(sharing.shown,
                 QStringList{QStringLiteral("outcome: 1 learned keys were backed up to %1. | ").arg(backup)});

        desk.prompts.onQuestion = [](const QString &) { return true; };
        Desk::click(desk.control("delallstudykey"));
        QVERIFY(desk.keyShows("06", KeySet::Empty));
        QVERIFY(!desk.control("delallstudykey")->isEnabled());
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
        QCOMPARE(desk.remote.writeLines(),
                 QStringList{hex4(recordAddress(indexOf(u"06"_qs))) + QStringLiteral(" C000000500000000")});
        QVERIFY(desk.keyShows("06", KeySet::Learned));
        QVERIFY(desk.control("delallstudykey")->isEnabled());
        QCOMPARE(desk.tables(), desk.freshTables());
        QCOMPARE(automaticBackups(), std::min(before + 1, autobackup::kKept));
        QCOMPARE(desk.prompts.shown, QStringList()); // no described box for it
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
        QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));

        window.sharing().importCodes();
        QCOMPARE(sharing.shown.value(0),
                 QStringLiteral("confirm: Importing codes.txt changes 1 keys of the remote. | "
                                "05 TV/MUTE <- TV/MUTE; not imported: Eject: matches no key"));
        QCOMPARE(desk.keyShows("05", KeySet::Learned), go);
        QCOMPARE(desk.remote.writeLines().isEmpty(), !go);
        QCOMPARE(desk.tables(), desk.freshTables());
    }

    void loadOneKeyFromAFileOfSeveral()
    {
        Desk desk;
        ScriptedSharing sharing;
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

    void notWhileLearning()
    {
        Desk desk;
        ScriptedSharing sharing;
        desk.environment.sharing = &sharing;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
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
            RemoteTables factory;
            QString error;
            const auto backup = backupfile::fromRemote(factory.link, factory.tables, &error);
            QVERIFY(backup && backupfile::save(*backup, sharing.file, &error));
        } else {
            QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
        }
        const BlockedBackups blocked;
        desk.prompts.shown.clear();
        desk.prompts.answers.insert(u"warningQuestion"_qs, yes);
        if (restoring)
            window.sharing().restoreRemote();
        else
            window.sharing().importCodes();

        QCOMPARE(desk.prompts.shown, QStringList{blocked.question()});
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
        const QString why = smallmount::mountTmpfs(mounted, 16);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        sharing.file = mounted + u'/' + name;
        QFile old(sharing.file);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("the good old file\n") > 0);
        old.close();
        QVERIFY(smallmount::fillUp(mounted));

        if (exporting)
            window.sharing().exportCodes();
        else
            window.sharing().backUpRemote();
        const QString reason = u"cannot write the new file: No space left on device"_qs;
        failure.replace(u"%1"_qs, sharing.file).replace(u"%2"_qs, reason);
        QCOMPARE(sharing.shown, QStringList{u"outcome: "_qs + failure + u" | "_qs});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the good old file\n"));
    }
};

QTEST_MAIN(TestSharingWindow)
#include "tst_sharingwindow.moc"
