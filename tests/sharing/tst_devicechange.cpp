// Every change of the remote's memory, one key or many, is one change on
// the device link from its first write to its last, so that other programs'
// reads (which wait for a change to end) never see it half-done.

#include "clearing.h"
#include "codestorage.h"
#include "codetransfer.h"
#include "devicemap.h"
#include "virtualremote.h"

#include <QTest>

namespace {

// The virtual remote, counting the changes begun on it and the writes that
// came outside any change.
class WatchedRemote : public DeviceLink
{
public:
    // The virtual remote the calls are passed on to; the test reads its memory tables from it
    // directly.
    VirtualRemote core;
    int changes = 0;
    int writes = 0;
    // Writes made while no change was open; a write counts here only when the depth is zero.
    int writesOutside = 0;

    bool link_state() override { return core.link_state(); }
    std::optional<QByteArray> ReadVersion(int bufferSize) override { return core.ReadVersion(bufferSize); }
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override
    {
        return core.readdatav20(bufferSize, count, high, low, mode);
    }
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low, QByteArrayView data) override
    {
        // Every write is counted and passed on; writesOutside grows by one when no change is open.
        ++writes;
        writesOutside += m_depth == 0;
        return core.writedatav20(selector, high, low, data);
    }
    std::optional<QByteArray> RBasicInfo(int bufferSize) override { return core.RBasicInfo(bufferSize); }
    bool SetCodeCarrierWave() override { return core.SetCodeCarrierWave(); }
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override { return core.RCollectCodeInfo(bufferSize); }
    // Only the outermost begin counts: depth 0 to 1 adds a change, 1 to 2 adds none, so changes
    // opened inside another count as one.
    void beginChange() override { changes += m_depth++ == 0; }
    // Ending a change lowers the depth; a write after the last end counts as outside.
    void endChange() override { --m_depth; }

private:
    // How many changes are open at once, begun but not yet ended.
    int m_depth = 0;
};

// A code whose data goes into the custom area: two blocks.
const QByteArray kStoredCode = "22ABCD::0102:03:::00112233445566778899AABBCCDDEEFF";

// Only the kind, the key index and the converted code are set; the other members are left empty.
codetransfer::KeyChange write(int index, const QByteArray &converted)
{
    return {codetransfer::KeyChange::Kind::Write, index, {}, {}, {}, *splitConvertedText(converted)};
}

codetransfer::KeyChange clear(int index)
{
    return {codetransfer::KeyChange::Kind::Clear, index, {}, {}, {}, {}};
}

} // namespace

class TestDeviceChange : public QObject
{
    Q_OBJECT

private slots:
    void oneChangeEach_data()
    {
        // One step per row, given as int and turned back into Step in the test; writes is how many
        // writes the step makes.
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("writes");
        QTest::newRow("learning a code stored in the custom area") << int(Learn) << 3;
        QTest::newRow("clearing every learned key") << int(ClearAll) << 3;
        QTest::newRow("a restore of four keys") << int(Restore) << 6;
    }

    void oneChangeEach()
    {
        QFETCH(int, step);
        QFETCH(int, writes);
        WatchedRemote link;
        // Tables are read from the virtual remote itself, not through the counting link, so
        // reading them counts nothing.
        DeviceTables tables = *devicemap::readTables(link.core);
        switch (Step(step)) {
        case Learn:
            QVERIFY(CodeStorage(link, tables).learnAt(5, *splitConvertedText(kStoredCode)).succeeded());
            break;
        case ClearAll: {
            CodeStorage storage(link, tables);
            // The three keys are learned first, each in a change of its own, before clearing is
            // counted.
            for (int index : {5, 6, 7})
                QVERIFY(storage.learnAt(index, *splitConvertedText("010000::04:08:::")).succeeded());
            // Only changes and writes are reset; writesOutside is not, so learning outside a
            // change would still fail the test.
            link.changes = link.writes = 0;
            QVERIFY(Clearing(link, tables).clearAllLearned().allSucceeded());
            break;
        }
        case Restore:
            QVERIFY(CodeStorage(link, tables).learnAt(9, *splitConvertedText("010000::04:08:::")).succeeded());
            // The key learned on 9 gives the restore something to clear; the counters then count
            // only the restore.
            link.changes = link.writes = 0;
            // Four changes in one apply: a stored code, two record codes and a clear, all within
            // one change.
            for (const codetransfer::ChangeResult &r : codetransfer::apply(
                     {write(5, kStoredCode), write(6, "010000::04:09:::"), clear(9), write(7, "010000::04:0A:::")},
                     link, tables))
                QVERIFY(r.ok);
            break;
        }
        QCOMPARE(link.writes, writes);
        // However many writes the step made, they all came inside one outermost change.
        QCOMPARE(link.changes, 1);
        QCOMPARE(link.writesOutside, 0);
    }

private:
    enum Step { Learn, ClearAll, Restore };
};

QTEST_GUILESS_MAIN(TestDeviceChange)
#include "tst_devicechange.moc"
