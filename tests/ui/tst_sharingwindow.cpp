#include "autobackup.h"
#include "codecconverter.h"
#include "codefiles.h"
#include "converter.h"
#include "deskfixture.h"
#include "protocol.h"
#include "sharingdialogs.h"
#include "sharingflow.h"
#include "slowfile.h"

#include <QDir>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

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
// and `second`: a file of codes, and that file at `path`.
QByteArray codesText(const QString &first, const QString &second)
{
    return QStringLiteral("%1\t%2\n%3\t%4\n").arg(first, necPronto(4, 8), second, necPronto(4, 9)).toUtf8();
}
bool writeCodesFile(const QString &path, const QString &first, const QString &second)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(codesText(first, second)) > 0;
}

// Converts through the codec and notes whether a conversion ran on the
// window's thread.
class ThreadNotingConverter : public CodeConverter
{
public:
    std::atomic<bool> onWindowThread{false};
    QByteArray ConvertCode(QByteArrayView pulseBody) override
    {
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
        sharing.go = false;
        desk.environment.sharing = &sharing;
        ThreadNotingConverter converter;
        desk.environment.converter = &converter;
        Tmainkeytutor &window = desk.open();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        sharing.file = desk.folder.filePath(QStringLiteral("codes.txt"));
        std::optional<SlowFile> file;
        if (slow) {
            file.emplace(sharing.file, codesText(QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
            QVERIFY(file->made());
        } else {
            QVERIFY(writeCodesFile(sharing.file, QStringLiteral("TV/MUTE"), QStringLiteral("Eject")));
        }
        const QString before = desk.tables();
        ProgressWatch watch(file ? &*file : nullptr, cancel);

        if (import)
            window.sharing().importCodes();
        else
            window.sharing().loadKeyFromFile(indexOf(u"12"_qs));
        QCOMPARE(watch.shown, slow);
        QCOMPARE(sharing.shown, shown);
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
        desk.clickStart();
        window.sharing().importCodes();
        QCOMPARE(sharing.shown,
                 QStringList{QStringLiteral("outcome: Not while learning is on: click Stop learning first. | ")});
        QCOMPARE(desk.remote.writeLines(), QStringList());
    }
};

QTEST_MAIN(TestSharingWindow)
#include "tst_sharingwindow.moc"
