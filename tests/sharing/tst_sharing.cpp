/*
 * Tests that back up, restore, export and import the learned keys of a virtual factory remote, and
 * that write and prune automatic backups on disk. Each test builds a Desk, learns or stores codes
 * on it, then goes through backupfile, codetransfer, codefiles, namematch or autobackup and
 * compares the remote's memory, its keys or the files left behind. Restores and imports go in two
 * steps: a plan function turns a backup or a code file into a list of key changes, and
 * codetransfer::apply writes them and gives one result per change. After writes, tables read
 * afresh are compared with desk.tables to show the cached tables were kept in step with memory.
 * The file tests work in temporary folders; those needing root or a small mounted filesystem skip
 * themselves without it.
 */
#include "autobackup.h"
#include "backupfile.h"
#include "codecconverter.h"
#include "codefiles.h"
#include "codestorage.h"
#include "codetransfer.h"
#include "controlcommands.h"
#include "converter.h"
#include "emitted.h"
#include "factorylayout.h"
#include "keytutortexts.h"
#include "learnedkeys.h"
#include "namematch.h"
#include "protocol.h"
#include "signalfile.h"
#include "signaltext.h"
#include "smallmount.h"
#include "tablesfixture.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace factorylayout;

namespace {

// The conversion library's own function, in-process.
// A long signal no protocol describes: it is stored in the custom area.
ircodec::Durations rawSignal(int seed)
{
    // The lead pair grows by 100 per seed, so each seed gives a different code; every mark is 430
    // and a space is 1290 only where (i * 7 + seed) % 3 is zero. For seed 1: i = 0 gives 1, a 430
    // space; i = 1 gives 8 % 3 = 2, 430; i = 2 gives 15 % 3 = 0, 1290.
    ircodec::Durations d{3400 + 100 * seed, 1700};
    for (int i = 0; i < 40; ++i) {
        d.push_back(430);
        d.push_back((i * 7 + seed) % 3 ? 430 : 1290);
    }
    // A last mark closes the final pair, so the signal ends on a mark after its 40 pairs.
    d.push_back(430);
    return d;
}

ircodec::Durations necSignal(quint32 address, quint32 command)
{
    // Only the durations of the rendered NEC frame are used; callers learn them as if captured
    // from a remote.
    return ircodec::renderProtocol({ircodec::ProtocolId::Nec, address, command}).durations;
}

// The code `urc-sim ctl send` reads from "key:0xF1:...".
ircodec::Code codeOf(const QString &send)
{
    QString error;
    // The send text goes in as the single argument of the list parseSignal reads.
    const auto parsed = parseSignal({send}, &error);
    // Text that yields no code ends the whole run at once with qFatal, since every caller needs a
    // code to go on.
    if (!parsed || !parsed->code)
        qFatal("no code: %s: %s", qPrintable(send), qPrintable(error));
    return *parsed->code;
}

// The factory remote and its tables, and the steps these tests take on
// them. learnFour(): 05 (TV/MUTE) and 20 (CBL/4) protocol codes, 06
// (TV/VOL+) and 14 (CBL/1) raw codes.
struct Desk : RemoteTables
{
    void learn(const char *keyCode, const ircodec::Durations &d)
    {
        // The durations are converted to text in-process and stored as learning stores a captured
        // signal; a failed outcome is recorded as a failure with its message.
        CodeStorage storage(link, tables);
        const LearnOutcome outcome = storage.learn(QString::fromLatin1(keyCode),
                                                   QByteArray::fromStdString(ircodec::convertDurations(d)));
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.message()));
    }
    // Stores a code as learning stores its converted text: in the key
    // record, or as a coded form in the custom code area.
    void store(const char *keyCode, const ircodec::Code &code)
    {
        // The protocol code is put into the same converted text the converter gives for durations,
        // so storage picks the key record or the custom area as it would for a learned signal.
        const std::string text = ircodec::formatConvertedText(ircodec::convertedText(code));
        const LearnOutcome outcome =
            CodeStorage(link, tables).learn(QString::fromLatin1(keyCode), QByteArray::fromStdString(text));
        QVERIFY2(outcome.succeeded(), qPrintable(outcome.message()));
    }
    // The Learned key with this code, as a backup reads it.
    LearnedKey learnedKey(const char *keyCode)
    {
        // The remote is read afresh through backup() on each call; an unknown key code gives a
        // default LearnedKey.
        for (const LearnedKey &key : backup().keys)
            if (key.keyCode == keyCode)
                return key;
        return {};
    }
    void learnFour()
    {
        learn("05", necSignal(0x04, 0x08));
        learn("06", rawSignal(1));
        learn("14", rawSignal(2));
        learn("20", ircodec::renderProtocol({ircodec::ProtocolId::Rc5, 0x11, 0x0C}).durations);
    }
    BackupFile backup()
    {
        QString error;
        // A read that fails is only warned about and gives an empty BackupFile, so the caller's
        // compare shows the failure.
        const auto b = backupfile::fromRemote(link, tables, &error);
        if (!b)
            qWarning() << error;
        return b.value_or(BackupFile{});
    }
    QStringList failures(const QList<codetransfer::ChangeResult> &results)
    {
        // One line per failed result, "description: message"; an apply where every change
        // succeeded gives an empty list, which is what the tests compare against.
        QStringList out;
        for (const auto &r : results)
            if (!r.ok)
                out << codetransfer::describe(r.change) + QStringLiteral(": ") + r.message;
        return out;
    }
};

QByteArray content(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a marker text no backup equals, so a compare against it
    // fails plainly.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written; a short write counts as failure.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The automatic backups `dir` holds, by name.
QStringList automaticBackups(const QString &dir)
{
    // Dirs and System are listed as well, so folders, links and special files named like backups
    // count too; names not ending in .hlv718 are dropped.
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot);
    names.removeIf([](const QString &n) { return !n.endsWith(QLatin1String(".hlv718")); });
    return names;
}

// The fixed clock the automatic backups of these tests are named by.
const QDateTime kStart(QDate(2026, 12, 13), QTime(1, 2, 3));

// Ten automatic backups in `dir`, a second apart by their names, the first
// named for kStart.
QStringList tenBackups(Desk &desk, const QString &dir)
{
    QStringList paths;
    QString error;
    // One write per kept backup, each a second after the last, so every name differs; a failed
    // write adds an empty path.
    for (int i = 0; i < autobackup::kKept; ++i)
        paths << autobackup::write(desk.link, desk.tables, dir, &error, kStart.addSecs(i));
    return paths;
}

QByteArray fixture(const char *name)
{
    // A missing fixture gives empty bytes, which the reader then refuses with its own error.
    QFile f(QStringLiteral(KT_SHARING_FIXTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestSharing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void backupRestoreGivesTheSameRemote()
    {
        // Four keys are learned, two in key records and two in the custom area, so the round trip
        // covers both kinds of storage.
        Desk desk;
        desk.learnFour();
        // The memory dump is taken so the restore can be checked byte for byte, not only key by
        // key.
        const QString before = desk.link.core.dumpText();
        const BackupFile backup = desk.backup();
        QCOMPARE(backup.keys.size(), 4);
        QString error;
        // Formatting, parsing and formatting again must give the same text, so a saved backup
        // reads back unchanged.
        const auto read = backupfile::parse(backupfile::format(backup), &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(backupfile::format(*read), backupfile::format(backup));

        desk.reset();
        // The plan is made against what the remote holds after reset(), so it has a change for
        // each key of the backup the remote no longer matches.
        const auto plan = codetransfer::planRestore(*read, desk.backup(), desk.tables, std::nullopt, &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(desk.failures(codetransfer::apply(*plan, desk.link, desk.tables)), QStringList());
        // The restored memory equals the dump of the remote the backup was taken from.
        QCOMPARE(desk.link.core.dumpText(), before);
        // The tables cached in desk.tables match tables read afresh from memory, so apply kept
        // them up to date.
        QCOMPARE(freshTables(desk.link), describeTables(desk.tables));

        // Restoring again changes nothing.
        const auto again = codetransfer::planRestore(*read, desk.backup(), desk.tables, std::nullopt, &error);
        // A plan made against the restored remote has no changes at all.
        QVERIFY(again && again->isEmpty());
    }

    void restoreMakesTheLearnedKeysThoseOfTheBackup()
    {
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        desk.learn("06", rawSignal(1));
        const BackupFile backup = desk.backup();
        desk.learn("05", necSignal(0x04, 0x09)); // changed after the backup
        desk.learn("07", rawSignal(3));          // learned after the backup
        // What key 07 sends is kept to show that a restore limited to other keys leaves it alone.
        const QString sevenAfter = emitted(desk.link.core, 0x07);
        QString error;

        // Only the named keys change.
        auto plan = codetransfer::planRestore(backup, desk.backup(), desk.tables, QStringList{"05"}, &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->size(), 1);
        QCOMPARE(codetransfer::describe(plan->first()), QStringLiteral("05 TV/MUTE <- NEC D=4 F=8"));
        QCOMPARE(desk.failures(codetransfer::apply(*plan, desk.link, desk.tables)), QStringList());
        QCOMPARE(emitted(desk.link.core, 0x07), sevenAfter);

        // Without keys, a key the backup lacks is cleared.
        plan = codetransfer::planRestore(backup, desk.backup(), desk.tables, std::nullopt, &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(plan->size(), 1);
        QCOMPARE(codetransfer::describe(plan->first()), QStringLiteral("07 TV/P+: cleared"));
        QCOMPARE(desk.failures(codetransfer::apply(*plan, desk.link, desk.tables)), QStringList());
        // After both restores the remote's learned keys are exactly the backup's.
        QCOMPARE(desk.backup().keys, backup.keys);
        QCOMPARE(freshTables(desk.link), describeTables(desk.tables));

        // A key the remote does not have makes planRestore fail with the error below and no plan.
        QVERIFY(!codetransfer::planRestore(backup, desk.backup(), desk.tables, QStringList{"99"}, &error));
        QCOMPARE(error, QStringLiteral("the remote has no key 99"));
    }

    // A key whose code cannot be read is left out and named; the other keys
    // are backed up, exported and restored (it refused them all before).
    void unreadableKeyIsLeftOut_data()
    {
        QTest::addColumn<QByteArray>("record"); // what key 14 (CBL/1) holds instead of its code
        QTest::addColumn<QString>("why");
        QTest::newRow("a record naming no code")
            << QByteArray("C00000010001") << "key 14 (CBL/1) holds a record no code can be read from: C00000010001";
        QTest::newRow("a code without data")
            << QByteArray("C00080330001") << "the data of code 330001 of key 14 (CBL/1) could not be read";
    }
    void unreadableKeyIsLeftOut()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, why);
        Desk desk;
        desk.learnFour();
        // The record of key 14 is overwritten in memory directly, and reread() makes the tables
        // see the broken record.
        desk.link.poke(recordAddress(indexOf(u"14")), record);
        desk.reread();
        QString error;
        QList<learnedkeys::LeftOutKey> leftOut;
        // leftOut collects the skipped key with its reason; the backup itself still succeeds.
        const auto backup = backupfile::fromRemote(desk.link, desk.tables, &error, &leftOut);
        QVERIFY2(backup, qPrintable(error));
        QCOMPARE(leftOut.size(), 1);
        QCOMPARE(leftOut.first().keyCode, QByteArray("14"));
        QVERIFY2(leftOut.first().why.startsWith(why), qPrintable(leftOut.first().why));
        QStringList kept;
        for (const LearnedKey &key : backup->keys)
            kept << QString::fromLatin1(key.keyCode);
        // The three readable keys are kept in their order, without 14.
        QCOMPARE(kept, (QStringList{"05", "06", "20"}));
        // Export gets the same leftOut list and gives one item per readable key.
        const auto items = codetransfer::exportSignals(backup->keys, &error, &leftOut);
        QVERIFY2(items, qPrintable(error));
        QCOMPARE(items->size(), 3);

        // Restoring onto the reset remote puts back the three readable keys and nothing for 14.
        desk.reset();
        const auto plan = codetransfer::planRestore(*backup, desk.backup(), desk.tables, std::nullopt, &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(desk.failures(codetransfer::apply(*plan, desk.link, desk.tables)), QStringList());
        QCOMPARE(desk.backup().keys, backup->keys);
    }

    void restoreRefusesAnotherRemote_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("why");
        QTest::newRow("model") << "model"
                               << "the backup was made for model 1005, the remote is model 1004";
        QTest::newRow("key table moved") << "map"
                                         << "the backup was made for another memory map";
    }
    void restoreRefusesAnotherRemote()
    {
        QFETCH(QString, change);
        QFETCH(QString, why);
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        BackupFile backup = desk.backup();
        // Only one property is changed per row: the model number, or the key table address moved
        // by 22 so the memory map differs.
        if (change == QLatin1String("model"))
            backup.model = "1005";
        else
            backup.map.keyTableAddress += 22;
        desk.reset();
        QString error;
        // planRestore refuses before any write, with the reason as the start of its error.
        QVERIFY(!codetransfer::planRestore(backup, desk.backup(), desk.tables, std::nullopt, &error));
        QVERIFY2(error.startsWith(why), qPrintable(error));
    }

    void badBackupsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<QString>("error");
        QTest::newRow("cut short") << QByteArray("end\n") << QByteArray()
                                   << "the file ends before \"end\": it was cut short";
        QTest::newRow("wrong version") << QByteArray("hlv718-backup 1") << QByteArray("hlv718-backup 2")
                                       << "line 2: backup format version 2 is not supported (version 1 is)";
        QTest::newRow("not hex") << QByteArray("record C0000001") << QByteArray("record C00000Z1")
                                 << "is not a learned key record";
        QTest::newRow("data missing") << QByteArray("data ") << QByteArray("#data ") << "its code's data is missing";
        QTest::newRow("data not whole blocks")
            << QByteArray("data ") << QByteArray("data 00") << "the data is not whole 8-byte blocks";
        QTest::newRow("unknown item") << QByteArray("model") << QByteArray("colour red\nmodel")
                                      << "line 3: unknown item \"colour\"";
        QTest::newRow("key twice") << QByteArray("key 06") << QByteArray("key 05") << "key 05 appears twice";
    }
    void badBackupsAreRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(QString, error);
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        desk.learn("06", rawSignal(1));
        // The backup of two keys, one in the record and one raw, holds every line the rows below
        // change.
        QByteArray text = backupfile::format(desk.backup());
        QVERIFY(text.contains(from));
        // Only the first occurrence of `from` is replaced; for "key twice" the line of 06 becomes
        // a second "key 05".
        text.replace(text.indexOf(from), from.size(), to);
        QString why;
        QVERIFY(!backupfile::parse(text, &why));
        QVERIFY2(why.contains(error), qPrintable(why));
        // Every refusal starts by naming the line it found wrong.
        QVERIFY2(why.startsWith(QLatin1String("line ")), qPrintable(why));
    }

    void fullMemoryDuringRestoreRollsBackLikeLearning()
    {
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        desk.learn("06", rawSignal(1));
        const BackupFile backup = desk.backup();
        desk.reset();
        // After the reset the remote has no learned keys, and the filled bitmap leaves the raw
        // code of 06 no block.
        desk.link.core.poke(kAllocationAddress, QByteArray(kBitmapBytes, char(0xFF))); // every block taken
        // reread() makes the tables see the filled bitmap before the plan is made.
        desk.reread();
        QString error;
        const auto plan = codetransfer::planRestore(backup, desk.backup(), desk.tables, std::nullopt, &error);
        QVERIFY2(plan, qPrintable(error));
        const auto results = codetransfer::apply(*plan, desk.link, desk.tables);
        // Only 06 fails; 05 fits in its record and needs no block. The size in the description is
        // the backup's data length halved.
        QCOMPARE(desk.failures(results),
                 QStringList{QStringLiteral("06 TV/VOL+ <- raw, %1 bytes: %2")
                                 .arg(backup.keys[1].data.size() / 2)
                                 .arg(keytutortext::memoryFull())});
        // Tables still match memory after the rollback, as after a learn that ran out of memory.
        QCOMPARE(freshTables(desk.link), describeTables(desk.tables));
        const QList<LearnedKey> after = desk.backup().keys;
        // Only 05 was written, and its record is the backup's.
        QCOMPARE(after.size(), 1);
        QCOMPARE(after.first().record, backup.keys.first().record);
    }

    void namesMatchKeys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key"); // the key's Path; "ambiguous" or "" for none
        QTest::newRow("path") << "TV/VOL+"
                              << "TV/VOL+";
        QTest::newRow("case and blanks") << "tv/ av/tv"
                                         << "TV/ AV/TV";
        QTest::newRow("underscore for blank") << "TV/_AV/TV"
                                              << "TV/ AV/TV";
        QTest::newRow("lircd.conf form") << "TV__AV_TV"
                                         << "TV/ AV/TV";
        QTest::newRow("last part, one key") << "guide"
                                            << "CBL/GUIDE";
        QTest::newRow("last part, two keys") << "MUTE"
                                             << "ambiguous";
        QTest::newRow("last part, three keys") << "VOL+"
                                               << "ambiguous";
        QTest::newRow("no such key") << "Eject"
                                     << "";
    }
    void namesMatchKeys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        Desk desk;
        const QStringList paths = codetransfer::remoteKeys(desk.tables).paths;
        const namematch::Match m = namematch::match(name, paths);
        // The match is turned into one string so one column holds the three outcomes: the matched
        // key's path, "ambiguous", or empty.
        const QString got = m.kind == namematch::Match::Kind::Matched ? paths[m.key]
            : m.kind == namematch::Match::Kind::Ambiguous             ? QStringLiteral("ambiguous")
                                                                      : QString();
        QCOMPARE(got, key);
    }

    void everyKeyHasItsOwnLircName()
    {
        Desk desk;
        const QStringList paths = codetransfer::remoteKeys(desk.tables).paths;
        for (const QString &path : paths) {
            // Each key's lirc name must match that key alone; a name two keys share would come
            // back ambiguous.
            const namematch::Match m = namematch::match(namematch::lircName(path), paths);
            QVERIFY2(m.kind == namematch::Match::Kind::Matched && paths[m.key] == path, qPrintable(path));
        }
        // Slashes and blanks each become an underscore, which is why "TV/ AV/TV" gives two
        // underscores in a row.
        QCOMPARE(namematch::lircName(QStringLiteral("TV/ AV/TV")), QStringLiteral("TV__AV_TV"));
    }

    void exportThenImportGivesTheSameKeys_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("sameRawRecords"); // Pronto rounds durations to carrier periods
        QTest::newRow("ir") << "ir" << true;
        QTest::newRow("lirc") << "lirc" << true;
        QTest::newRow("pronto") << "pronto" << false;
    }
    void exportThenImportGivesTheSameKeys()
    {
        QFETCH(QString, format);
        QFETCH(bool, sameRawRecords);
        Desk desk;
        desk.learnFour();
        const QList<LearnedKey> before = desk.backup().keys;
        QStringList emittedBefore;
        for (const LearnedKey &k : before)
            emittedBefore << emitted(desk.link.core, quint8(k.keyCode.toUInt(nullptr, 16)));
        QString error;
        const auto items = codetransfer::exportSignals(before, &error);
        QVERIFY2(items, qPrintable(error));
        // The format named by the row is looked up and written; the names in the rows are ones
        // formatByName knows.
        const QByteArray file = codefiles::write(*codefiles::formatByName(format), *items);

        desk.reset();
        const auto read = codefiles::read(file, &error);
        QVERIFY2(read, qPrintable(error));
        // read() finds the format from the text alone, and it must be the one written.
        QCOMPARE(codefiles::formatName(read->format), format);
        CodecConverter converter;
        const auto plan = codetransfer::planImportAll(read->items, desk.tables, converter, &error);
        QVERIFY2(plan, qPrintable(error));
        // Every exported name must match a key of the remote, since they came from its own paths.
        QCOMPARE(plan->unmatched, QStringList());
        QCOMPARE(desk.failures(codetransfer::apply(plan->changes, desk.link, desk.tables)), QStringList());

        const QList<LearnedKey> after = desk.backup().keys;
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            // Raw keys are those with custom-area data; for Pronto only the protocol keys are
            // compared, as the rows' column says.
            const bool raw = !before[i].data.isEmpty();
            QCOMPARE(after[i].keyCode, before[i].keyCode);
            if (!raw || sameRawRecords) {
                QCOMPARE(after[i].record, before[i].record);
                // Besides the stored record, the emitted signal of each key must equal what it
                // sent before the reset.
                QCOMPARE(emitted(desk.link.core, quint8(after[i].keyCode.toUInt(nullptr, 16))), emittedBefore[i]);
            }
        }
    }

    // What `irtool remote keys` and `irtool decode` print of a key, and its
    // description: the protocols the remote has always known as before, the
    // others field by field, whether the key record holds them or the custom
    // code area (coded form) does; the text sends the same code.
    void learnedKeysNameTheirCodes_data()
    {
        QTest::addColumn<QString>("send");
        QTest::addColumn<bool>("coded");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("description");
        QTest::newRow("NEC") << "nec:0x04:0x08" << false << "nec:0x04:0x08"
                             << "NEC D=4 F=8";
        QTest::newRow("NECext, wide A") << "necext:0x6F98:0x08" << false << "necext:0x6f98:0x08"
                                        << "NECext D=152 S=111 F=8";
        QTest::newRow("Pioneer, in the record") << "pioneer:0xAA:0x1C" << false << "pioneer:0xaa:0x1c"
                                                << "Pioneer D=170 F=28";
        QTest::newRow("Dyson, 7 and 6 bits") << "dyson:0x0B:0x21" << false << "dyson:0x0b:0x21"
                                             << "Dyson D=11 F=33";
        QTest::newRow("DirecTV, a 4-bit field") << "directv:0x5:0x2A" << false << "directv:0x05:0x2a"
                                                << "DirecTV D=5 F=42";
        QTest::newRow("NEC2, coded, three fields") << "nec2:0x04:0xFB:0x08" << true << "nec2:0x04:0xfb:0x08"
                                                   << "NEC2 D=4 S=251 F=8";
        QTest::newRow("Bose, coded, one field") << "bose:0x1C" << true << "bose:0x1c"
                                                << "Bose F=28";
        QTest::newRow("RC6-M, coded, five fields")
            << "rc6-m:0x80:0x0F:0x04:0x0C:0x06" << true << "rc6-m:0x80:0x0f:0x04:0x0c:0x06"
            << "RC6-M-32 OEM1=128 OEM2=15 D=4 F=12 M=6";
    }
    void learnedKeysNameTheirCodes()
    {
        QFETCH(QString, send);
        QFETCH(bool, coded);
        QFETCH(QString, what);
        QFETCH(QString, description);
        Desk desk;
        // The same code is parsed from the send text, stored on key 05, then read back through a
        // backup.
        const ircodec::Code code = codeOf(send);
        desk.store("05", code);
        const LearnedKey key = desk.learnedKey("05");
        // Coded rows put data in the custom area; the others fit the code in the key record and
        // have no data.
        QCOMPARE(key.data.isEmpty(), !coded);
        // Whichever place holds it, the code read back from the key equals the one stored.
        QCOMPARE(learnedkeys::protocolCode(key), std::optional(code));
        QCOMPARE(learnedkeys::whatText(key), what);
        QCOMPARE(learnedkeys::describe(key), description);
        // The printed text parses to the code again, so it can be given back to send.
        QCOMPARE(codeOf(what), code);
    }

    // A raw code in the custom code area stays raw, whatever its data.
    void rawKeyIsNoProtocolCode()
    {
        Desk desk;
        desk.learn("06", rawSignal(1));
        const LearnedKey key = desk.learnedKey("06");
        // The raw code is in the custom area, as the long signal from rawSignal needs.
        QVERIFY(!key.data.isEmpty());
        QCOMPARE(learnedkeys::protocolCode(key), std::nullopt);
        // It is shown as raw data rather than as a protocol.
        QVERIFY2(learnedkeys::whatText(key).startsWith(QLatin1String("raw:")), qPrintable(learnedkeys::whatText(key)));
    }

    // Codes the .ir format names go as parsed blocks, Pioneer among them;
    // the other recognised ones as their durations under a comment naming
    // them. Read back, every key gets its code again.
    void irExportOfCodesOfManyFields()
    {
        Desk desk;
        // Three protocol codes and one raw code, so the .ir file gets a parsed block, two raw
        // blocks under a comment, and one raw block with no comment.
        desk.store("05", codeOf("pioneer:0xAA:0x1C"));
        desk.store("06", codeOf("dyson:0x0B:0x21"));
        desk.store("07", codeOf("bose:0x1C"));
        desk.learn("14", rawSignal(2));
        const QList<LearnedKey> before = desk.backup().keys;
        QString error;
        const auto items = codetransfer::exportSignals(before, &error);
        QVERIFY2(items, qPrintable(error));
        const QString text = QString::fromUtf8(codefiles::write(codefiles::Format::Ir, *items));
        // Pioneer is written as a parsed block with address and command each four hex bytes, low
        // byte first.
        QVERIFY2(text.contains(QLatin1String("# \nname: TV/MUTE\ntype: parsed\nprotocol: Pioneer\n"
                                             "address: AA 00 00 00\ncommand: 1C 00 00 00\n")),
                 qPrintable(text));
        // Dyson and Bose go as raw durations, with their send text as a comment line before the
        // name.
        QVERIFY2(text.contains(QLatin1String("# \n# dyson:0x0B:0x21\nname: TV/VOL+\ntype: raw\n")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("# \n# bose:0x1C\nname: TV/P+\ntype: raw\n")), qPrintable(text));
        QVERIFY2(text.contains(QLatin1String("# \nname: CBL/1\ntype: raw\n")), qPrintable(text));
        // lircd.conf and Pronto hold durations only, as before.
        QVERIFY(!QString::fromUtf8(codefiles::write(codefiles::Format::Lirc, *items)).contains("dyson"));
        QVERIFY(!QString::fromUtf8(codefiles::write(codefiles::Format::Pronto, *items)).contains("dyson"));

        desk.reset();
        // The .ir text is read back and planned onto the reset remote.
        const auto read = codefiles::read(text.toUtf8(), &error);
        QVERIFY2(read, qPrintable(error));
        QCOMPARE(read->items.size(), 4);
        // The Pioneer item comes back as the parsed code, not as durations.
        QCOMPARE(read->items[0].code, std::optional(codeOf("pioneer:0xAA:0x1C")));
        CodecConverter converter;
        const auto plan = codetransfer::planImportAll(read->items, desk.tables, converter, &error);
        QVERIFY2(plan, qPrintable(error));
        QCOMPARE(desk.failures(codetransfer::apply(plan->changes, desk.link, desk.tables)), QStringList());
        const QList<LearnedKey> after = desk.backup().keys;
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].keyCode, before[i].keyCode);
            // whatText is compared rather than the record, since a code may come back stored
            // another way while naming the same code.
            QCOMPARE(learnedkeys::whatText(after[i]), learnedkeys::whatText(before[i]));
        }
    }

    void irExportNamesProtocols()
    {
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        desk.learn("06", rawSignal(1));
        QString error;
        const auto items = codetransfer::exportSignals(desk.backup().keys, &error);
        const QString text = QString::fromUtf8(codefiles::write(codefiles::Format::Ir, *items));
        // The .ir file opens with its type and version lines.
        QVERIFY(text.startsWith(QLatin1String("Filetype: IR signals file\nVersion: 1\n")));
        QVERIFY(text.contains(
            QLatin1String("name: TV/MUTE\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\ncommand: 08 00 00 00\n")));
        // Key 06 is rendered as the remote would send it; the data line must be its signal text
        // without the first word.
        const auto vol = emission::renderKey(desk.link.core.memory(), 0x06);
        QVERIFY(vol.signal);
        QVERIFY2(text.contains(QLatin1String("name: TV/VOL+\ntype: raw\nfrequency: 38000\nduty_cycle: 0.330000\ndata: ")
                               + keysignal::signalText(*vol.signal).section(QLatin1Char(' '), 1) + QLatin1Char('\n')),
                 qPrintable(text));
        const QString lirc = QString::fromUtf8(codefiles::write(codefiles::Format::Lirc, *items));
        // In lircd.conf, slashes in a key path become underscores.
        QVERIFY(lirc.contains(QLatin1String("    name TV_MUTE\n")));
        QVERIFY(lirc.contains(QLatin1String("    name TV_VOL+\n")));
        const QString pronto = QString::fromUtf8(codefiles::write(codefiles::Format::Pronto, *items));
        // A Pronto line is the key path, a tab, then the Pronto words of its signal.
        QVERIFY2(pronto.startsWith(QLatin1String("TV/MUTE\t0000 006D 0022 0000 ")), qPrintable(pronto.left(60)));
    }

    // Every parsed block the .ir format names comes back as the code that
    // went out, through the protocol's rendering and decoding.
    void parsedFieldsGoBothWays_data()
    {
        QTest::addColumn<QString>("send");
        for (const char *s : {"nec:0x04:0x08", "necext:0x01FA:0x15", "nec-f16:0x1234:0x5678", "nec42:0x1ABC:0x12",
                              "samsung32:0x07:0xF6", "rc5:0x11:0x0C", "rc5:0x14:0x70", "rc6:0x20:0x7D",
                              "sirc12:0x10:0x25", "sirc15:0x90:0x63", "sirc20:0x3A07:0x31", "rca:0x5:0xAB",
                              "panasonic:0x0080:0x19", "kaseikyo-xor:0x21403254:0x02", "pioneer:0xAA:0x1C"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void parsedFieldsGoBothWays()
    {
        QFETCH(QString, send);
        // The send text is split on colons: protocol name, address, command, the last two in hex.
        const QStringList parts = send.split(QLatin1Char(':'));
        // The code is built straight from the parts rather than through codeOf, so this test does
        // not depend on the signal parser.
        const ircodec::Code code{ircodec::protocolByKey(parts[0].toStdString())->id, parts[1].toUInt(nullptr, 16),
                                 parts[2].toUInt(nullptr, 16)};
        // parsedFields gives the protocol name, address and command as the .ir format writes them;
        // every row is a protocol it covers.
        const auto fields = signalfile::parsedFields(code);
        QVERIFY(fields);
        QString error;
        const auto parsed = signalfile::parsedCode(fields->protocol, fields->address, fields->command, &error);
        QVERIFY2(parsed, qPrintable(error));
        // Parsing those fields, rendering and decoding must give the code the row began with.
        QCOMPARE(ircodec::decodeProtocol(ircodec::renderProtocol(*parsed).durations), std::optional(code));
    }

    // Real signals licensed CC0 (cc0_signals.ir): a parsed signal comes
    // back out of its key as the same protocol and fields, a raw one as its
    // durations.
    void importsRealIrFile()
    {
        Desk desk;
        QString error;
        const auto read = codefiles::read(fixture("cc0_signals.ir"), &error);
        QVERIFY2(read, qPrintable(error));
        CodecConverter converter;
        const codetransfer::RemoteKeys keys = codetransfer::remoteKeys(desk.tables);
        // Signals go to the remote's keys in order, one key each, so the file must hold no more
        // signals than the remote has keys.
        int k = 0;
        for (const NamedSignal &s : read->items) {
            const QByteArray keyCode = keys.codes[k++];
            // Each signal is imported alone onto its key, and the key is rendered right after to
            // check what it now sends.
            const auto plan = codetransfer::planImportOne(read->items, s.name, QString::fromLatin1(keyCode),
                                                          desk.tables, converter, &error);
            QVERIFY2(plan, qPrintable(error));
            QCOMPARE(desk.failures(codetransfer::apply(plan->changes, desk.link, desk.tables)), QStringList());
            const auto e = emission::renderKey(desk.link.core.memory(), quint8(keyCode.toUInt(nullptr, 16)));
            QVERIFY2(e.signal, qPrintable(e.error));
            // A signal of a known protocol, parsed or raw, comes back as the
            // same code (a Kaseikyo code of vendor 2002h is Panasonic's);
            // any other as its durations.
            if (const auto sent = ircodec::decodeProtocol(s.signal.durations)) {
                QCOMPARE(ircodec::decodeProtocol(e.signal->durations), sent);
            } else {
                // A signal that decodes to nothing cannot have been a parsed block.
                QVERIFY(!s.code);
                QCOMPARE(e.signal->durations.size(), s.signal.durations.size());
                for (std::size_t i = 0; i < s.signal.durations.size(); ++i)
                    QVERIFY(std::abs(e.signal->durations[i] - s.signal.durations[i])
                            <= std::max(80, s.signal.durations[i] / 10));
            }
        }
    }

    void badCodeFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // Header and one raw signal with no data line; rows add to it.
        const QByteArray ir =
            "Filetype: IR signals file\nVersion: 1\n#\nname: A\ntype: raw\nfrequency: 38000\nduty_cycle: 0.33\n";
        QTest::newRow("ir wrong version")
            << QByteArray("Filetype: IR signals file\nVersion: 2\nname: A\n") << "line 2: Version '2' is not supported";
        QTest::newRow("ir truncated") << ir << "line 4: A: no data";
        QTest::newRow("ir non-numeric") << ir + "data: 9000 45x0 560\n"
                                        << "line 4: A: data holds '45x0'";
        QTest::newRow("ir unknown protocol")
            << QByteArray("Filetype: IR signals file\nVersion: 1\nname: B\ntype: parsed\nprotocol: NEC42ext\n"
                          "address: A5 00 00 00\ncommand: 8B 00 00 00\n")
            << "line 3: B: protocol 'NEC42ext' cannot be sent";
        // A duration is quoted as the file writes it.
        QTest::newRow("ir zero duration")
            << QByteArray("Filetype: IR signals file\nVersion: 1\nname: A\ntype: raw\nfrequency: 38000\n"
                          "data: 560 +0 560\n")
            << "line 3: A: duration '+0' is not a number of microseconds from 1 to 1000000";
        // The checks of the .ir format itself, each refusal naming its line.
        const QByteArray head = "Filetype: IR signals file\nVersion: 1\n#\nname: A\ntype: raw\nfrequency: 38000\n";
        // A comment line does not count as the header, so the missing header is reported at the
        // first line after it.
        QTest::newRow("ir without Filetype")
            << QByteArray("# made by hand\nVersion: 1\nname: A\ntype: raw\nfrequency: 38000\ndata: 560\n")
            << "line 3: no \"Filetype: IR signals file\" header before the first signal";
        QTest::newRow("ir Filetype after a signal")
            << QByteArray("name: A\ntype: raw\nfrequency: 38000\ndata: 560\nFiletype: IR signals file\n")
            << "line 1: no \"Filetype: IR signals file\" header";
        QTest::newRow("ir duty cycle above 1") << head + "duty_cycle: 1.5\ndata: 560\n"
                                               << "line 4: A: duty_cycle '1.5' is not a fraction from 0 to 1";
        QTest::newRow("ir duty cycle below 0") << head + "duty_cycle: -0.1\ndata: 560\n"
                                               << "line 4: A: duty_cycle '-0.1' is not a fraction from 0 to 1";
        QTest::newRow("ir duty cycle not a number") << head + "duty_cycle: 33%\ndata: 560\n"
                                                    << "line 4: A: duty_cycle '33%' is not a fraction";
        // The NUL is appended as a char between two pieces, since a C string literal would end at
        // it.
        QTest::newRow("ir NUL in a name") << QByteArray("Filetype: IR signals file\nVersion: 1\n#\nname: TV/MU") + '\0'
                + "TE\ntype: raw\nfrequency: 38000\ndata: 560\n"
                                          << "line 4: the name holds a NUL character";
        // Name B comes before any durations of A, so A has an empty duration.
        QTest::newRow("lirc name without durations")
            << QByteArray("begin remote\n begin raw_codes\n name A\n name B\n 560\n end raw_codes\nend remote\n")
            << "line 3: A: duration '' is not a number of microseconds from 1 to 1000000";
        QTest::newRow("lirc carrier out of range")
            << QByteArray("begin remote\n frequency 900000\n begin raw_codes\n name A\n 560\n end raw_codes\n"
                          "end remote\n")
            << "line 4: A: carrier '900000' is not a frequency in Hz from 0 to 500000";
        // Remotes with decoded codes are refused; only raw codes are read.
        QTest::newRow("lirc codes") << QByteArray("begin remote\n name X\n begin codes\n")
                                    << "line 3: only remotes with raw_codes";
        QTest::newRow("lirc truncated") << QByteArray("begin remote\n begin raw_codes\n name A\n 9000 4500 560\n")
                                        << "line 4: the file ends inside a remote";
        QTest::newRow("lirc non-numeric") << QByteArray("begin remote\n begin raw_codes\n name A\n 9000 four 560\n")
                                          << "line 4: 'four' is not a duration";
        QTest::newRow("pronto other form")
            << QByteArray("A\t0100 006D 0001 0000 0010 0020\n") << "line 1: A: Pronto form 0100 is not supported";
        QTest::newRow("pronto truncated")
            << QByteArray("A\t0000 006D 0002 0000 0010 0020\n") << "line 1: A: the Pronto code announces 2 pairs";
        QTest::newRow("pronto not hex") << QByteArray(
            "ok\t0000 006D 0001 0000 0010 0020\nA\t0000 006D 0001 0000 00G0 0020\n")
                                        << "line 2: A: '00G0' is not a Pronto word";
    }
    void badCodeFilesAreRefused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString why;
        QVERIFY(!codefiles::read(text, &why));
        // Only the start of the error is compared; the reader may add more after it.
        QVERIFY2(why.startsWith(error), qPrintable(why));
    }

    void signalTooLongForTheRemoteRefusesTheImport()
    {
        Desk desk;
        // A valid NEC block first, so the error must come from the raw block that follows.
        QByteArray text = "Filetype: IR signals file\nVersion: 1\nname: TV/MUTE\ntype: parsed\nprotocol: NEC\n"
                          "address: 04 00 00 00\ncommand: 08 00 00 00\n#\nname: TV/VOL+\ntype: raw\nfrequency: 38000\n"
                          "duty_cycle: 0.33\ndata:";
        // 6000 durations from 300 to 2299 µs, as (i * 37) % 2000 runs from 0 to 1999; far more
        // than the remote can store.
        for (int i = 0; i < 6000; ++i)
            text += ' ' + QByteArray::number(300 + (i * 37) % 2000);
        text += '\n';
        QString error;
        const auto read = codefiles::read(text, &error);
        QVERIFY2(read, qPrintable(error));
        CodecConverter converter;
        const QString before = desk.link.core.dumpText();
        // Planning the import refuses the whole file; it does not leave out just the one signal.
        QVERIFY(!codetransfer::planImportAll(read->items, desk.tables, converter, &error));
        QVERIFY2(error.startsWith(QLatin1String("line 9: TV/VOL+: the signal cannot be stored")), qPrintable(error));
        // Planning wrote nothing: the memory dump is unchanged.
        QCOMPARE(desk.link.core.dumpText(), before);
    }

    void importListsWhatMatchesNoKey()
    {
        Desk desk;
        // Four Pronto lines with different NEC commands, each named to hit one kind of match.
        const QByteArray text = "TV/MUTE\t" + codefiles::prontoCode({38000, necSignal(1, 2)}).toLatin1() + "\nVOL+\t"
            + codefiles::prontoCode({38000, necSignal(1, 3)}).toLatin1() + "\ntv_mute\t"
            + codefiles::prontoCode({38000, necSignal(1, 4)}).toLatin1() + "\nEject\t"
            + codefiles::prontoCode({38000, necSignal(1, 5)}).toLatin1() + "\n";
        QString error;
        const auto read = codefiles::read(text, &error);
        QVERIFY2(read, qPrintable(error));
        CodecConverter converter;
        const auto plan = codetransfer::planImportAll(read->items, desk.tables, converter, &error);
        QVERIFY2(plan, qPrintable(error));
        // Only TV/MUTE leads to a change; the other three names are listed with why they were not
        // used.
        QCOMPARE(plan->changes.size(), 1);
        QCOMPARE(codetransfer::describe(plan->changes.first()), QStringLiteral("05 TV/MUTE <- TV/MUTE"));
        // VOL+ fits three keys; tv_mute names the key the first line already took; Eject matches
        // no key.
        QCOMPARE(plan->unmatched,
                 (QStringList{QStringLiteral("VOL+: could be any of TV/VOL+, CBL/VOL+, AMP/VOL+"),
                              QStringLiteral("tv_mute: key TV/MUTE takes TV/MUTE already"),
                              QStringLiteral("Eject: matches no key")}));
    }

    void fullMemoryDuringImportRollsBackLikeLearning()
    {
        Desk desk;
        // Every write to the allocation bitmap fails, so only a code needing blocks from the
        // custom area is hit.
        desk.link.failWritesAt(kAllocationAddress);
        // Raw first, so its failure comes before the NEC code is written.
        NamedSignal raw{QStringLiteral("TV/VOL+"), 1, {38000, rawSignal(1)}, std::nullopt};
        NamedSignal nec{QStringLiteral("TV/MUTE"), 2, {38000, necSignal(4, 8)}, std::nullopt};
        CodecConverter converter;
        QString error;
        const auto plan = codetransfer::planImportAll({raw, nec}, desk.tables, converter, &error);
        QVERIFY2(plan, qPrintable(error));
        const auto results = codetransfer::apply(plan->changes, desk.link, desk.tables);
        // Only the raw signal fails, with the write failure text; the NEC code fits in its record.
        QCOMPARE(desk.failures(results),
                 QStringList{QStringLiteral("06 TV/VOL+ <- TV/VOL+: %1").arg(keytutortext::writeFailed())});
        QCOMPARE(freshTables(desk.link), describeTables(desk.tables));
        // After the rollback only the NEC key is learned.
        QCOMPARE(desk.backup().keys.size(), 1);
    }

    void automaticBackupsKeepTheNewestTen()
    {
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        QTemporaryDir dir;
        // A file that ends in .hlv718 but is not named like an automatic backup must survive
        // pruning.
        QFile other(dir.filePath(QStringLiteral("mine.hlv718")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        const QDateTime start(QDate(2026, 12, 13), QTime(1, 2, 3));
        QString error, last;
        for (int i = 0; i < 12; ++i)
            last = autobackup::write(desk.link, desk.tables, dir.path(), &error, start.addSecs(i / 2));
        QVERIFY2(!last.isEmpty(), qPrintable(error));
        // The last write, i = 11, falls five seconds after start and is the second in that second.
        QCOMPARE(QFileInfo(last).fileName(), QStringLiteral("2026-12-13_01-02-08-2.hlv718"));
        const QStringList left = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        // The newest kept backups plus the stranger; the two oldest of the twelve are gone.
        QCOMPARE(left.size(), autobackup::kKept + 1);
        QVERIFY(left.contains(QStringLiteral("mine.hlv718")));
        // The first backup written, the oldest, is among those removed.
        QVERIFY(!left.contains(QStringLiteral("2026-12-13_01-02-03.hlv718")));
        // The newest backup is whole and loads.
        QVERIFY(backupfile::load(last, &error));
    }

    // On a full disk a backup is not written: the older one at its place
    // stays whole and the failure says why.
    void fullDiskKeepsTheOldBackup_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("backup") << false;
        QTest::newRow("automatic backup") << true;
    }
    void fullDiskKeepsTheOldBackup()
    {
        QFETCH(bool, automatic);
        Desk desk;
        desk.learn("06", rawSignal(1));
        QTemporaryDir dir;
        const QString mounted = dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mounted));
        // A reason comes back when no small filesystem could be mounted; then the test is skipped.
        const QString why = smallmount::mountTmpfs(mounted, 16);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The guard unmounts even when a check below fails and returns early.
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        const QString old = mounted + (automatic ? u"/2026-12-13_01-02-03.hlv718"_qs : u"/mine.hlv718"_qs);
        // The good backup is written while space is left, before the second key makes the next
        // backup larger.
        const QByteArray good = backupfile::format(desk.backup());
        QVERIFY(put(old, good));
        // Learning 14 changes what a backup would now hold, so a written backup would differ from
        // the old one.
        desk.learn("14", rawSignal(2));
        QVERIFY(smallmount::fillUp(mounted));

        QString error;
        const bool written = automatic ? !autobackup::write(desk.link, desk.tables, mounted, &error, kStart).isEmpty()
                                       : backupfile::save(desk.backup(), old, &error);
        QVERIFY(!written);
        // The failure ends with the system's own message for a full disk.
        QVERIFY2(error.endsWith(QLatin1String("No space left on device")), qPrintable(error));
        // The old backup is unchanged.
        QCOMPARE(content(old), good);
        QStringList left{QFileInfo(old).fileName(), u"filler"_qs};
        left.sort();
        // Only the old backup and the filler remain, hidden files included, so no partial or
        // temporary file was left.
        QCOMPARE(QDir(mounted).entryList(QDir::Files | QDir::Hidden), left);
    }

    // The newest ten are kept by when each was made, and the one just
    // written always: after the clock was set back, the new backup's name
    // and time are the oldest, and the oldest of the others by time (not
    // by name) goes.
    void pruningGoesByWhenEachWasMade()
    {
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        QTemporaryDir dir;
        const QStringList ten = tenBackups(desk, dir.path());
        // Modification times are set a day ahead, ten[i] 60 s earlier for each i: ten[0] is newest
        // by time, ten[9] oldest by time though newest by name.
        const QDateTime later = QDateTime::currentDateTime().addDays(1);
        for (int i = 0; i < ten.size(); ++i) {
            QFile f(ten[i]);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(later.addSecs(-60 * i), QFileDevice::FileModificationTime));
        }
        QString error;
        // The new backup is named for a time before all ten, so by name it is the oldest.
        const QString written = autobackup::write(desk.link, desk.tables, dir.path(), &error,
                                                  QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
        QCOMPARE(QFileInfo(written).fileName(), u"2020-01-01_00-00-00.hlv718"_qs);
        // The first nine by list order are newest by time and stay, with the one just written;
        // ten[9], oldest by time, goes.
        QStringList kept = ten.mid(0, autobackup::kKept - 1) << written;
        for (QString &path : kept)
            path = QFileInfo(path).fileName();
        kept.sort();
        QCOMPARE(automaticBackups(dir.path()), kept);
    }

    // Only what this unit wrote is ever removed: a file named like an
    // automatic backup that is a link, not a backup, or another user's stays.
    void pruningRemovesOnlyOurBackups_data()
    {
        QTest::addColumn<QString>("stranger");
        QTest::newRow("a link") << "link";
        QTest::newRow("not a backup") << "text";
        QTest::newRow("another user's") << "foreign";
    }
    void pruningRemovesOnlyOurBackups()
    {
        QFETCH(QString, stranger);
        // Giving a file to another user needs root; others skip this row.
        if (stranger == QLatin1String("foreign") && ::geteuid() != 0)
            QSKIP("only root gives a file to another user");
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        QTemporaryDir dir, outside;
        // The stranger's name sorts before all ten, so if names were all that counted it would be
        // pruned first.
        const QString name = u"2000-01-01_00-00-00.hlv718"_qs;
        const QString path = dir.filePath(name);
        const QString target = outside.filePath(name);
        const QByteArray backup = backupfile::format(desk.backup());
        if (stranger == QLatin1String("link")) {
            // The link points to a whole backup outside the folder, so only where it lives tells
            // it from ours.
            QVERIFY(put(target, backup));
            QVERIFY(QFile::link(target, path));
        } else {
            QVERIFY(put(path, stranger == QLatin1String("text") ? QByteArray("my notes\n") : backup));
            if (stranger == QLatin1String("foreign"))
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        const QStringList ten = tenBackups(desk, dir.path());
        QString error;
        // The eleventh backup of ours, 60 s after the first, so one of ours must go.
        const QString written = autobackup::write(desk.link, desk.tables, dir.path(), &error, kStart.addSecs(60));
        QVERIFY2(!written.isEmpty(), qPrintable(error));
        // The stranger stays; of ours the first, oldest, goes; the other nine and the new one
        // stay.
        QStringList kept = QStringList{name} + ten.mid(1) << written;
        for (QString &p : kept)
            p = QFileInfo(p).fileName();
        QCOMPARE(automaticBackups(dir.path()), kept);
        if (stranger == QLatin1String("link"))
            QCOMPARE(content(target), backup);
    }

    // A backups folder that is not a folder of ours is refused: nothing is
    // written or removed there and its mode stays; the reason names it.
    void foreignBackupsFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // %1 the backups folder, %2 the per-user folder
        QTest::newRow("a link") << u"link"_qs << u"%1: a symbolic link, not a folder of our own"_qs;
        QTest::newRow("a file") << u"file"_qs << u"%1: not a folder"_qs;
        QTest::newRow("another user's") << u"foreign"_qs << u"%1: owned by another user"_qs;
        QTest::newRow("per-user folder another user's") << u"foreign user folder"_qs << u"%2: owned by another user"_qs;
    }
    void foreignBackupsFolderIsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Handing a folder to another user needs root; other users skip these rows.
        if (kind.startsWith(QLatin1String("foreign")) && ::geteuid() != 0)
            QSKIP("only root gives a folder to another user");
        Desk desk;
        desk.learn("05", necSignal(0x04, 0x08));
        QTemporaryDir outside;
        // The per-user folder holds the backups folder the automatic backup writes to.
        const QString user = sharedFolder();
        const QString backups = user + u"/backups"_qs;
        // Whatever an earlier run left there, folder or file, is removed first.
        QDir(backups).removeRecursively();
        QFile::remove(backups);
        // The guard clears the backups folder and gives the per-user folder back to the running
        // user, since one row hands it away.
        const auto tidy = qScopeGuard([&] {
            QFile::remove(backups);
            QDir(backups).removeRecursively();
            QVERIFY(::chown(QFile::encodeName(user).constData(), ::geteuid(), ::getegid()) == 0);
        });
        const QDateTime start(QDate(2000, 1, 1), QTime(0, 0));
        QStringList strangers;
        // Twelve backup-named files outside, more than are kept, so any pruning through a link
        // would show there.
        for (int i = 0; i < 12; ++i)
            strangers << start.addSecs(i).toString(u"yyyy-MM-dd_HH-mm-ss'.hlv718'"_qs);
        for (const QString &name : strangers)
            QVERIFY(put(outside.filePath(name), backupfile::format(desk.backup())));
        QVERIFY(QFile::setPermissions(outside.path(), QFile::Permissions(0x7755)));
        if (kind == QLatin1String("link")) {
            QVERIFY(QFile::link(outside.path(), backups));
        } else if (kind == QLatin1String("file")) {
            QVERIFY(put(backups, "not a folder\n"));
        } else {
            // The last row gives the per-user folder away instead of the backups folder.
            const QString foreign = kind == QLatin1String("foreign") ? backups : user;
            QVERIFY(QDir().mkpath(foreign));
            QCOMPARE(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        }

        QString error;
        // Called without a folder or time, the write goes to the per-user backups folder, and it
        // must be refused with an empty path.
        QCOMPARE(autobackup::write(desk.link, desk.tables, &error), QString());
        // The reason names the folder that was refused, backups folder or per-user folder.
        QCOMPARE(error, reason.replace(u"%1"_qs, backups).replace(u"%2"_qs, user));
        // Nothing outside was removed through the link.
        QCOMPARE(automaticBackups(outside.path()), strangers);
        // Its mode is unchanged.
        QCOMPARE(QFileInfo(outside.path()).permissions(), QFile::Permissions(0x7755));
        if (kind.startsWith(QLatin1String("foreign")))
            QCOMPARE(automaticBackups(backups), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestSharing)
#include "tst_sharing.moc"
