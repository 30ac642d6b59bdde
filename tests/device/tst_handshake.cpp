/*
 * Drives runHandshake against a FakeRemote and ScriptedPrompts, which records every prompt shown,
 * and checks the resulting DeviceTables mainly through the text of describeTables. The factory
 * image must read completely with a fixed sequence of link calls. Poked or garbled bytes then
 * exercise the firmware version and model rules, the retry prompt for a missing link, failures
 * before the memory map is known, and hex parse errors that stop the handshake with partly filled
 * tables. The devicemap helpers are tested directly, and a last test cross-checks the tables
 * against the remote's own text dump of the same image.
 */
#include "devicemap.h"
#include "factorylayout.h"
#include "fakeremote.h"
#include "handshake.h"
#include "scriptedprompts.h"

#include <QRegularExpression>
#include <QTest>

using Result = HandshakeOutcome::Result;
using namespace factorylayout;

// Lets Result serve as a QTest column type and be compared with QCOMPARE in data-driven rows.
Q_DECLARE_METATYPE(HandshakeOutcome::Result)

namespace {

// Carries no prefix: the prompt adds "retryLink: " for a link retry or "information: " for a
// stopping message, while kUnsupported and kOldFirmware already include theirs.
const QString kNoUrc = QStringLiteral("No URC is found, please check USB Connection!");
const QString kUnsupported = QStringLiteral(
    "information: This version of learning software does not support learning operation of this kind of RC. "
    "Please download the latest version of learning software from https://keytutor.org/download!");
const QString kOldFirmware = QStringLiteral(
    "information: Low version of RC firmware program! Please download the latest version from "
    "https://keytutor.org/download!");

// factoryKeys turns every index below kKeyCount into "code|state", with the code in two upper-case
// hex digits and state 1 for these indices, 0 otherwise, e.g. "03|1 04|0", joined by spaces like
// keyStatusList.
const int kFactoryAssigned[] = {0, 1, 2, 3, 16, 17};

QString factoryKeys()
{
    QStringList keys;
    for (int i = 0; i < kKeyCount; ++i) {
        const bool assigned = std::find(std::begin(kFactoryAssigned), std::end(kFactoryAssigned), i)
            != std::end(kFactoryAssigned);
        keys << QString::fromLatin1(hextext::upper(keyCode(i), 2)) + QLatin1StringView(assigned ? "|1" : "|0");
    }
    return keys.join(u' ');
}

// Returns the rest of the first line that starts with name and a space; a missing field gives "<no
// name>", so it cannot be mistaken for a present but empty field such as "StoredCodeIds ".
QString line(const QString &text, const QString &name)
{
    for (const QString &l : text.split(u'\n'))
        if (l.startsWith(name + u' '))
            return l.mid(name.size() + 1);
    return QStringLiteral("<no %1>").arg(name);
}

// A key table record's first bytes.
void pokeRecord(FakeRemote &link, int index, const char *hex)
{
    link.poke(kKeyTableAddress + quint32(kKeyRecordSize * index), hex);
}

} // namespace

class TestHandshake : public QObject
{
    Q_OBJECT

private slots:
    void factoryImage()
    {
        FakeRemote link;
        ScriptedPrompts prompts{false};
        int linkFound = 0;
        // The callback runs when the link is found; counting it proves it fires once on success
        // and, in linkPrompt, never after a cancel.
        const HandshakeOutcome outcome = runHandshake(link, prompts, [&] { ++linkFound; });

        QCOMPARE(outcome.result, Result::Complete);
        QCOMPARE(prompts.shown, QStringList());
        QCOMPARE(linkFound, 1);
        QCOMPARE(outcome.gjbbCaption, QStringLiteral(" 2.0"));
        QCOMPARE(outcome.ykqtypeCaption, QStringLiteral("HLV-718"));
        QStringList known;
        // Known code ids 1 to 0x21, each shifted into the top byte of a three-byte id, so p = 1
        // gives "010000".
        for (int p = 1; p <= 0x21; ++p)
            known << QString::fromLatin1(hextext::upper(quint32(p) << 16, 6));
        // The identity is the hex of a 15-character string, so 30 digits; the factory image has no
        // stored codes, no directory slots and no used block.
        const QString expected = QStringLiteral("DescriptorAddress 1000\nAddressOffset 0400\nKeyRecordCount 70\n"
                                                "DirectorySlotCount 80\nCustomBlockCount 4096\nKeyTableAddress 1100\n"
                                                "KnownCodesAddress 1800\nAllocationMapAddress 1C00\n"
                                                "CustomAreaAddress 2000\nKeyCodeCount 70\n")
            + QStringLiteral("DeviceIdentity %1\nMemorySelector 5A\nKeyStatusList %2\nStoredCodeIds \n")
                  .arg(QString::fromLatin1(QByteArray("HLV718-00071801").toHex().toUpper()), factoryKeys())
            + QStringLiteral("AllocationMap %1\nCustomDirectory \nKnownCodeIds %2\n")
                  .arg(QString(4096, u'0'), known.join(u' '));
        QCOMPARE(describeTables(outcome.tables), expected);
        QVERIFY(outcome.tables.allocationAreaRead);

        // The reads, their block counts and buffers, in order.
        QCOMPARE(
            link.log(),
            QStringList({"link_state", "ReadVersion 250", "readdatav20 1024 6 B0 00 08", "readdatav20 512 2 B0 3C 08",
                         "readdatav20 1024 5 10 00 08", "readdatav20 1024 50 10 20 08", "readdatav20 3096 193 11 00 08",
                         "readdatav20 2048 125 1C 00 08", "readdatav20 2048 120 18 00 08"}));
    }

    void versionMatrix_data()
    {
        QTest::addColumn<QByteArray>("versionBytes");
        QTest::addColumn<QByteArray>("model");
        QTest::addColumn<QString>("message");
        // Only 01 02 on model 1004 passes. Major byte 00 is old and 02 unsupported whatever
        // follows; under 01 a lower minor byte is old and a higher one unsupported. Model 8888 is
        // always old firmware, and any other model unsupported.
        QTest::newRow("01 02 1004 passes") << QByteArray("0102") << QByteArray("1004") << QString();
        QTest::newRow("01 01") << QByteArray("0101") << QByteArray("1004") << kOldFirmware;
        QTest::newRow("01 03") << QByteArray("0103") << QByteArray("1004") << kUnsupported;
        QTest::newRow("00 02") << QByteArray("0002") << QByteArray("1004") << kOldFirmware;
        QTest::newRow("02 02") << QByteArray("0202") << QByteArray("1004") << kUnsupported;
        QTest::newRow("02 01") << QByteArray("0201") << QByteArray("1004") << kUnsupported;
        QTest::newRow("8888 whatever the version") << QByteArray("0203") << QByteArray("8888") << kOldFirmware;
        QTest::newRow("other model") << QByteArray("0102") << QByteArray("1005") << kUnsupported;
    }
    void versionMatrix()
    {
        QFETCH(QByteArray, versionBytes);
        QFETCH(QByteArray, model);
        QFETCH(QString, message);
        FakeRemote link;
        link.poke(kInfoBlockAddress + kVersionOffset, versionBytes.constData());
        link.poke(kInfoBlockAddress + kModelOffset, model.constData());
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        // A rejection shows exactly one message and fails startup rather than stopping.
        QCOMPARE(outcome.result, message.isEmpty() ? Result::Complete : Result::StartupFailed);
        QCOMPARE(prompts.shown, message.isEmpty() ? QStringList() : QStringList{message});
        // The system version label is set before the firmware is judged.
        QCOMPARE(outcome.gjbbCaption, QStringLiteral(" 2.0"));
        QCOMPARE(outcome.ykqtypeCaption, message.isEmpty() ? QStringLiteral("HLV-718") : QString());
        // The identity is filled in every row, rejected or not.
        QCOMPARE(outcome.tables.deviceIdentity, QByteArray("HLV718-00071801").toHex().toUpper());
    }

    void linkPrompt_data()
    {
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<Result>("result");
        QTest::addColumn<int>("prompts");
        // Answers come from retryAnswers, and onRetry plugs the remote in on the second retry, so
        // two retries end Complete after two prompts while a cancel ends StartupFailed at once.
        QTest::newRow("retry, retry, then the link appears") << QList<bool>{true, true} << Result::Complete << 2;
        QTest::newRow("cancel") << QList<bool>{false} << Result::StartupFailed << 1;
        QTest::newRow("retry, then cancel") << QList<bool>{true, false} << Result::StartupFailed << 2;
    }
    void linkPrompt()
    {
        QFETCH(QList<bool>, answers);
        QFETCH(Result, result);
        QFETCH(int, prompts);
        FakeRemote link;
        link.core.unplug();
        ScriptedPrompts script{false};
        script.retryAnswers = answers;
        int retries = 0;
        script.onRetry = [&] {
            if (++retries == 2)
                link.core.plug();
        };
        int linkFound = 0;
        const HandshakeOutcome outcome = runHandshake(link, script, [&] { ++linkFound; });

        QCOMPARE(outcome.result, result);
        QCOMPARE(script.shown, QStringList(prompts, QStringLiteral("retryLink: ") + kNoUrc));
        QCOMPARE(linkFound, result == Result::Complete ? 1 : 0);
        if (result == Result::StartupFailed) {
            // After a cancel the version is never read and the tables stay default.
            QVERIFY(!link.log().contains(QStringLiteral("ReadVersion 250")));
            QCOMPARE(describeTables(outcome.tables), describeTables(DeviceTables()));
        }
    }

    // Failed reads before the memory map: a bad library version ends the
    // program; a remote that does not answer opens an empty window.
    void startFailures_data()
    {
        QTest::addColumn<QByteArray>("version"); // null: the remote's; "-": the call fails
        QTest::addColumn<quint32>("failingRead");
        QTest::addColumn<Result>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("identity");
        QTest::addColumn<QString>("gjbb");
        QTest::addColumn<QString>("ykqtype");
        // An empty versionReply makes the version call fail; it and a foreign library version both
        // fail startup before any memory read, while a failed information block or header read
        // stops with the no-URC information.
        QTest::newRow("version call fails")
            << QByteArray("-") << 0u << Result::StartupFailed << kUnsupported << false << QString() << QString();
        QTest::newRow("other library version")
            << QByteArray("10210718") << 0u << Result::StartupFailed << kUnsupported << false << QString() << QString();
        QTest::newRow("information block read fails")
            << QByteArray() << kInfoBlockAddress << Result::Stopped << QStringLiteral("information: ") + kNoUrc << false
            << QString() << QString();
        // The header is read after the information block, so its failure leaves the 30-digit
        // identity and both captions set.
        QTest::newRow("header read fails") << QByteArray() << kHeaderAddress << Result::Stopped
                                           << QStringLiteral("information: ") + kNoUrc << true << " 2.0"
                                           << "HLV-718";
    }
    void startFailures()
    {
        QFETCH(QByteArray, version);
        QFETCH(quint32, failingRead);
        QFETCH(Result, result);
        QFETCH(QString, message);
        QFETCH(bool, identity);
        QFETCH(QString, gjbb);
        QFETCH(QString, ykqtype);
        FakeRemote link;
        if (version == "-")
            link.versionReply = QByteArray();
        else if (!version.isNull())
            link.versionReply = version;
        if (failingRead)
            link.failReadsAt(failingRead);
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, result);
        QCOMPARE(prompts.shown, QStringList{message});
        QCOMPARE(outcome.tables.deviceIdentity.size(), identity ? 30 : 0);
        QCOMPARE(outcome.gjbbCaption, gjbb);
        QCOMPARE(outcome.ykqtypeCaption, ykqtype);
        // In every row the key list and the device map stay empty, as they depend on later reads.
        QVERIFY(outcome.tables.keyStatusList.isEmpty());
        QCOMPARE(outcome.tables.deviceMap, DeviceMap());
    }

    // A reply whose number is not hex stops the handshake with the error,
    // keeps StartupFailed clear and keeps what was filled before.
    void stopsOnNotHex_data()
    {
        QTest::addColumn<quint32>("read");
        QTest::addColumn<int>("at"); // character; -1: the read fails
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("stated");
        QTest::addColumn<int>("mapSize");
        const QString notHex = QStringLiteral("errorReport: '$%1' is not a valid hexadecimal number");
        QTest::newRow("firmware byte") << kInfoBlockAddress << 64 << QByteArray("ZZ") << notHex.arg("ZZ") << 0 << 0
                                       << 0;
        // Words are little-endian: the descriptor address 1000 is stored 00 10, so garbling its
        // first byte reports "10G0".
        QTest::newRow("header address") << kHeaderAddress << 0 << QByteArray("G0") << notHex.arg("10G0") << 0 << 0 << 0;
        // A failed read leaves nothing to parse, which is reported as an empty number.
        QTest::newRow("descriptor read fails")
            << kDescriptorAddress << -1 << QByteArray() << notHex.arg("") << 0 << 0 << 0;
        // Records are 22 bytes, 44 digits, so character 5 × 44 is record 5's flags: all 70 entries
        // exist, and records 0 to 4 already gave theirs a state.
        QTest::newRow("flags of record 5")
            << kKeyTableAddress << 5 * 44 << QByteArray("X0") << notHex.arg("X0") << 70 << 5 << 0;
        QTest::newRow("key table read fails")
            << kKeyTableAddress << -1 << QByteArray() << notHex.arg("") << 70 << 0 << 0;
        // Character 7 falls in the first bitmap byte, whose digits become "0@"; the map stays
        // empty.
        QTest::newRow("bitmap") << kAllocationAddress << 7 << QByteArray("@") << notHex.arg("0@") << 70 << 70 << 0;
        // The slot area begins after the bitmap's 2 × kBitmapBytes digits, so digit 8 is slot 0's
        // fifth byte; the 4096-block map already exists by then.
        QTest::newRow("directory slot") << kAllocationAddress << 2 * kBitmapBytes + 8 << QByteArray("Q0")
                                        << notHex.arg("Q0") << 70 << 70 << 4096;
        // The count word 0021 is stored 21 00, so garbling its second byte yields "0x21".
        QTest::newRow("known code count")
            << kKnownCodesAddress << 2 << QByteArray("0x") << notHex.arg("0x21") << 70 << 70 << 4096;
    }
    void stopsOnNotHex()
    {
        QFETCH(quint32, read);
        QFETCH(int, at);
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QFETCH(int, entries);
        QFETCH(int, stated);
        QFETCH(int, mapSize);
        FakeRemote link;
        if (at < 0)
            link.failReadsAt(read);
        else
            link.garbleRead(read, at, text);
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, Result::Stopped);
        QCOMPARE(prompts.shown, QStringList{error});
        const QStringList &list = outcome.tables.keyStatusList;
        QCOMPARE(list.size(), entries);
        // A stated entry has the four characters of "07|2"; entries whose record was not yet
        // parsed are shorter.
        QCOMPARE(std::count_if(list.cbegin(), list.cend(), [](const QString &e) { return e.size() == 4; }), stated);
        QCOMPARE(outcome.tables.allocationMap.size(), mapSize);
        // Storing codes relies on the whole allocation area.
        QCOMPARE(outcome.tables.allocationAreaRead, read == kKnownCodesAddress);
    }

    void keyRecordFlags_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("stored");
        // The first byte decides: 80 is assigned (1), C0 learned (2), anything else empty (0). A
        // nonzero state with bit 80 in the third byte lists the last three bytes as a stored code.
        QTest::newRow("80 assigned") << QByteArray("800080ABCDEF") << "1"
                                     << "ABCDEF";
        QTest::newRow("C0 learned") << QByteArray("C00080ABCDEF") << "2"
                                    << "ABCDEF";
        QTest::newRow("C0, code known") << QByteArray("C00000ABCDEF") << "2"
                                        << "";
        QTest::newRow("A0") << QByteArray("A00080ABCDEF") << "0"
                            << "";
        QTest::newRow("E0") << QByteArray("E00080ABCDEF") << "0"
                            << "";
        QTest::newRow("40") << QByteArray("400080ABCDEF") << "0"
                            << "";
        QTest::newRow("00") << QByteArray("000080ABCDEF") << "0"
                            << "";
        QTest::newRow("20") << QByteArray("200080ABCDEF") << "0"
                            << "";
    }
    void keyRecordFlags()
    {
        QFETCH(QByteArray, record);
        QFETCH(QString, state);
        QFETCH(QString, stored);
        FakeRemote link;
        pokeRecord(link, 4, record.constData());
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);
        QCOMPARE(outcome.tables.keyStatusList.at(4), QStringLiteral("04|") + state);
        QCOMPARE(line(describeTables(outcome.tables), "StoredCodeIds"), stored);
    }

    void translateAddress_data()
    {
        QTest::addColumn<quint32>("address");
        QTest::addColumn<quint32>("translated");
        // At or above addressOffset the offset is subtracted, 0150 − 0100 = 0050; below it
        // descriptorAddress is added, 00F0 + 0200 = 02F0.
        QTest::newRow("above the offset") << 0x0150u << 0x0050u;
        QTest::newRow("at the offset") << 0x0100u << 0x0000u;
        QTest::newRow("below the offset") << 0x00F0u << 0x02F0u;
    }
    void translateAddress()
    {
        QFETCH(quint32, address);
        QFETCH(quint32, translated);
        DeviceMap map;
        map.addressOffset = 0x0100;
        map.descriptorAddress = 0x0200;
        QCOMPARE(devicemap::TranslateAddress(map, address), translated);
    }

    void hexToBits_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<QByteArray>("bits"); // "-": not hex
        // Each hex digit becomes four bits, most significant first, in either case; any other
        // character, a NUL byte too, gives no value, shown here as "-".
        QTest::newRow("0F") << QByteArray("0F") << QByteArray("00001111");
        QTest::newRow("a5") << QByteArray("a5") << QByteArray("10100101");
        QTest::newRow("empty") << QByteArray("") << QByteArray("");
        QTest::newRow("not hex") << QByteArray("0G") << QByteArray("-");
        QTest::newRow("zero byte") << QByteArray("0\0", 2) << QByteArray("-");
    }
    void hexToBits()
    {
        QFETCH(QByteArray, digits);
        QFETCH(QByteArray, bits);
        QCOMPARE(devicemap::HexToBits(digits).value_or("-"), bits);
    }

    void markBlocksUsed_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("map");
        // Sets count blocks from offset to '1', clipped at the map's end, keeping the bit already
        // set at 11; an offset past the end changes nothing.
        QTest::newRow("inside") << 2 << 3 << QByteArray("0011100000010000");
        QTest::newRow("none") << 4 << 0 << QByteArray("0000000000010000");
        QTest::newRow("up to the end") << 14 << 2 << QByteArray("0000000000010011");
        QTest::newRow("past the end") << 14 << 9 << QByteArray("0000000000010011");
        QTest::newRow("beyond") << 40 << 3 << QByteArray("0000000000010000");
    }
    void markBlocksUsed()
    {
        QFETCH(int, offset);
        QFETCH(int, count);
        QFETCH(QByteArray, map);
        QByteArray bits("0000000000010000");
        devicemap::MarkBlocksUsed(bits, offset, count);
        QCOMPARE(bits, map);
    }

    // 77 records, 1000 blocks and 50 slots: the reads are sized from them.
    void readSizesFollowTheMap()
    {
        FakeRemote link;
        // 77 records of 22 bytes are 1694 bytes, logged as 212 blocks in a 3404-digit buffer; 1000
        // blocks need 125 bitmap bytes plus 50 six-byte slots, 425 bytes in 54 blocks.
        link.pokeWord(kDescriptorAddress + kDescKeyRecordCount, 77);
        link.poke(kDescriptorAddress + kDescDirectorySlotCount, "32");
        link.pokeWord(kDescriptorAddress + kDescCustomBlockCount, 1000);
        // The key code list starts with its count, 4D = 77, so offset 71 holds index 70's code,
        // the first past the factory 70; 8C is index 76's.
        link.poke(kKeyCodeListAddress, "4D");
        link.poke(kKeyCodeListAddress + 71, "868788898A8B8C");
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, Result::Complete);
        QVERIFY(link.log().contains("readdatav20 3404 212 11 00 08"));
        QVERIFY(link.log().contains("readdatav20 2048 54 1C 00 08"));
        QCOMPARE(outcome.tables.keyStatusList.size(), 77);
        QCOMPARE(outcome.tables.keyStatusList.last(), QStringLiteral("8C|0"));
        QCOMPARE(outcome.tables.allocationMap.size(), 1000);
    }

    // Every in-use slot marks its blocks and is kept; free slots are skipped
    // whatever they hold; blocks past the bitmap are never marked.
    void directorySlots()
    {
        FakeRemote link;
        const quint32 slotArea = kAllocationAddress + kBitmapBytes;
        link.poke(kAllocationAddress, "80"); // block 0, from the bitmap
        // A slot is a three-byte id, then first block (byte 4 & 7F) × 256 + byte 3, in use when
        // byte 4 has bit 80, and the count in byte 5: here block 0110 = 272 for 3, so 272 to 274.
        link.poke(slotArea, "ABCDEF108103");
        // Byte 4 is 7F, without bit 80, so this slot is free: it marks nothing and is not kept.
        link.poke(slotArea + 6, "2200007F7F05");
        // In use from block 7FFF = 32767, past the 4096-bit map, so it is kept in the directory
        // but marks nothing.
        link.poke(slotArea + 12, "220001FFFF05");
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, Result::Complete);
        QByteArray expected(4096, '0');
        expected[0] = expected[272] = expected[273] = expected[274] = '1';
        QCOMPARE(outcome.tables.allocationMap, expected);
        QCOMPARE(outcome.tables.customDirectory, QByteArray("ABCDEF108103220001FFFF05"));
    }

    void knownCodeCount_data()
    {
        QTest::addColumn<quint32>("count");
        QTest::addColumn<int>("ids");
        QTest::newRow("none") << 0u << 0;
        QTest::newRow("159") << 159u << 159;
        QTest::newRow("more than were read") << 400u << 159;
    }
    void knownCodeCount()
    {
        QFETCH(quint32, count);
        QFETCH(int, ids);
        FakeRemote link;
        link.pokeWord(kKnownCodesAddress, count);
        // Entries are six bytes after the two-byte count, each id its first three; only 159 are
        // taken, so a count of 400 still yields 159, entry 158's id last.
        link.poke(kKnownCodesAddress + 2 + 158 * 6, "7E0001");
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);
        QCOMPARE(outcome.result, Result::Complete);
        QCOMPARE(outcome.tables.knownCodeIds.size(), ids);
        if (ids == 159)
            QCOMPARE(outcome.tables.knownCodeIds.last(), QByteArray("7E0001"));
    }

    // Record i goes with key code i; a key without a record gets no entry,
    // and records past the key codes still count for stored codes.
    void recordCountUnequalToKeyCodes_data()
    {
        QTest::addColumn<quint32>("records");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("stored");
        // With 60 records only 60 keys get entries and record 72 is never read; with 75, only 70
        // key codes exist, so entries stop at 70 while record 72 still lists 22F00D.
        QTest::newRow("fewer records") << 60u << 60 << "";
        QTest::newRow("more records") << 75u << 70 << "22F00D";
    }
    void recordCountUnequalToKeyCodes()
    {
        QFETCH(quint32, records);
        QFETCH(int, entries);
        QFETCH(QString, stored);
        FakeRemote link;
        link.pokeWord(kDescriptorAddress + kDescKeyRecordCount, records);
        pokeRecord(link, 72, "C0008022F00D");
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);
        QCOMPARE(outcome.result, Result::Complete);
        QCOMPARE(outcome.tables.keyStatusList.size(), entries);
        QCOMPARE(outcome.tables.keyStatusList.last().size(), 4);
        QCOMPARE(line(describeTables(outcome.tables), "StoredCodeIds"), stored);
    }

    // 255 slots and 16000 blocks need 3530 bytes: read whole, in a larger buffer.
    void allocationAreaBeyondItsBuffer()
    {
        FakeRemote link;
        link.poke(kDescriptorAddress + kDescDirectorySlotCount, "FF");
        link.pokeWord(kDescriptorAddress + kDescCustomBlockCount, 16000);
        // Slot 254 sits after the 2000 bitmap bytes; its first block is (BE & 7F) × 256 + 7F =
        // 15999, the map's last.
        link.poke(kAllocationAddress + 2000 + 254 * 6, "22AAAA7FBE01"); // block 15999
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, Result::Complete);
        // 2000 bitmap bytes plus 255 × 6 slot bytes are logged as 442 blocks in a 7072-digit
        // buffer rather than the usual 2048.
        QVERIFY(link.log().contains("readdatav20 7072 442 1C 00 08"));
        QCOMPARE(outcome.tables.allocationMap.size(), 16000);
        QCOMPARE(outcome.tables.allocationMap.indexOf('1'), 15999);
        QCOMPARE(outcome.tables.customDirectory, QByteArray("22AAAA7FBE01"));
    }

    // A translated address above FFFF is never read; the reads stop there.
    void addressBeyondFFFF()
    {
        FakeRemote link;
        const QByteArray image = link.core.memory();
        // With descriptor F000 and offset FFFF, every stored address below FFFF gains F000, so the
        // key table lands on its copy at F100 while the address reported as 11000 crosses FFFF.
        link.core.poke(0xF000, QByteArrayView(image).sliced(kDescriptorAddress, 0x70));
        link.core.poke(0xF100, QByteArrayView(image).sliced(kKeyTableAddress, kKeyCount * kKeyRecordSize));
        link.pokeWord(kHeaderAddress + kHeaderDescriptorOffset, 0xF000);
        link.pokeWord(kHeaderAddress + kHeaderAddressOffsetOffset, 0xFFFF);
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);

        QCOMPARE(outcome.result, Result::Stopped);
        QCOMPARE(prompts.shown,
                 QStringList{"errorReport: The memory map of the URC is invalid: address 11000 lies "
                             "beyond FFFF."});
        QCOMPARE(outcome.tables.deviceMap.keyTableAddress, 0xF100u);
        QCOMPARE(outcome.tables.keyStatusList.join(u' '), factoryKeys());
        // The key table is the last read logged: the invalid address stops the reads before the
        // allocation area.
        QCOMPARE(link.log().last(), QStringLiteral("readdatav20 3096 193 F1 00 08"));
    }

    // The remote's own dump and the handshake read the same image alike.
    void agreesWithTheRemotesDump()
    {
        FakeRemote link;
        const quint32 slotArea = kAllocationAddress + kBitmapBytes;
        // Records 5 and 69 are learned with 2200AA stored, 6 is learned with nothing stored, and 9
        // is assigned with 220BBB stored.
        pokeRecord(link, 5, "C000802200AA");
        pokeRecord(link, 6, "C00000030000");
        pokeRecord(link, 9, "800080220BBB");
        pokeRecord(link, 69, "C000802200AA");
        link.poke(kAllocationAddress, "F8");
        // Value 01 sets byte 10's last bit, block 10 × 8 + 7 = 87.
        link.poke(kAllocationAddress + 10, "01");
        // Slot 2 starts at block 0 for 3 blocks, and slot 5 at block 3 for 2.
        link.poke(slotArea + 12, "2200AA008003");
        link.poke(slotArea + 30, "220BBB038002");
        link.poke(slotArea + 36, "33333350000F"); // not in use
        // Slot 7 starts at block 4F = 79 for 1 block, a block the bitmap leaves clear.
        link.poke(slotArea + 42, "220CCC4F8001");
        ScriptedPrompts prompts{false};
        const HandshakeOutcome outcome = runHandshake(link, prompts);
        QCOMPARE(outcome.result, Result::Complete);

        const QString dump = link.core.dumpText();
        const QString mine = describeTables(outcome.tables);
        for (const char *field : {"DescriptorAddress", "AddressOffset", "MemorySelector", "KeyRecordCount",
                                  "DirectorySlotCount", "CustomBlockCount", "KeyTableAddress", "KnownCodesAddress",
                                  "AllocationMapAddress", "CustomAreaAddress", "KeyCodeCount"})
            QCOMPARE(line(mine, field), line(dump, field));
        QCOMPARE(line(dump, "identity"), QString::fromLatin1(outcome.tables.deviceIdentity));

        QStringList keys;
        QStringList stored;
        QStringList directory;
        // The capture after four digits is the record's third byte; with a nonzero state, its bit
        // 80 means the six-digit code is stored.
        const QRegularExpression keyLine("^key \\d+ (\\w\\w) (\\d) \\w\\w\\w\\w(\\w\\w) (\\w{6})$");
        const QRegularExpression slotLine("^slot \\d+ (\\w{6}) first (\\d+) blocks (\\d+)$");
        for (const QString &l : dump.split(u'\n')) {
            if (const auto m = keyLine.match(l); m.hasMatch()) {
                keys << m.captured(1) + u'|' + m.captured(2);
                if (m.captured(2) != u"0" && (m.captured(3).toUInt(nullptr, 16) & 0x80))
                    stored << m.captured(4);
            } else if (const auto s = slotLine.match(l); s.hasMatch()) {
                directory << QStringLiteral("%1 %2 %3").arg(s.captured(1), s.captured(2), s.captured(3));
            }
        }
        QCOMPARE(outcome.tables.keyStatusList.join(u' '), keys.join(u' '));
        QCOMPARE(line(mine, "StoredCodeIds"), stored.join(u' '));
        QStringList mineDirectory;
        const QByteArray &dir = outcome.tables.customDirectory;
        // Each directory entry is 12 digits, rebuilt as id, first block and count in the dump's
        // form.
        for (qsizetype e = 0; e < dir.size(); e += 12) {
            const QByteArrayView entry = QByteArrayView(dir).sliced(e, 12);
            mineDirectory << QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromLatin1(entry.first(6)))
                                 .arg((*hextext::byteAt(entry, 4) & 0x7F) * 256 + *hextext::byteAt(entry, 3))
                                 .arg(*hextext::byteAt(entry, 5));
        }
        QCOMPARE(mineDirectory, directory);

        // The bitmap marks 0-4 and 87; the slots cover 0-2, 3-4 and 79.
        QStringList ranges;
        const QByteArray &map = outcome.tables.allocationMap;
        // Collapses runs of '1' into "a-b" ranges and lone blocks into one number.
        for (qsizetype b = 0; b < map.size(); ++b) {
            if (map[b] != '1')
                continue;
            qsizetype end = b;
            while (end + 1 < map.size() && map[end + 1] == '1')
                ++end;
            ranges << (end == b ? QString::number(b) : QStringLiteral("%1-%2").arg(b).arg(end));
            b = end;
        }
        QCOMPARE(ranges.join(u' '), QStringLiteral("0-4 79 87"));
        // The dump counts the bitmap alone, 6 blocks without 79, whereas the handshake's map also
        // holds blocks marked by slots.
        QCOMPARE(line(dump, "allocation"), QStringLiteral("6 of 4096 blocks used: 0-4 87"));
    }
};

QTEST_APPLESS_MAIN(TestHandshake)
#include "tst_handshake.moc"
