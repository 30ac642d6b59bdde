/*
 * Tests how learned codes are stored on a simulated remote. The pure helpers come first: splitting
 * converted text into id, two fields and data; deciding whether an id needs stored data; the
 * first-fit block search; and bitmap packing. The learn tests then run CodeStorage::learn end to
 * end. Each one builds a FakeRemote, may rewrite its memory, and reads tables with handshakeTables
 * before calling learn. It then checks the outcome, the link's logged reads and writes, the key
 * status entry, and that the tables kept in memory equal tables read afresh from the remote.
 * Writes must go in this order: data, then bitmap with directory, then the key record.
 */
#include "codestorage.h"
#include "converter.h"
#include "emitted.h"
#include "factorylayout.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "tablesfixture.h"

#include <QTest>

using Status = LearnOutcome::Status;
using namespace factorylayout;

// The declaration lets LearnOutcome::Status serve as a QTest column type, for addColumn<Status>
// and QFETCH in refused and noRoom.
Q_DECLARE_METATYPE(LearnOutcome::Status)

namespace {

// 32 hex digits are written as 16 bytes. Since this is two blocks, a block is 8 bytes, which the
// BadCodeData rows in refused also bear out.
const QByteArray kData2 = "00112233445566778899AABBCCDDEEFF"; // two blocks
// The text splits as id 22ABCD, field A 0102, field B 03 and data kData2, and storedCode checks
// that learn writes the record C00080 + id + A + B.
const QByteArray kStoredCode = "22ABCD::0102:03:::" + kData2;
// Both MemoryFull and DirectoryFull give this message, as noRoom checks.
const QString kFull = QStringLiteral(
    "The memory of the URC for learned codes is full! Please delete learned codes first.");
// Every refusal in refused gives this message, and a WriteFailed message starts with it.
const QString kFailly = QStringLiteral("RC code is learned failly!");

// The key table moved to 1000 (its descriptor to 0800), and a custom area
// of 16 blocks whose first two are used.
void sixteenBlockRemote(FakeRemote &link)
{
    // The image is copied before any poke, so each slice below comes from the factory layout and
    // not from memory already moved.
    const QByteArray image = link.core.memory();
    // The descriptor is copied byte for byte, so every entry not changed below keeps its factory
    // value at its new place.
    link.core.poke(0x0800, QByteArrayView(image).sliced(kDescriptorAddress, 0x70));
    // The header now names 0x0800 as the descriptor, so handshakeTables reads the copy and not the
    // factory one.
    link.pokeWord(kHeaderAddress + kHeaderDescriptorOffset, 0x0800);
    // storedCode asserts that the tables read this entry as key table address 0x1000, where the
    // records are copied next.
    link.pokeWord(0x0800 + kDescKeyTable, 0x1400);
    // Every key record moves with the table, so keys 03 and 07 land at 0x1042 and 0x109A, 22 bytes
    // apart per key.
    link.core.poke(0x1000, QByteArrayView(image).sliced(kKeyTableAddress, kKeyCount * kKeyRecordSize));
    // With 16 blocks, the bitmap takes two bytes, which is why storedCode sees it written as F000
    // ahead of the directory.
    link.pokeWord(0x0800 + kDescCustomBlockCount, 16);
    // C000 is the packed form of 1100000000000000: blocks 0 and 1 are marked used, so the first
    // free run of two starts at block 2.
    link.poke(kAllocationAddress, "C000");
}

// A directory of two slots, holding codes 22000A (blocks 0-1, on key 10)
// and 2200B0 (blocks 2-3, on key 11 unless `keyElevenCleared`).
void twoSlotRemote(FakeRemote &link, bool keyElevenCleared)
{
    // Only two slots exist, and both are filled below, so a third code finds the directory full
    // unless a slot can be given back.
    link.poke(kDescriptorAddress + kDescDirectorySlotCount, "02");
    // F0 marks blocks 0 to 3 used, the four blocks the two entries cover.
    link.poke(kAllocationAddress, "F0");
    // Each entry is written as 12 hex digits beginning with its id, and the two are placed one
    // after the other from the first slot.
    link.poke(kAllocationAddress + kBitmapBytes, "22000A0080022200B0028002");
    link.poke(kKeyTableAddress + 10 * kKeyRecordSize, "C0008022000A");
    // The cleared record differs only in starting 0000 instead of C000. That is enough for
    // unusedCodeGivenBack to treat 2200B0 as named by no key.
    link.poke(kKeyTableAddress + 11 * kKeyRecordSize, keyElevenCleared ? "0000802200B0" : "C000802200B0");
}

// The converted text of a signal the remote cannot render from a protocol.
QByteArray rawText(const ircodec::Durations &d)
{
    // This turns a list of pulse durations into the converted text that learn accepts, so tests
    // can build raw codes without writing the text by hand.
    return QByteArray::fromStdString(ircodec::convertDurations(d));
}

// What the text a key was taught renders as.
QString rendered(const QByteArray &text)
{
    // The text is split first, and a text that does not split renders as "not renderable" rather
    // than failing.
    const auto code = splitConvertedText(text);
    const auto signal = code ? ircodec::renderCode(code->id.toStdString(), code->fieldA.toStdString(),
                                                   code->fieldB.toStdString(), code->data.toStdString())
                             : std::nullopt;
    // signalText gives the text that emitted() is compared with, so a key's emitted signal can be
    // checked against what its taught text should produce.
    return signal ? keysignal::signalText(*signal) : QStringLiteral("not renderable");
}

// The read-back of the allocation area that comes before storing a code.
QString areaRead(const DeviceTables &tables)
{
    // The expected line is built from the device map, so it follows a moved layout. On the factory
    // layout it reads "readdatav20 2048 125 1C 00 08", as in failedWrite.
    return QStringLiteral("readdatav20 %1 %2 1C 00 08")
        .arg(devicemap::allocationAreaBuffer(tables.deviceMap))
        .arg(devicemap::allocationAreaBlocks(tables.deviceMap));
}

// Code 22ABCD stored in blocks 0-1 with data other than kData2, on key 10.
void otherDataUnderTheSameId(FakeRemote &link)
{
    // C0 marks blocks 0 and 1 used, the two blocks the stored copy of 22ABCD occupies.
    link.poke(kAllocationAddress, "C0");
    link.poke(kAllocationAddress + kBitmapBytes, "22ABCD008002");
    // These 16 bytes are kData2 in reverse order. Learning kData2 under 22ABCD therefore meets a
    // stored copy that differs, and learn must step to a new id.
    link.poke(kCustomAreaAddress, "FFEEDDCCBBAA99887766554433221100");
    // Key 10 names 22ABCD, so the stored copy is in use and cannot be given back.
    link.poke(kKeyTableAddress + 10 * kKeyRecordSize, "C0008022ABCD0102");
}

} // namespace

// Each pair of slots named x_data and x is a QTest data-driven test: x runs once per row added in
// x_data.
class TestCodeStorage : public QObject
{
    Q_OBJECT

private slots:
    void splitConvertedText_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("parts"); // id/A/B/data, or "-"
        // A text has the form id::A:B:::data. The rows below show that the id must be six hex
        // digits, each field whole bytes, the data hex, and the letter case is kept.
        QTest::newRow("stored code") << kStoredCode << "22ABCD/0102/03/" + kData2;
        QTest::newRow("known code, no data") << QByteArray("010000::0408:15:::") << QByteArray("010000/0408/15/");
        // With every field empty the text still splits: the id is kept in lower case, and A, B and
        // data come back empty.
        QTest::newRow("empty fields") << QByteArray("0a0000::::::") << QByteArray("0a0000///");
        QTest::newRow("empty text") << QByteArray() << QByteArray("-");
        QTest::newRow("no id separator") << QByteArray("010000:0408:15:::") << QByteArray("-");
        // Ending in "::" instead of ":::" removes the data separator, and the whole text is
        // rejected even with no data following.
        QTest::newRow("no data separator") << QByteArray("010000::0408:15::") << QByteArray("-");
        QTest::newRow("short id") << QByteArray("01000::0408:15:::") << QByteArray("-");
        QTest::newRow("id not hex") << QByteArray("01000G::0408:15:::") << QByteArray("-");
        // "408" is three digits, which is not whole bytes, so the field is refused.
        QTest::newRow("field not whole bytes") << QByteArray("010000::408:15:::") << QByteArray("-");
        QTest::newRow("data not hex") << QByteArray("22ABCD::01:02:::00112233445566XY") << QByteArray("-");
    }
    void splitConvertedText()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, parts);
        const auto code = ::splitConvertedText(text);
        // The four parts are joined with '/' so one column can compare them all. A text that does
        // not split maps to "-".
        QCOMPARE(code ? code->id + '/' + code->fieldA + '/' + code->fieldB + '/' + code->data : QByteArray("-"), parts);
    }

    void recordHeader_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QList<QByteArray>>("known");
        QTest::addColumn<bool>("stored");
        // An id in knownCodeIds never needs storage, and the match ignores case in either
        // direction.
        QTest::newRow("known, other case") << QByteArray("0a0000") << QList<QByteArray>{"0A0000"} << false;
        // A known id is exempt even when its first byte is 22.
        QTest::newRow("known although 22h") << QByteArray("22ABCD") << QList<QByteArray>{"22abcd"} << false;
        // The next three rows are ids not in the known list, and whether they need storage depends
        // on the id alone.
        QTest::newRow("22h with 0000") << QByteArray("220000") << QList<QByteArray>{} << true;
        QTest::newRow("21h with 0000") << QByteArray("210000") << QList<QByteArray>{} << false;
        QTest::newRow("0Ah 12h 34h") << QByteArray("0A1234") << QList<QByteArray>{} << true;
    }
    void recordHeader()
    {
        QFETCH(QByteArray, id);
        QFETCH(QList<QByteArray>, known);
        QFETCH(bool, stored);
        FakeRemote link;
        DeviceTables tables;
        tables.knownCodeIds = known;
        QCOMPARE(CodeStorage(link, tables).needsStorage(id), stored);
    }

    void firstFit_data()
    {
        QTest::addColumn<QByteArray>("map");
        QTest::addColumn<int>("blocks");
        QTest::addColumn<int>("need");
        QTest::addColumn<int>("first"); // -1: none
        // The map has one character per block, '1' used and '0' free. firstFit returns the start
        // of the first run of need free blocks.
        QTest::newRow("after two used") << QByteArray("1100000000000000") << 16 << 2 << 2;
        // Trace: block 1 is a free run of only one, then blocks 4 and 5 are free, so the answer is
        // 4.
        QTest::newRow("first run that fits") << QByteArray("1011001111111111") << 16 << 2 << 4;
        QTest::newRow("ending at the last block") << QByteArray("1111111111111100") << 16 << 2 << 14;
        QTest::newRow("ending at block 11 of 12") << QByteArray("1111111111000000") << 12 << 2 << 10;
        // Only the first `blocks` characters count: the zeros at 12 to 15 lie outside a 12-block
        // area, so nothing fits.
        QTest::newRow("nothing past block 11") << QByteArray("1111111111110000") << 12 << 2 << -1;
        QTest::newRow("too short a run") << QByteArray("1111111111110111") << 16 << 2 << -1;
        // Blocks past the end of the map are not taken as free, so a 2-character map over 16
        // blocks yields nothing.
        QTest::newRow("map shorter than the area") << QByteArray("11") << 16 << 1 << -1;
    }
    void firstFit()
    {
        QFETCH(QByteArray, map);
        QFETCH(int, blocks);
        QFETCH(int, need);
        QFETCH(int, first);
        // A missing run comes back as nullopt, which maps to the column's -1.
        QCOMPARE(codestorage::firstFit(map, blocks, need).value_or(-1), first);
    }

    void packAllocationMap()
    {
        // Each group of four characters becomes one hex digit, with the first character as its
        // high bit: 1100 is C and 0001 is 1.
        QCOMPARE(codestorage::PackAllocationMap("1100000000000001"), QByteArray("C001"));
        QCOMPARE(codestorage::PackAllocationMap("1111000000000000"), QByteArray("F000"));
    }

    // A code the remote knows: only the key record is written.
    void knownCode()
    {
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        // The id 010000 is in the fake remote's known list, so learn writes no data, bitmap or
        // directory.
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(u"04", "010000::0408:15:::");

        QCOMPARE(outcome.status, Status::Stored);
        // A known code's record starts C00000, not the C00080 of stored codes, and is followed by
        // id, A and B.
        QCOMPARE(outcome.recordText,
                 QByteArray("C000000100000408"
                            "15"));
        // There is not even the area read. Key 04 sits at 1100 + 4 × 22 = 1158, and only the
        // record's own 9 bytes are written.
        QCOMPARE(link.log(), QStringList{"write 1158 9 bytes"});
        QCOMPARE(link.peek(0x1158, 9), QByteArray("C00000010000040815"));
        // The key's status entry goes to state 2, the learned state in the key status list.
        QCOMPARE(tables->keyStatusList.at(4), QStringLiteral("04|2"));
        // The tables that learn updated in place must equal a fresh read of the remote, so no
        // table field drifts from memory.
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // Data first, then bitmap and directory, then the key record; the same
    // code on a second key refers to the stored copy.
    void storedCode()
    {
        FakeRemote link;
        sixteenBlockRemote(link);
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        // This confirms the moved layout took effect before any learning.
        QCOMPARE(tables->deviceMap.keyTableAddress, 0x1000u);
        CodeStorage storage(link, *tables);
        const LearnOutcome first = storage.learn(u"03", kStoredCode);

        QCOMPARE(first.status, Status::Stored);
        QVERIFY(first.newlyStored);
        QCOMPARE(first.blocks, 2);
        // The area read is followed by data at 2000 + 2 × 8 = 2010 (block 2), one write covering
        // bitmap and directory, then key 03's record at 1000 + 3 × 22 = 1042.
        QCOMPARE(link.log(),
                 QStringList({areaRead(*tables), "write 2010 16 bytes", "write 1C00 482 bytes", "write 1042 9 bytes"}));
        QCOMPARE(link.writes().at(0).data, kData2);
        // The bitmap F000 now marks blocks 0 to 3, and the new entry follows it. The rest of the
        // 482 bytes is written as zero.
        QCOMPARE(link.writes().at(1).data, QByteArray("F00022ABCD028002").leftJustified(2 * 482, '0'));
        QCOMPARE(link.writes().at(2).data, QByteArray("C0008022ABCD010203"));
        // Blocks 2 and 3 are added to the two that were used before.
        QCOMPARE(tables->allocationMap, QByteArray("1111000000000000"));
        QCOMPARE(tables->keyStatusList.at(3), QStringLiteral("03|2"));
        QCOMPARE(describeTables(*tables), freshTables(link));

        link.clearLog();
        const LearnOutcome second = storage.learn(u"07", kStoredCode);
        QCOMPARE(second.status, Status::Stored);
        QVERIFY(!second.newlyStored);
        QCOMPARE(second.blocks, 2);
        // The second learn writes no data or directory. It reads the stored copy back, then writes
        // only key 07's record at 1000 + 7 × 22 = 109A.
        QCOMPARE(link.log(), QStringList({"readdatav20 32 2 20 10 08", "write 109A 9 bytes"}));
        // The id is listed once for each key record that names it, so one stored copy serves two
        // keys.
        QCOMPARE(tables->storedCodeIds(), QList<QByteArray>({"22ABCD", "22ABCD"}));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // Nothing is written for a code that cannot be stored, and the key
    // keeps its state.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<Status>("status");
        QTest::addColumn<QString>("message");
        // Without ":::data" the text does not split, and this is reported as NotConverted.
        QTest::newRow("malformed text") << QByteArray("22ABCD::0102") << "03" << Status::NotConverted << kFailly;
        // Key 86 has no entry in the key status list, so nothing is attempted.
        QTest::newRow("key without entry") << kStoredCode << "86" << Status::NoKeyEntry << kFailly;
        // The record is 3 + 3 (id) + 15 (field A) + 2 (field B) = 23 bytes, one more than the 22
        // that recordOfTwentyTwoBytes shows fits.
        QTest::newRow("record of 23 bytes")
            << QByteArray("010000::001122334455667788990011223344:4455:::") << "03" << Status::RecordTooLong << kFailly;
        // Data is checked only for ids that need storage. Here 2 bytes are less than one 8-byte
        // block.
        QTest::newRow("data shorter than a block")
            << QByteArray("22ABCD::01:02:::0011") << "03" << Status::BadCodeData << kFailly;
        // 12 bytes is one and a half blocks.
        QTest::newRow("data not whole blocks")
            << QByteArray("22ABCD::01:02:::001122334455667788990011") << "03" << Status::BadCodeData << kFailly;
        QTest::newRow("no data") << QByteArray("22ABCD::01:02:::") << "03" << Status::BadCodeData << kFailly;
        // 256 × 16 hex digits are 2048 bytes, exactly 256 blocks, and this is refused.
        QTest::newRow("256 blocks") << "22ABCD::01:02:::" + QByteArray(256 * 16, 'A') << "03" << Status::BadCodeData
                                    << kFailly;
    }
    void refused()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(Status, status);
        QFETCH(QString, message);
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(key, text);
        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.message(), message);
        // The empty log shows that a refusal happens before any read of the remote, not only
        // before any write.
        QCOMPARE(link.log(), QStringList());
        // Key 03 stays at state 1, assigned, as the fake remote starts it.
        QCOMPARE(tables->keyStatusList.at(3), QStringLiteral("03|1"));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    void recordOfTwentyTwoBytes()
    {
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const LearnOutcome outcome =
            CodeStorage(link, *tables).learn(u"03", "010000::0011223344556677889900112233:4455:::");
        QCOMPARE(outcome.status, Status::Stored);
        // The whole 22 bytes go out in one write at key 03's slot.
        QCOMPARE(link.log(), QStringList{"write 1142 22 bytes"});
    }

    void noRoom_data()
    {
        QTest::addColumn<bool>("areaFull");
        QTest::addColumn<Status>("status");
        QTest::newRow("custom area full") << true << Status::MemoryFull;
        QTest::newRow("directory full") << false << Status::DirectoryFull;
    }
    void noRoom()
    {
        QFETCH(bool, areaFull);
        QFETCH(Status, status);
        FakeRemote link;
        if (areaFull)
            link.core.poke(kAllocationAddress, QByteArray(kBitmapBytes, '\xFF'));
        else
            twoSlotRemote(link, false);
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(u"03", kStoredCode);

        QCOMPARE(outcome.status, status);
        QCOMPARE(outcome.message(), kFull);
        // Room is judged from the tables alone: neither case reads the area before refusing.
        QCOMPARE(link.log(), QStringList());
        QCOMPARE(tables->keyStatusList.at(3), QStringLiteral("03|1"));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // A stored code no key record refers to any more is given back when
    // room is short; its slot and blocks take the new code.
    void unusedCodeGivenBack()
    {
        FakeRemote link;
        twoSlotRemote(link, true);
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        // 2200B0 fills the second slot and blocks 2 and 3, and no key names it.
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(u"03", kStoredCode);

        QCOMPARE(outcome.status, Status::Stored);
        // The first area write frees 2200B0's slot and blocks. Data then goes into the freed block
        // 2, and a second area write adds the new entry before the record.
        QCOMPARE(link.log(),
                 QStringList({areaRead(*tables), "write 1C00 524 bytes", "write 2010 16 bytes", "write 1C00 524 bytes",
                              "write 1142 9 bytes"}));
        // The new code takes the second slot and blocks 2 and 3 that 2200B0 held.
        QCOMPARE(tables->customDirectory, QByteArray("22000A00800222ABCD028002"));
        QCOMPARE(tables->allocationMap.left(8), QByteArray("11110000"));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // In-use entries move up to the first slots when the directory is
    // written; the slot an entry left must not keep naming it.
    void directoryWrittenFromTheFirstSlot()
    {
        FakeRemote link;
        link.poke(kDescriptorAddress + kDescDirectorySlotCount, "03");
        link.poke(kAllocationAddress, "C0");
        // Offset 12 is two 6-byte slots in, so the only code sits in the third slot.
        link.poke(kAllocationAddress + kBitmapBytes + 12, "22000A008002");
        link.poke(kKeyTableAddress + 10 * kKeyRecordSize, "C0008022000A");
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        QCOMPARE(CodeStorage(link, *tables).learn(u"03", kStoredCode).status, Status::Stored);

        // The old entry moves to slot one and the new code goes to slot two. The third slot is
        // written as zeros, so it cannot name 22000A twice.
        QCOMPARE(link.peek(kAllocationAddress + kBitmapBytes, 18), QByteArray("22000A00800222ABCD028002000000000000"));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // Whichever write fails, nothing after it is written, the key keeps its
    // state and the tables say what the remote holds.
    void failedWrite_data()
    {
        // A nonzero value fails the single write at that address. Zero unplugs the remote, so the
        // area read is logged but nothing more happens.
        QTest::addColumn<quint32>("failing"); // 0: the remote is unplugged
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("codeStored");
        const QString read = QStringLiteral("readdatav20 2048 125 1C 00 08"); // the area read back first
        const QString data = QStringLiteral("write 2000 16 bytes");
        const QString area = QStringLiteral("write 1C00 992 bytes");
        const QString record = QStringLiteral("write 1142 9 bytes");
        QTest::newRow("data") << 0x2000u << QStringList{read, data} << false;
        QTest::newRow("bitmap and directory") << 0x1C00u << QStringList{read, data, area} << false;
        // When only the record fails, data and directory are already on the remote. This is why
        // codeStored is true in that row alone.
        QTest::newRow("key record") << 0x1142u << QStringList{read, data, area, record} << true;
        QTest::newRow("unplugged") << 0u << QStringList{read} << false;
    }
    void failedWrite()
    {
        QFETCH(quint32, failing);
        QFETCH(QStringList, log);
        QFETCH(bool, codeStored);
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        if (failing)
            link.failWritesAt(failing);
        else
            link.core.unplug();
        CodeStorage storage(link, *tables);
        const LearnOutcome outcome = storage.learn(u"03", kStoredCode);

        QCOMPARE(outcome.status, Status::WriteFailed);
        // startsWith allows a WriteFailed message to carry more text after kFailly.
        QVERIFY(outcome.message().startsWith(kFailly));
        QCOMPARE(link.log(), log);
        QCOMPARE(tables->keyStatusList.at(3), QStringLiteral("03|1"));
        // The lookup matches 22ABCD regardless of case. It is true only when the directory write
        // landed before the failure.
        QCOMPARE(storage.IsCodeStored("22abcd"), codeStored);
        // The remote is plugged back in so freshTables can read it. The in-memory tables must
        // already match what the failed sequence left.
        link.core.plug();
        QCOMPARE(describeTables(*tables), freshTables(link));

        // Learned again once the remote takes writes: no second copy.
        link.clearFailures();
        link.clearLog();
        QCOMPARE(storage.learn(u"03", kStoredCode).status, Status::Stored);
        // With the code already stored, the retry needs only the copy read and the record write (2
        // lines). Otherwise it needs the area read, data, area and record (4).
        QCOMPARE(link.log().size(), codeStored ? 2 : 4);
        // One entry at block 0 for two blocks either way shows that the retry reuses or replaces
        // what the failure left, never adding a copy.
        QCOMPARE(tables->customDirectory, QByteArray("22ABCD008002"));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // Another program changed the remote's bitmap and directory since the
    // tables were read: storing writes nothing (three stale directory slots
    // were written back over a reset remote before).
    void remoteChangedUnderneath_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("reset to the factory state") << "reset";
        QTest::newRow("another code stored") << "stored";
    }
    void remoteChangedUnderneath()
    {
        QFETCH(QString, change);
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        for (const char *key : {"03", "04", "05"}) {
            // The first data byte is replaced by the key digits, so the three codes differ in both
            // id and data and take three slots and six blocks.
            const QByteArray code = "22AB" + QByteArray(key) + "::0102:03:::" + QByteArray(key) + kData2.mid(2);
            QCOMPARE(storage.learn(QString::fromLatin1(key), code).status, Status::Stored);
        }
        if (change == u"reset") {
            QVERIFY(link.core.reset());
        } else {
            // This sets the bit for block 8 and adds a fourth directory entry, as another program
            // storing a code would.
            link.poke(kAllocationAddress + 1, "80");
            link.poke(kAllocationAddress + kBitmapBytes + 3 * kDirectorySlotSize, "330001088001");
        }
        // The span covers the bitmap and every directory slot, the region an area write could
        // overwrite.
        const int areaBytes = kBitmapBytes + kDirectorySlotCount * kDirectorySlotSize;
        const QByteArray area = link.peek(kAllocationAddress, areaBytes);
        // Writes from the three earlier learns are dropped, so writeLines shows only what the
        // fourth learn wrote.
        link.clearWrites();

        const LearnOutcome outcome = storage.learn(u"10", kStoredCode);
        QCOMPARE(outcome.status, Status::RemoteChanged);
        QCOMPARE(outcome.message(), keytutortext::remoteChanged());
        QCOMPARE(link.writeLines(), QStringList());
        // The area must be byte for byte what the change left. learn compares its read-back with
        // its tables and stops, rather than writing stale slots over them.
        QCOMPARE(link.peek(kAllocationAddress, areaBytes), area);
    }

    // Two different raw signals whose ids collide: each key keeps its own
    // data and emits its own signal; either text learned again stores
    // nothing new.
    void collidingRawIds()
    {
        const QByteArray first = rawText({3000, 1000, 500, 1500, 500, 500, 800, 2000, 500});
        QByteArray second = rawText({3000, 1000, 500, 500, 500, 1500, 800, 2000, 500, 600, 1200});
        // The comparison is on text, so both ids have a first byte of 22 or more.
        QVERIFY(first.left(2) >= "22" && second.left(2) >= "22");
        // The second text is given the first's id while keeping its own fields and data, which
        // forces the collision.
        second.replace(0, 6, first.left(6));
        QVERIFY(rendered(first) != rendered(second));

        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        const LearnOutcome a = storage.learn(u"03", first);
        const LearnOutcome b = storage.learn(u"04", second);
        QCOMPARE(a.status, Status::Stored);
        QCOMPARE(b.status, Status::Stored);
        QCOMPARE(emitted(link.core, 0x03), rendered(first));
        QCOMPARE(emitted(link.core, 0x04), rendered(second));
        QVERIFY(a.newlyStored && b.newlyStored);
        // The second code is stored under the first id plus one, written as six upper-case hex
        // digits.
        const QByteArray steppedId = hextext::upper(*hextext::value(first.left(6)) + 1, 6);
        // The record is a 6-digit prefix followed by the id, so mid(6, 6) picks out the id the key
        // names.
        QCOMPARE(b.recordText.mid(6, 6), steppedId);
        QCOMPARE(describeTables(*tables), freshTables(link));

        const QByteArray directory = tables->customDirectory;
        link.clearLog();
        const LearnOutcome again = storage.learn(u"05", second);
        const LearnOutcome firstAgain = storage.learn(u"06", first);
        QCOMPARE(again.status, Status::Stored);
        QCOMPARE(firstAgain.status, Status::Stored);
        QVERIFY(!again.newlyStored && !firstAgain.newlyStored);
        // Learning either text again finds the copy whose data matches, under the original or the
        // stepped id, and yields the same record as before.
        QCOMPARE(again.recordText, b.recordText);
        QCOMPARE(firstAgain.recordText, a.recordText);
        QCOMPARE(tables->customDirectory, directory);
        QCOMPARE(emitted(link.core, 0x05), rendered(second));
        QCOMPARE(emitted(link.core, 0x06), rendered(first));
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // The id other data is stored under skips every id already in use, and
    // stays within the ids of its first byte.
    void collidingIdStepsOverUsedIds_data()
    {
        QTest::addColumn<QByteArray>("text");
        // This names what already uses 22ABCE in each row.
        QTest::addColumn<QString>("taken"); // what uses 22ABCE
        QTest::addColumn<QByteArray>("storedAs");
        const QByteArray text = "22ABCD::01:02:::" + kData2;
        QTest::newRow("next id free") << text << "" << QByteArray("22ABCE");
        QTest::newRow("next id in the directory") << text << "directory" << QByteArray("22ABCF");
        QTest::newRow("next id named by a key record") << text << "record" << QByteArray("22ABCF");
        QTest::newRow("next id a known code") << text << "known" << QByteArray("22ABCF");
        // The unreadable row fails the read of the stored copy. learn then cannot confirm the data
        // is equal and stores under the next id.
        QTest::newRow("stored copy unreadable") << "22ABCD::01:02:::" + QByteArray("FFEEDDCCBBAA99887766554433221100")
                                                << "unreadable" << QByteArray("22ABCE");
    }
    void collidingIdStepsOverUsedIds()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, taken);
        QFETCH(QByteArray, storedAs);
        FakeRemote link;
        otherDataUnderTheSameId(link);
        if (taken == u"directory") {
            // E0 adds block 2 to the used blocks. The entry 22ABCE starts there, and the 8 bytes
            // below fill that one block.
            link.poke(kAllocationAddress, "E0");
            link.poke(kAllocationAddress + kBitmapBytes + 6, "22ABCE028001");
            link.poke(kCustomAreaAddress + 16, "0101010101010101");
        } else if (taken == u"record") {
            link.poke(kKeyTableAddress + 11 * kKeyRecordSize, "C0008022ABCE0102");
        } else if (taken == u"known") {
            const QByteArray memory = link.core.memory();
            // The known-codes list opens with a 16-bit count stored low byte first. The new id is
            // appended after the last entry, and the count is raised by one.
            const quint32 count = quint8(memory[kKnownCodesAddress])
                | quint32(quint8(memory[kKnownCodesAddress + 1])) << 8;
            link.pokeWord(kKnownCodesAddress, count + 1);
            link.poke(kKnownCodesAddress + 2 + kKnownCodeEntrySize * count, "22ABCE");
        } else if (taken == u"unreadable") {
            // Reads at the custom area fail, so the stored copy of 22ABCD cannot be read back.
            link.failReadsAt(kCustomAreaAddress);
        }
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(u"03", text);

        QCOMPARE(outcome.status, Status::Stored);
        QVERIFY(outcome.newlyStored);
        QCOMPARE(outcome.recordText, "C00080" + storedAs + "0102");
        // Key 10 still names the older 22ABCD, so stepping the id never touches another key's
        // record.
        QCOMPARE(link.peek(kKeyTableAddress + 10 * kKeyRecordSize, 8), QByteArray("C0008022ABCD0102"));
        // Read failures are cleared so freshTables can read the custom area.
        link.clearFailures();
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    void collidingIdWrapsWithinItsFirstByte()
    {
        FakeRemote link;
        link.poke(kAllocationAddress, "C0");
        // 22FFFF is stored in blocks 0 and 1 and named by key 10, so the new data cannot reuse it.
        link.poke(kAllocationAddress + kBitmapBytes, "22FFFF008002");
        link.poke(kKeyTableAddress + 10 * kKeyRecordSize, "C0008022FFFF0102");
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const LearnOutcome outcome = CodeStorage(link, *tables).learn(u"03", "22FFFF::01:02:::" + kData2);
        QCOMPARE(outcome.status, Status::Stored);
        // The id after 22FFFF wraps to 220000: the last two bytes roll over while the first byte
        // stays 22.
        QCOMPARE(outcome.recordText, QByteArray("C000802200000102"));
    }
};

// The tests need no QCoreApplication, so the applicationless main runs every private slot in
// order.
QTEST_APPLESS_MAIN(TestCodeStorage)
#include "tst_codestorage.moc"
