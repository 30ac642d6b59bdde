/*
 * Exercises VirtualRemote, a simulated remote driven through the same calls the handshake makes.
 * Those calls are hex-text block reads and writes addressed by high and low byte strings, info and
 * version reads, and signal capture. Each test builds its own VirtualRemote, so memory, plugging
 * and capture state start from the factory state. whyRefused is static and is read right after the
 * failing call. The read and write helpers turn a numeric address into the two byte strings. Image
 * tests pair the core with a file in a temporary folder and check that memory and file agree after
 * every accepted or refused change.
 */
#include "capturesynth.h"
#include "factorylayout.h"
#include "smallmount.h"
#include "virtualremote.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace factorylayout;

namespace {

// Reads count blocks at address as hex text. The address becomes four uppercase hex digits split
// into high and low byte, so 0x116E gives "11" and "6E". The buffer is exactly count * 16, so the
// data fills it with no zero padding. A refused read yields an empty array.
QByteArray read(VirtualRemote &core, quint32 address, int count)
{
    const QByteArray a = QByteArray::number(address, 16).toUpper().rightJustified(4, '0');
    const auto reply = core.readdatav20(count * 16, count, a.left(2), a.mid(2), "08");
    return reply ? *reply : QByteArray();
}

// Writes hex text at address, split the same way as in read. The default selector 5A is the
// MemorySelector the factory dump reports; tests pass another selector to see the write refused.
bool write(VirtualRemote &core, quint32 address, QByteArrayView data, QByteArrayView selector = "5A")
{
    const QByteArray a = QByteArray::number(address, 16).toUpper().rightJustified(4, '0');
    return core.writedatav20(selector, a.left(2), a.mid(2), data);
}

// Whole content of a file, or an empty array when it cannot be opened, so a missing file never
// compares equal to a full memory.
QByteArray fileContent(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A writer that fails as a full disk does.
bool diskFull(const QString &, const QByteArray &, QString *error)
{
    *error = QStringLiteral("cannot write the new file: No space left on device");
    // The false return makes the save fail; unkeptChangeRefused expects whyRefused to end with the
    // image's file name followed by this text.
    return false;
}

} // namespace

// Each slot is one test; slots with a _data partner run once per row and take that row's columns
// with QFETCH.
class TestVirtualRemote : public QObject
{
    Q_OBJECT

private slots:
    // Checks the factory memory through two views. dumpText must start with the fixed header and
    // the identity in uppercase hex, then list one key line per key, no used allocation blocks and
    // no slot lines. RBasicInfo must carry the same identity, with the firmware and model digits
    // at fixed offsets.
    void factoryMap()
    {
        VirtualRemote core;
        const QString dump = core.dumpText();
        const QString head = QStringLiteral("identity %1\n"
                                            "firmware 01 02 model 1004\n"
                                            "DescriptorAddress 1000\n"
                                            "AddressOffset 0400\n"
                                            "MemorySelector 5A\n"
                                            "KeyRecordCount 70\n"
                                            "DirectorySlotCount 80\n"
                                            "CustomBlockCount 4096\n"
                                            "KeyTableAddress 1100\n"
                                            "KnownCodesAddress 1800\n"
                                            "AllocationMapAddress 1C00\n"
                                            "CustomAreaAddress 2000\n"
                                            "KeyCodeCount 70\n")
                                 .arg(QLatin1String(core.identity().toHex().toUpper()));
        // Only the header's length is compared here, so the key lines after it are checked on
        // their own.
        QCOMPARE(dump.left(head.size()), head);

        const QStringList keys = dump.split('\n').filter(QRegularExpression("^key "));
        QCOMPARE(keys.size(), kKeyCount);
        QCOMPARE(keys.first(), QStringLiteral("key 0 00 1 800000 010000"));
        // Keys 7 and 8 are neighbouring records whose codes jump from 07 to 10, so a code cannot
        // be computed from the record's index.
        QCOMPARE(keys[7], QStringLiteral("key 7 07 0 000000 000000"));
        QCOMPARE(keys[8], QStringLiteral("key 8 10 0 000000 000000"));
        QCOMPARE(keys.last(), QStringLiteral("key 69 85 0 000000 000000"));
        QVERIFY(dump.contains("\nallocation 0 of 4096 blocks used\n"));
        QVERIFY(!dump.contains("\nslot "));

        // The information block as the handshake checks it.
        const QByteArray info = *core.RBasicInfo(1024);
        QCOMPARE(info.size(), 1024);
        // The first 30 characters are the identity as uppercase hex, the same form the dump's
        // identity line uses.
        QCOMPARE(info.left(30), core.identity().toHex().toUpper());
        QCOMPARE(info.mid(64, 4), QByteArray("0102"));
        QCOMPARE(info.mid(70, 4), QByteArray("1004"));
        QVERIFY(core.ReadVersion(250)->startsWith("1020"));
    }

    // The handshake's reads, with its block counts and buffers, all succeed.
    void handshakeReadsFit_data()
    {
        // Each row is one handshake read: the start address as high and low byte strings, the
        // blocks asked for, and the caller's buffer size.
        QTest::addColumn<QByteArray>("high");
        QTest::addColumn<QByteArray>("low");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("buffer");
        QTest::newRow("information block") << QByteArray("B0") << QByteArray("00") << 6 << 1024;
        QTest::newRow("header") << QByteArray("B0") << QByteArray("3C") << 2 << 512;
        QTest::newRow("descriptor") << QByteArray("10") << QByteArray("00") << 5 << 1024;
        QTest::newRow("key code list") << QByteArray("10") << QByteArray("20") << 50 << 1024;
        // Key table: 44 * 70 / 16 + 1 = 192 + 1 = 193 blocks, whose 3088 characters fit the
        // 3096-byte buffer with room left over.
        QTest::newRow("key table") << QByteArray("11") << QByteArray("00") << (44 * 70 / 16 + 1) << (44 * 70 + 16);
        // Allocation area: (6 * 80 + 512) / 8 + 1 = 124 + 1 = 125 blocks, giving 2000 characters
        // in a 2048-byte buffer.
        QTest::newRow("allocation area") << QByteArray("1C") << QByteArray("00") << ((6 * 80 + 512) / 8 + 1) << 2048;
        QTest::newRow("known codes") << QByteArray("18") << QByteArray("00") << 120 << 2048;
    }

    // A reply always has the buffer's full size. The data is count * 16 characters and the first
    // zero byte sits right after it, or there is none when the data fills the buffer. For the
    // header row, 2 blocks give 32 characters and a zero at index 32 of 512.
    void handshakeReadsFit()
    {
        QFETCH(QByteArray, high);
        QFETCH(QByteArray, low);
        QFETCH(int, count);
        QFETCH(int, buffer);
        VirtualRemote core;
        const auto reply = core.readdatav20(buffer, count, high, low, "08");
        QVERIFY(reply);
        QCOMPARE(reply->size(), buffer);
        QCOMPARE(reply->indexOf('\0'), qsizetype(count * 16 < buffer ? count * 16 : -1));
    }

    // Each row breaks one rule and keeps the other inputs valid. Two blocks from FFF8 would need
    // bytes up to 0x10007, and two blocks need 32 characters, one more than a 31-byte buffer
    // holds.
    void readRefused_data()
    {
        QTest::addColumn<int>("buffer");
        QTest::addColumn<int>("count");
        QTest::addColumn<QByteArray>("high");
        QTest::addColumn<QByteArray>("low");
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("past FFFF") << 64 << 2 << QByteArray("FF") << QByteArray("F8") << QByteArray("08");
        QTest::newRow("buffer too small") << 31 << 2 << QByteArray("10") << QByteArray("00") << QByteArray("08");
        QTest::newRow("no blocks") << 64 << 0 << QByteArray("10") << QByteArray("00") << QByteArray("08");
        QTest::newRow("not hex") << 64 << 1 << QByteArray("1G") << QByteArray("00") << QByteArray("08");
        QTest::newRow("three digits") << 64 << 1 << QByteArray("100") << QByteArray("00") << QByteArray("08");
        QTest::newRow("other mode") << 64 << 1 << QByteArray("10") << QByteArray("00") << QByteArray("10");
    }

    // A refusal is an empty optional; nothing else about the reply is checked.
    void readRefused()
    {
        QFETCH(int, buffer);
        QFETCH(int, count);
        QFETCH(QByteArray, high);
        QFETCH(QByteArray, low);
        QFETCH(QByteArray, mode);
        VirtualRemote core;
        QVERIFY(!core.readdatav20(buffer, count, high, low, mode));
    }

    // One block from FFF8 ends exactly at FFFF, the boundary the past-FFFF read row crosses by
    // asking for one more block.
    void lastBlockReadable()
    {
        VirtualRemote core;
        core.poke(0xFFF8, QByteArray::fromHex("0102030405060708"));
        QCOMPARE(read(core, 0xFFF8, 1), QByteArray("0102030405060708"));
    }

    // Each row breaks one rule of a write. A 2-byte write at FFFF would reach 0x10000, and a
    // one-digit high byte is not a two-digit address part.
    void writeRefusedLeavesMemory_data()
    {
        QTest::addColumn<QByteArray>("selector");
        QTest::addColumn<QByteArray>("high");
        QTest::addColumn<QByteArray>("low");
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("other selector") << QByteArray("5B") << QByteArray("11") << QByteArray("00") << QByteArray("C0");
        QTest::newRow("odd length") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray("C00");
        QTest::newRow("not hex") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray("C0ZZ");
        QTest::newRow("empty") << QByteArray("5A") << QByteArray("11") << QByteArray("00") << QByteArray();
        QTest::newRow("past FFFF") << QByteArray("5A") << QByteArray("FF") << QByteArray("FF") << QByteArray("0102");
        QTest::newRow("bad address") << QByteArray("5A") << QByteArray("1") << QByteArray("00") << QByteArray("01");
    }

    // The whole memory is compared, so a refused write must not apply even a valid start of its
    // data.
    void writeRefusedLeavesMemory()
    {
        QFETCH(QByteArray, selector);
        QFETCH(QByteArray, high);
        QFETCH(QByteArray, low);
        QFETCH(QByteArray, data);
        VirtualRemote core;
        const QByteArray before = core.memory();
        QVERIFY(!core.writedatav20(selector, high, low, data));
        QVERIFY(core.memory() == before);
    }

    // Lowercase hex is accepted and reads back uppercase. The write at 0x1100 + 22 * 5 changes the
    // dump's key 5 line, so key records lie 22 bytes apart from 0x1100.
    void writeThenRead()
    {
        VirtualRemote core;
        QVERIFY(write(core, 0x1100 + 22 * 5, "c000808a1b2c0102"));
        QCOMPARE(read(core, 0x1100 + 22 * 5, 1), QByteArray("C000808A1B2C0102"));
        QVERIFY(core.dumpText().contains("\nkey 5 05 2 C00080 8A1B2C\n"));
        // A single byte at FFFF is the last write that fits, unlike the 2-byte row refused above.
        QVERIFY(write(core, 0xFFFF, "AB"));
        QCOMPARE(quint8(core.memory().at(0xFFFF)), quint8(0xAB));
    }

    // While unplugged, every device call fails, including link_state; plug makes RBasicInfo answer
    // again.
    void unpluggedFailsEverything()
    {
        VirtualRemote core;
        core.unplug();
        QVERIFY(!core.link_state());
        QVERIFY(!core.ReadVersion(250));
        QVERIFY(!core.readdatav20(16, 1, "B0", "00", "08"));
        QVERIFY(!write(core, 0x1100, "00"));
        QVERIFY(!core.RBasicInfo(1024));
        QVERIFY(!core.SetCodeCarrierWave());
        QVERIFY(!core.RCollectCodeInfo(10240));
        core.plug();
        QVERIFY(core.link_state());
        QVERIFY(core.RBasicInfo(1024));
    }

    // Capture must be armed and is delivered once. sendSignal is refused until SetCodeCarrierWave,
    // the signal is taken exactly once, and the first collect with a large enough buffer hands it
    // out. The 9 given to the core is also passed to renderCapture, so the expected bytes are
    // built the same way.
    void captureDeliveredOnce()
    {
        VirtualRemote core(9);
        const std::vector<int> signal{9000, 4500, 560, 560, 560};
        QVERIFY(!core.sendSignal(38000, signal)); // not waiting yet
        QVERIFY(core.SetCodeCarrierWave());
        QVERIFY(core.waitingForSignal());
        QVERIFY(!core.RCollectCodeInfo(10240));
        QVERIFY(core.sendSignal(38000, signal));
        QVERIFY(!core.waitingForSignal());
        QVERIFY(!core.sendSignal(38000, signal)); // taken already

        QVERIFY(!core.RCollectCodeInfo(10239)); // too small: kept for the next call
        const auto capture = core.RCollectCodeInfo(10300);
        QVERIFY(capture);
        // A 10300-byte buffer gets the 10240 rendered bytes followed by 60 zero bytes.
        QCOMPARE(capture->left(10240), renderCapture(38000, signal, 9));
        QCOMPARE(capture->mid(10240), QByteArray(60, '\0'));
        // Once delivered, the capture is gone, so the next collect fails.
        QVERIFY(!core.RCollectCodeInfo(10240));
    }

    // The collector thread tries up to 2000 collects while the main thread sends. capture is read
    // only after join, so the two threads never touch it at the same time.
    void collectWakesOnSignal()
    {
        VirtualRemote core;
        QVERIFY(core.SetCodeCarrierWave());
        std::optional<QByteArray> capture;
        std::thread collector([&] {
            for (int i = 0; i < 2000 && !capture; ++i)
                capture = core.RCollectCodeInfo(10240);
        });
        QVERIFY(core.sendSignal(36000, {900, 450, 900}));
        collector.join();
        QVERIFY(capture);
        QCOMPARE(capture->size(), 10240);
    }

    // A capture that was sent but not yet collected does not survive unplug and plug, and the
    // armed wait ends with it.
    void unplugDropsCapture()
    {
        VirtualRemote core;
        QVERIFY(core.SetCodeCarrierWave());
        QVERIFY(core.sendSignal(38000, {900, 450, 900}));
        core.unplug();
        core.plug();
        QVERIFY(!core.RCollectCodeInfo(10240));
        QVERIFY(!core.waitingForSignal());
    }

    // swap moves the link to a second remote with its own identity and memory. The desk remote's
    // write at 0x1100 is neither seen there nor lost, and the second remote's own write is not
    // seen after swapBack.
    void swapKeepsMemoriesApart()
    {
        VirtualRemote core;
        const QByteArray desk = core.identity();
        QVERIFY(write(core, 0x1100, "C00000"));
        core.swap();
        // Off the link for a moment, like a remote being swapped by hand.
        QVERIFY(!core.plugged());
        QVERIFY(!core.RBasicInfo(1024));
        // QTRY_VERIFY keeps the event loop running while it polls, up to its default timeout,
        // because the remote comes back only after a delay.
        QTRY_VERIFY(core.plugged());
        QVERIFY(core.identity() != desk);
        QCOMPARE(core.RBasicInfo(1024)->left(30), core.identity().toHex().toUpper());
        // The other remote still holds its factory 800000 at the first key record.
        QCOMPARE(read(core, 0x1100, 1).left(6), QByteArray("800000"));
        QVERIFY(write(core, 0x1100, "00"));
        core.swapBack();
        QVERIFY(!core.plugged());
        QTRY_VERIFY(core.plugged());
        QCOMPARE(core.identity(), desk);
        QCOMPARE(read(core, 0x1100, 1).left(6), QByteArray("C00000"));
    }

    void resetRestoresFactory()
    {
        VirtualRemote core;
        const QByteArray factory = core.memory();
        // Changes the custom area at 0x2000 so reset has something to undo.
        QVERIFY(write(core, 0x2000, "0102030405060708"));
        core.reset();
        QVERIFY(core.memory() == factory);
    }

    // The first core works inside a block scope, so it is destroyed before a second core opens the
    // same file and reads back the key 9 record. openImage creates the missing sub folder and a
    // file of exactly kMemorySize bytes, which neither group nor others may read.
    void imageKeptAcrossRestart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("sub/remote.img");
        {
            VirtualRemote core;
            QString error;
            QVERIFY2(core.openImage(path, &error), qPrintable(error));
            QCOMPARE(QFile(path).size(), qint64(kMemorySize));
            QVERIFY(write(core, 0x1100 + 22 * 9, "C000808A1B2C"));
        }
        VirtualRemote again;
        QVERIFY(again.openImage(path));
        QCOMPARE(read(again, 0x1100 + 22 * 9, 1).left(12), QByteArray("C000808A1B2C"));
        QCOMPARE(QFile(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());
    }

    // A change of the desk remote is acknowledged only once the image keeps
    // it; one the image cannot keep is refused with the reason and changes
    // neither the memory nor the file. The other remote keeps nothing.
    void unkeptChangeRefused_data()
    {
        // Rows cross the change, a write or a reset, with the reason it cannot be kept: a writer
        // that reports a full disk, or setReadOnly.
        QTest::addColumn<bool>("reset");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("write, disk full") << false << false << QByteArray("the memory image cannot be saved: ");
        QTest::newRow("reset, disk full") << true << false << QByteArray("the memory image cannot be saved: ");
        QTest::newRow("write, read-only") << false << true << QByteArray("the remote's memory is read-only");
        QTest::newRow("reset, read-only") << true << true << QByteArray("the remote's memory is read-only");
    }

    void unkeptChangeRefused()
    {
        QFETCH(bool, reset);
        QFETCH(bool, readOnly);
        QFETCH(QByteArray, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath("remote.img");
        VirtualRemote core;
        QVERIFY(core.openImage(path));
        // A first write is accepted and saved, so the state the refused change must leave differs
        // from factory.
        QVERIFY(write(core, 0x2000, "0102030405060708"));
        const QByteArray before = core.memory();
        QCOMPARE(fileContent(path), before);

        if (readOnly)
            core.setReadOnly(true);
        else
            core.setImageWriter(diskFull);
        // Both kinds of refusal must leave memory and file at the saved state. Only the disk-full
        // rows add the writer's text after the image's file name.
        QVERIFY(reset ? !core.reset() : !write(core, 0x2000, "A1A2A3A4A5A6A7A8"));
        QVERIFY2(VirtualRemote::whyRefused().startsWith(reason), VirtualRemote::whyRefused().constData());
        if (!readOnly)
            QVERIFY(
                VirtualRemote::whyRefused().endsWith("remote.img: cannot write the new file: No space left on device"));
        QVERIFY(core.memory() == before);
        QCOMPARE(fileContent(path), before);

        core.swap(); // lives in memory only
        // After swap the other remote saves no image, so the same change succeeds despite the
        // failing writer. The read-only rows do not retry it.
        QTRY_VERIFY(core.plugged());
        if (!readOnly)
            QVERIFY(reset ? core.reset() : write(core, 0x2000, "A1A2A3A4A5A6A7A8"));
    }

    // Nobody sees a change before the image holds it.
    void changeSavedBeforeItShows()
    {
        // The replacement writer records the memory the core shows during the save and the image
        // it is asked to save. Memory must still be the old state then, and the image must equal
        // the memory once the write is accepted.
        QTemporaryDir dir;
        VirtualRemote core;
        QVERIFY(core.openImage(dir.filePath("remote.img")));
        const QByteArray before = core.memory();
        QByteArray seenWhileSaving;
        QByteArray saved;
        core.setImageWriter([&](const QString &, const QByteArray &image, QString *) {
            seenWhileSaving = core.memory();
            saved = image;
            return true;
        });
        QVERIFY(write(core, 0x2000, "0102030405060708"));
        QVERIFY(seenWhileSaving == before);
        QVERIFY(saved == core.memory());
        QCOMPARE(read(core, 0x2000, 1), QByteArray("0102030405060708"));
    }

    // Every refusal says why, in one line.
    void refusalsGiveReasons_data()
    {
        // Each row names a call to make and the start of the reason expected after it.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("reason");
        QTest::newRow("read, bad address") << "read 0x" << QByteArray("the address is not");
        QTest::newRow("read, bad mode") << "read mode" << QByteArray("the mode is not 08");
        QTest::newRow("read, small buffer") << "read small" << QByteArray("a buffer of 8 bytes cannot hold");
        QTest::newRow("read, past the end") << "read end" << QByteArray("the blocks run past the end");
        QTest::newRow("write, bad selector") << "write selector" << QByteArray("the memory selector is not the one");
        QTest::newRow("write, odd hex") << "write odd" << QByteArray("the data is not hex bytes");
        QTest::newRow("write, unplugged") << "write unplugged" << QByteArray("the remote is unplugged");
        QTest::newRow("version, unplugged") << "version unplugged" << QByteArray("the remote is unplugged");
        QTest::newRow("collect, nothing") << "collect" << QByteArray("no signal has been captured yet");
    }

    void refusalsGiveReasons()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, reason);
        VirtualRemote core;
        if (call.endsWith("unplugged"))
            core.unplug();
        // ok starts true, so a call name with no matching branch fails the test instead of passing
        // it.
        bool ok = true;
        if (call == "read 0x")
            ok = bool(core.readdatav20(64, 1, "0x", "00", "08"));
        else if (call == "read mode")
            ok = bool(core.readdatav20(64, 1, "10", "00", "09"));
        else if (call == "read small")
            ok = bool(core.readdatav20(8, 1, "10", "00", "08"));
        else if (call == "read end")
            ok = bool(core.readdatav20(64, 2, "FF", "F8", "08"));
        else if (call == "write selector")
            ok = write(core, 0x2000, "00", "5B");
        else if (call == "write odd")
            ok = write(core, 0x2000, "123");
        else if (call == "write unplugged")
            ok = write(core, 0x2000, "00");
        else if (call == "version unplugged")
            ok = bool(core.ReadVersion(64));
        else if (call == "collect")
            ok = bool(core.collectNow(10240));
        QVERIFY(!ok);
        QVERIFY2(VirtualRemote::whyRefused().startsWith(reason), VirtualRemote::whyRefused().constData());
        // A newline in the reason would break the one-line form callers print.
        QVERIFY(!VirtualRemote::whyRefused().contains('\n'));
    }

    // The same on real file systems: a folder that is full, and one that is
    // read-only, which start-up already refuses.
    void fullAndReadOnlyFolders()
    {
        // The folder becomes a small tmpfs through smallmount. Where mounting is not possible, the
        // test is skipped with the reason mountTmpfs returns.
        QTemporaryDir dir;
        const QString mounted = dir.filePath("small");
        QVERIFY(QDir().mkpath(mounted));
        // Room for one image and a little: the next one does not fit.
        const QString why = smallmount::mountTmpfs(mounted, 96);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The scope guard unmounts on every exit, including the early returns of failed checks.
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        const QString path = mounted + "/remote.img";
        {
            VirtualRemote core;
            QString error;
            QVERIFY2(core.openImage(path, &error), qPrintable(error));
            const QByteArray before = core.memory();
            // The new image does not fit on the full mount, so the write is refused with the
            // system's message and neither the memory nor the old file changes.
            QVERIFY(!write(core, 0x1100 + 22 * 9, "C000808A1B2C"));
            QVERIFY2(VirtualRemote::whyRefused().endsWith("No space left on device"),
                     VirtualRemote::whyRefused().constData());
            QVERIFY(core.memory() == before);
            QCOMPARE(fileContent(path), before);
            QCOMPARE(QDir(mounted).entryList(QDir::Files), QStringList{"remote.img"}); // no half-written file left
        }
        // Once the mount is read-only, opening the image fails with the file's name and the
        // system's reason; after setReadOnly(true) the same image opens.
        QVERIFY(smallmount::remountReadOnly(mounted).isEmpty());
        VirtualRemote core;
        QString error;
        QVERIFY(!core.openImage(path, &error));
        QVERIFY2(error.contains("remote.img") && error.endsWith("Read-only file system"), qPrintable(error));
        core.setReadOnly(true);
        QVERIFY2(core.openImage(path, &error), qPrintable(error));
    }

    void badImageRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each bad image starts from factory memory and breaks one thing; noKeys clears byte
        // 0x1000, the DescriptorAddress the dump reports.
        QByteArray noKeys = VirtualRemote().memory();
        noKeys[0x1000] = 0;
        QByteArray tableOutside = VirtualRemote().memory();
        tableOutside[0xB03C] = char(0xF0); // descriptor at FFF0... runs past the end
        tableOutside[0xB03D] = char(0xFF);
        QTest::newRow("empty") << QByteArray();
        // Any size other than kMemorySize is refused, whether 40000 bytes or one byte too many.
        QTest::newRow("short") << VirtualRemote().memory().left(40000);
        QTest::newRow("long") << VirtualRemote().memory() + "x";
        QTest::newRow("zeros") << QByteArray(kMemorySize, '\0');
        QTest::newRow("no key records") << noKeys;
        QTest::newRow("descriptor outside") << tableOutside;
    }

    // A refused image leaves the core as it was: no image path, factory memory, and the file's
    // content unchanged.
    void badImageRefused()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath("remote.img");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        VirtualRemote core;
        const QByteArray factory = core.memory();
        QString error;
        QVERIFY(!core.openImage(path, &error));
        QVERIFY(error.contains("remote.img"));
        QVERIFY(core.imagePath().isEmpty());
        QVERIFY(core.memory() == factory);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop the QTRY macros run while they
// poll.
QTEST_GUILESS_MAIN(TestVirtualRemote)
#include "tst_virtualremote.moc"
