#include "backupfile.h"
#include "changejournal.h"
#include "codestorage.h"
#include "codetransfer.h"
#include "converter.h"
#include "factorylayout.h"
#include "keytutortexts.h"
#include "learnedkeys.h"
#include "protocol.h"
#include "sharingtexts.h"
#include "tablesfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace factorylayout;
using Kind = changejournal::Settled::Kind;
using codetransfer::KeyChange;

Q_DECLARE_METATYPE(changejournal::Settled::Kind)

namespace {

// A long signal no protocol describes, stored in the custom area; more
// pairs take more blocks.
ircodec::Durations rawSignal(int seed, int pairs = 40)
{
    ircodec::Durations d{3400 + 100 * seed, 1700};
    for (int i = 0; i < pairs; ++i) {
        d.push_back(430);
        d.push_back((i * 7 + seed) % 3 ? 430 : 1290);
    }
    d.push_back(430);
    return d;
}

ircodec::Durations necSignal(quint32 address, quint32 command)
{
    return ircodec::renderProtocol({ircodec::ProtocolId::Nec, address, command}).durations;
}

ConvertedCode codeOf(const ircodec::Durations &d)
{
    return *splitConvertedText(QByteArray::fromStdString(ircodec::convertDurations(d)));
}

KeyChange write(const char *key, const ircodec::Durations &d)
{
    return {KeyChange::Kind::Write, indexOf(QLatin1String(key)), key, learnedkeys::pathOf(key), {}, codeOf(d)};
}

KeyChange clear(const char *key)
{
    return {KeyChange::Kind::Clear, indexOf(QLatin1String(key)), key, learnedkeys::pathOf(key), {}, {}};
}

// The factory remote with 05 (TV/MUTE) an NEC code, 06 (TV/VOL+) and 14
// (CBL/1) raw codes; 00 (POWER/TV) is assigned at the factory.
struct Desk : RemoteTables
{
    QTemporaryDir folder;

    Desk()
    {
        CodeStorage storage(link, tables);
        for (const auto &[key, d] : {std::pair{"05", necSignal(4, 8)}, {"06", rawSignal(1)}, {"14", rawSignal(2)}})
            storage.learn(QString::fromLatin1(key), QByteArray::fromStdString(ircodec::convertDurations(d)));
        reread();
    }

    // What the keys hold, assigned ones too, read afresh as a backup.
    QByteArray held()
    {
        reread();
        QString error;
        const auto backup = backupfile::fromRemote(link, tables, &error, nullptr, true);
        return backup ? backupfile::format(*backup) : error.toUtf8();
    }

    QString journal() const { return changejournal::pathFor(folder.path(), tables.deviceIdentity); }
};

// Every key of the change gets a new state: a cleared key, an NEC code, a
// raw one over the assigned key and, last, a raw code longer than the two
// raw codes the change leaves unused together.
QList<KeyChange> theChange()
{
    return {clear("06"), write("14", necSignal(4, 9)), write("00", rawSignal(4)), write("05", rawSignal(3, 200))};
}

// The journal of theChange(), as a program killed after `done` of its key
// writes leaves it. Nothing when it could not be begun.
bool cutShort(Desk &desk, int done)
{
    const QList<KeyChange> changes = theChange();
    QList<int> indices;
    QList<LearnedKey> wanted;
    for (const KeyChange &c : changes) {
        indices << c.index;
        if (c.kind == KeyChange::Kind::Write) {
            CodeStorage storage(desk.link, desk.tables);
            const QByteArray header = storage.needsStorage(c.code.id) ? "C00080" : "C00000";
            wanted << LearnedKey{c.index, c.keyCode, c.path, header + c.code.id + c.code.fieldA + c.code.fieldB,
                                 storage.needsStorage(c.code.id) ? c.code.data : QByteArray()};
        }
    }
    QString error;
    auto change = changejournal::begin(desk.link, desk.tables, indices, wanted, &error, desk.folder.path());
    if (!change) {
        qWarning() << error;
        return false;
    }
    for (int i = 0; i < done; ++i) {
        const KeyChange &c = changes[i];
        const auto want = std::find_if(wanted.cbegin(), wanted.cend(),
                                       [&](const LearnedKey &k) { return k.index == c.index; });
        QString why;
        if (!changejournal::putKey(desk.link, desk.tables, c.index, want == wanted.cend() ? nullptr : &*want, &why)) {
            qWarning() << why;
            return false;
        }
    }
    QFile file(change->path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray left = file.readAll();
    file.close();
    change.reset(); // its end removes the journal; the killed program's would not have
    return file.open(QIODevice::WriteOnly) && file.write(left) == left.size();
}

} // namespace

class TestChangeJournal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // While a change runs its journal is there, for the user alone, and
    // reads back as written; it is gone after the change.
    void journalWhileTheChangeRuns()
    {
        Desk desk;
        QString error;
        auto change = changejournal::begin(desk.link, desk.tables, {indexOf(u"05"), indexOf(u"00"), indexOf(u"07")},
                                           {LearnedKey{indexOf(u"07"), "07", "TV/P+", "C000000100000409", {}}}, &error,
                                           desk.folder.path());
        QVERIFY2(change, qPrintable(error));
        QCOMPARE(change->path(), desk.journal());
        QFile file(desk.journal());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFile::Permissions());
        const QByteArray text = file.readAll();
        const auto journal = changejournal::parse(text, &error);
        QVERIFY2(journal, qPrintable(error));
        QCOMPARE(journal->keys, (QList<QByteArray>{"05", "00", "07"}));
        QCOMPARE(journal->before.identity, desk.tables.deviceIdentity);
        QCOMPARE(journal->before.keys.size(), 2); // 00 assigned, 05 learned, 07 empty
        QCOMPARE(journal->wanted.keys.size(), 1);
        QCOMPARE(changejournal::format(*journal), text);
        change->finish();
        QVERIFY(!QFile::exists(desk.journal()));
    }

    // Killed after any number of its writes, the change is completed by
    // the next program that opens the remote; where a wanted code cannot go
    // in, every key gets back what it held.
    void settlesAChangeCutShort_data()
    {
        QTest::addColumn<int>("done");
        QTest::addColumn<bool>("memoryFull"); // after the cut, no free block is left
        QTest::addColumn<Kind>("kind");
        QTest::newRow("before the first write") << 0 << false << Kind::Completed;
        QTest::newRow("half-way") << 2 << false << Kind::Completed;
        QTest::newRow("after the last write") << 4 << false << Kind::Completed;
        QTest::newRow("half-way, memory full: rolled back") << 2 << true << Kind::RolledBack;
        QTest::newRow("before the first write, memory full: rolled back") << 0 << true << Kind::RolledBack;
    }
    void settlesAChangeCutShort()
    {
        QFETCH(int, done);
        QFETCH(bool, memoryFull);
        QFETCH(Kind, kind);
        Desk wantedDesk;
        const auto results = codetransfer::apply(theChange(), wantedDesk.link, wantedDesk.tables,
                                                 wantedDesk.folder.path());
        QVERIFY(std::all_of(results.cbegin(), results.cend(), [](const auto &r) { return r.ok; }));
        QVERIFY(!QFile::exists(wantedDesk.journal()));
        const QByteArray wanted = wantedDesk.held();

        Desk desk;
        const QByteArray before = desk.held();
        QVERIFY(before != wanted);
        QVERIFY(cutShort(desk, done));
        if (memoryFull)
            desk.link.core.poke(kAllocationAddress, QByteArray(kBitmapBytes, char(0xFF)));
        desk.reread();
        const changejournal::Settled settled = changejournal::settle(desk.link, desk.tables, desk.folder.path());
        QCOMPARE(settled.kind, kind);
        QCOMPARE(settled.keys, 4);
        QVERIFY(!QFile::exists(desk.journal()));
        QCOMPARE(describeTables(desk.tables), freshTables(desk.link));
        QCOMPARE(desk.held(), kind == Kind::Completed ? wanted : before);
        if (kind == Kind::RolledBack)
            QVERIFY2(settled.text().contains(keytutortext::memoryFull()), qPrintable(settled.text()));

        // Nothing is left to settle.
        QCOMPARE(changejournal::settle(desk.link, desk.tables, desk.folder.path()).kind, Kind::None);
    }

    // A journal that is not this remote's, that cannot be read, or whose
    // change still runs is not acted on; those that cannot be read stay
    // with the reason.
    void leavesOtherJournalsAlone_data()
    {
        QTest::addColumn<QString>("journal");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QString>("why");
        QTest::newRow("another remote's") << "other identity" << Kind::None << "";
        QTest::newRow("another memory map") << "other map" << Kind::Left << sharingtexts::journalOfOtherRemote();
        QTest::newRow("damaged") << "damaged" << Kind::Left << "line 4: key code 'X5' is not two hex digits";
        QTest::newRow("cut off") << "cut off" << Kind::Left << "in its part \"wanted\"";
        QTest::newRow("not a journal") << "binary" << Kind::Left << "not a change journal";
        QTest::newRow("its change still runs") << "running" << Kind::None << "";
    }
    void leavesOtherJournalsAlone()
    {
        QFETCH(QString, journal);
        QFETCH(Kind, kind);
        QFETCH(QString, why);
        Desk desk;
        QVERIFY(cutShort(desk, 2));
        QFile file(desk.journal());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray text = file.readAll();
        file.close();
        QString path = desk.journal();
        std::unique_ptr<changejournal::Change> running;
        if (journal == u"other identity") {
            path = changejournal::pathFor(desk.folder.path(), "48564C3731382D3939393939393939");
            QVERIFY(QFile::rename(desk.journal(), path));
        } else if (journal == u"other map") {
            text = QString::fromUtf8(text)
                       .replace(QRegularExpression(QStringLiteral("keytable=[0-9A-F]+")),
                                QStringLiteral("keytable=0F00"))
                       .toUtf8();
        } else if (journal == u"damaged") {
            text.replace("\nkeys ", "\nkeys X5 ");
        } else if (journal == u"cut off") {
            text.chop(20);
        } else if (journal == u"binary") {
            text = QByteArray("\x7F"
                              "ELF\x02\x01",
                              6);
        } else if (journal == u"running") {
            QVERIFY(QFile::remove(path));
            QString error;
            running = changejournal::begin(desk.link, desk.tables, {indexOf(u"05")}, {}, &error, desk.folder.path());
            QVERIFY2(running, qPrintable(error));
            QVERIFY(file.open(QIODevice::ReadOnly));
            text = file.readAll();
            file.close();
        }
        if (path == desk.journal()) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(text);
            file.close();
        }
        const QByteArray held = desk.held();
        desk.link.clearWrites();

        const changejournal::Settled settled = changejournal::settle(desk.link, desk.tables, desk.folder.path());
        QCOMPARE(settled.kind, kind);
        QVERIFY2(settled.why.contains(why), qPrintable(settled.why));
        QCOMPARE(desk.link.writeLines(), QStringList());
        QCOMPARE(desk.held(), held);
        QVERIFY(QFile::exists(path));
        if (kind == Kind::Left)
            QVERIFY2(settled.text().contains(path), qPrintable(settled.text()));
    }

    // A change whose journal cannot be written, or while a journal of the
    // remote waits unsettled, writes nothing and says why for every key.
    void noChangeWithoutItsJournal_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("why");
        QTest::newRow("folder missing") << "missing"
                                        << "nothing was changed: the journal of the change could not";
        QTest::newRow("unsettled journal") << "waiting"
                                           << "nothing was changed: an unfinished change of this remote";
    }
    void noChangeWithoutItsJournal()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, why);
        Desk desk;
        QString folder = desk.folder.path();
        if (obstacle == u"missing")
            folder += QStringLiteral("/missing");
        else
            QVERIFY(cutShort(desk, 0));
        const QByteArray held = desk.held();
        desk.link.clearWrites();
        const auto results = codetransfer::apply(theChange(), desk.link, desk.tables, folder);
        QCOMPARE(results.size(), 4);
        for (const codetransfer::ChangeResult &r : results) {
            QVERIFY(!r.ok);
            QVERIFY2(r.message.startsWith(why), qPrintable(r.message));
        }
        const Clearing::AllResult all = codetransfer::clearAllLearned(desk.link, desk.tables, folder);
        QCOMPARE(all.cleared, QList<int>());
        QCOMPARE(all.failed.size(), 3);
        QCOMPARE(desk.link.writeLines(), QStringList());
        QCOMPARE(desk.held(), held);
    }
};

QTEST_GUILESS_MAIN(TestChangeJournal)
#include "tst_changejournal.moc"
