/*
 * Tests Clearing on a FakeRemote whose image threeLearned seeds with learned keys. clearKey and
 * clearAllLearned are checked for their result, message, the logged writes and the keys' states
 * afterwards. Each test also checks that the tables Clearing updated in memory describe the same
 * as freshTables of the same remote, even after a failed write.
 */
#include "clearing.h"
#include "factorylayout.h"
#include "keystatuslist.h"
#include "tablesfixture.h"

#include <QTest>

using namespace factorylayout;

namespace {

// Keys 3, 7 (its code stored) and 40 learned; keys 0-3, 16, 17 came
// assigned, so key 3's record now says learned.
void threeLearned(FakeRemote &link)
{
    link.poke(kKeyTableAddress + 3 * kKeyRecordSize, "C00000010000");
    link.poke(kKeyTableAddress + 7 * kKeyRecordSize, "C000802200AA");
    link.poke(kKeyTableAddress + 40 * kKeyRecordSize, "C00000020000");
    // Bitmap byte 80 marks block 0; slot 2200AA008001 holds key 7's code 2200AA in use from block
    // (80 & 7F) × 256 + 00 = 0 for 01 block, matching the bitmap.
    link.poke(kAllocationAddress, "80");
    link.poke(kAllocationAddress + kBitmapBytes, "2200AA008001");
}

// Joins the status entries, code then "|" and state, of the given key indices, e.g. "03|0 07|0
// 50|0" once all are cleared; index 40's code is 50.
QString states(const DeviceTables &tables, const QList<int> &keys)
{
    QStringList out;
    for (int k : keys)
        out << tables.keyStatusList.at(k);
    return out.join(u' ');
}

} // namespace

class TestClearing : public QObject
{
    Q_OBJECT

private slots:
    // Only a learned key is cleared, by one byte 00 over its flags; its
    // state follows the write.
    void clearOneKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("state");
        // 119A is key 7's record start, the key table at 1100 plus 7 × 22 bytes, so the single
        // written byte replaces the record's flags.
        QTest::newRow("learned") << "07" << false << int(Clearing::Result::Cleared) << "Deleting is finished!"
                                 << QStringList{"write 119A 1 bytes"} << "07|0";
        // A failed write is still logged, and the key keeps state 2, learned.
        QTest::newRow("write fails") << "07" << true << int(Clearing::Result::WriteFailed) << "Deleting is failure!"
                                     << QStringList{"write 119A 1 bytes"} << "07|2";
        // An assigned key, an empty key and a code with no status entry are all refused before any
        // write is made.
        QTest::newRow("assigned") << "01" << false << int(Clearing::Result::NotLearned)
                                  << "This button is never done for learning before!" << QStringList() << "01|1";
        QTest::newRow("empty") << "05" << false << int(Clearing::Result::NotLearned)
                               << "This button is never done for learning before!" << QStringList() << "05|0";
        QTest::newRow("no entry") << "86" << false << int(Clearing::Result::NotLearned)
                                  << "This button is never done for learning before!" << QStringList() << "";
    }
    void clearOneKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, writeFails);
        QFETCH(int, result);
        QFETCH(QString, message);
        QFETCH(QStringList, log);
        QFETCH(QString, state);
        FakeRemote link;
        threeLearned(link);
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        if (writeFails)
            link.failWritesAt(0x119A);
        const Clearing::Result r = Clearing(link, *tables).clearKey(key);

        QCOMPARE(int(r), result);
        QCOMPARE(Clearing::message(r), message);
        QCOMPARE(link.log(), log);
        if (!state.isEmpty())
            QCOMPARE(tables->keyStatusList.at(*keystatus::KeyEntryIndex(tables->keyStatusList, key)), state);
        // The in-memory tables must match a fresh read of the remote, so each write, failed or
        // not, is mirrored in them.
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    void clearAll_data()
    {
        QTest::addColumn<quint32>("failing");
        QTest::addColumn<QString>("cleared");
        QTest::addColumn<QString>("failed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("states");
        QTest::newRow("every write succeeds") << 0u << "3 7 40"
                                              << ""
                                              << "Clearing is finished!"
                                              << "03|0 07|0 50|0";
        // Only key 7's write fails; keys 40 and 3 are still written, so one failure does not stop
        // the loop.
        QTest::newRow("one write fails")
            << 0x119Au << "3 40"
            << "7"
            << "Clearing is failure! Some learned codes could not be deleted, please check USB Connection!"
            << "03|0 07|2 50|0";
    }
    void clearAll()
    {
        QFETCH(quint32, failing);
        QFETCH(QString, cleared);
        QFETCH(QString, failed);
        QFETCH(QString, message);
        QFETCH(QString, states);
        FakeRemote link;
        threeLearned(link);
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        if (failing)
            link.failWritesAt(failing);
        const Clearing::AllResult result = Clearing(link, *tables).clearAllLearned();

        const auto join = [](const QList<int> &list) {
            QStringList out;
            for (int i : list)
                out << QString::number(i);
            return out.join(u' ');
        };
        QCOMPARE(join(result.cleared), cleared);
        QCOMPARE(join(result.failed), failed);
        QCOMPARE(result.message(), message);
        // Every learned key written once, in list order, with the byte 00.
        QCOMPARE(link.log(), QStringList({"write 1142 1 bytes", "write 119A 1 bytes", "write 1470 1 bytes"}));
        // The data is hex text, so "00" is the one byte 00 that the log counts.
        for (const FakeRemote::Write &w : link.writes())
            QCOMPARE(w.data, QByteArray("00"));
        QCOMPARE(::states(*tables, {3, 7, 40}), states);
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    void nothingToClear()
    {
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        const Clearing::AllResult result = Clearing(link, *tables).clearAllLearned();
        // The factory image has assigned keys only, so nothing is learned and no write may be
        // made.
        QVERIFY(result.nothingToClear());
        QCOMPARE(link.log(), QStringList());
    }
};

QTEST_APPLESS_MAIN(TestClearing)
#include "tst_clearing.moc"
