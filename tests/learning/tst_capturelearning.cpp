#include "capturelearning.h"
#include "capturesynth.h"
#include "codeconverter.h"
#include "fixedconverter.h"
#include "hextext.h"
#include "necsignal.h"
#include "pulseencoding.h"
#include "tablesfixture.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A pulse-distance signal of no protocol the remote knows: `frames` copies
// of a leader and `bits` bits (marks `markUs`, spaces `zeroUs` or `oneUs`)
// and an end mark, `gapUs` apart.
QList<int> rawSignal(int leaderMarkUs, int leaderSpaceUs, int markUs, int zeroUs, int oneUs, int bits, int frames,
                     int gapUs)
{
    QList<int> d;
    for (int f = 0; f < frames; ++f) {
        if (f > 0)
            d << gapUs;
        d << leaderMarkUs << leaderSpaceUs;
        for (int i = 0; i < bits; ++i)
            d << markUs << ((0xB5C3A6E1u >> (i % 32)) & 1 ? oneUs : zeroUs);
        d << markUs;
    }
    return d;
}

int lineCount(const QString &text, const QString &start)
{
    int n = 0;
    for (QStringView line : QStringView(text).split(u'\n'))
        n += line.startsWith(start);
    return n;
}

// Returns a fixed converted text and keeps what it was given.
QString binPlace(const char *name)
{
    return QStringLiteral(KT_BIN_DIR "/") + QLatin1String(name);
}

bool hasIrshape()
{
    return QFile::exists(QStringLiteral(KT_BIN_DIR "/libirshape.so"));
}

} // namespace

class TestCaptureLearning : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName(QStringLiteral("tst_capturelearning"));
    }

    // The library is what converts; without it, or without its function,
    // the converted text is empty.
    void libraryPlaces_data()
    {
        QTest::addColumn<QStringList>("places");
        QTest::addColumn<QString>("used"); // file name of the library used
        QTest::newRow("no library anywhere")
            << QStringList{binPlace("no-such-library"), QStringLiteral("irshape-none")} << QString();
        QTest::newRow("a library without ConvertCode") << QStringList{binPlace("hxlink")} << QString();
        QTest::newRow("next to the program first")
            << QStringList{binPlace("irshape"), binPlace("hxlink")} << QStringLiteral("libirshape.so");
        QTest::newRow("then the next place")
            << QStringList{binPlace("hxlink"), binPlace("irshape")} << QStringLiteral("libirshape.so");
    }
    void libraryPlaces()
    {
        QFETCH(QStringList, places);
        QFETCH(QString, used);
        if (!used.isEmpty() && !hasIrshape())
            QSKIP("libirshape is not built");
        IrshapeConverter converter(places);
        const QByteArray body = *PulseTextBody(EncodePulses(TrimCapture(renderCapture(38000, necSignal(0), 1))));
        const QByteArray converted = converter.ConvertCode(body);
        QCOMPARE(QFileInfo(converter.lastLibrary()).fileName(), used);
        QCOMPARE(converted.isEmpty(), used.isEmpty());
        if (!used.isEmpty())
            QVERIFY2(splitConvertedText(converted), converted.constData());
    }

    // The library turns an NEC capture into a code the remote renders
    // itself (no storage), and cannot convert an empty body.
    void realLibrary()
    {
        if (!hasIrshape())
            QSKIP("libirshape is not built");
        IrshapeConverter converter({binPlace("irshape")});
        const QByteArray body = *PulseTextBody(EncodePulses(TrimCapture(renderCapture(38000, necSignal(2), 7))));
        const auto code = splitConvertedText(converter.ConvertCode(body));
        QVERIFY(code);
        FakeRemote link;
        DeviceTables tables;
        QVERIFY2(!CodeStorage(link, tables).needsStorage(code->id), code->id.constData());
        QCOMPARE(converter.ConvertCode(""), QByteArray());
    }

    // One source learned on two keys from two captures, each with the
    // receiver's own jitter: the second key refers to the code the first
    // one stored, and the remote holds it once.
    void rawSourceStoredOnce_data()
    {
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<bool>("packedApart"); // the two captures convert to different data
        QTest::newRow("one long frame") << rawSignal(3500, 1750, 430, 430, 1300, 48, 1, 0) << false;
        QTest::newRow("three frames") << rawSignal(2600, 2600, 330, 870, 2070, 16, 3, 10500) << false;
        QTest::newRow("frames a gap apart") << rawSignal(6000, 3000, 600, 600, 1800, 20, 2, 40500) << false;
        // Marks and spaces halfway between two round class values: the
        // jitter decides which one a capture packs to.
        QTest::newRow("durations between round values") << rawSignal(3500, 1750, 672, 672, 1344, 32, 1, 0) << true;
    }
    void rawSourceStoredOnce()
    {
        QFETCH(QList<int>, durations);
        QFETCH(bool, packedApart);
        if (!hasIrshape())
            QSKIP("libirshape is not built");
        IrshapeConverter converter({binPlace("irshape")});
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        const std::vector<int> signal(durations.begin(), durations.end());
        QList<LearnOutcome> outcomes;
        QList<QByteArray> converted;
        for (const char16_t *key : {u"04", u"05"}) {
            QVERIFY(link.core.SetCodeCarrierWave());
            QVERIFY(link.core.sendSignal(38000, signal));
            const auto capture = link.core.collectNow(TCollectCodeBufferSize);
            QVERIFY(capture);
            const auto learning = learnFromCapture(*capture, key, converter, storage);
            QCOMPARE(learning.outcome.status, LearnOutcome::Status::Stored);
            QVERIFY2(learning.outcome.needsStorage, learning.converted.constData());
            outcomes << learning.outcome;
            converted << learning.converted;
        }
        QCOMPARE(converted[0] != converted[1], packedApart);
        QCOMPARE(outcomes[1].recordText, outcomes[0].recordText);
        QVERIFY(outcomes[0].newlyStored);
        QVERIFY(!outcomes[1].newlyStored); // already stored
        QCOMPARE(lineCount(link.core.dumpText(), QStringLiteral("slot ")), 1);
    }

    // The converter gets the body only: the prefix is cut at its real
    // length, also when the frame count takes two digits.
    void bodyGoesToTheConverter_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::addColumn<QByteArray>("frameCount");
        QTest::newRow("one frame") << 0 << QByteArray("1");
        QTest::newRow("twelve frames") << 11 << QByteArray("12");
    }
    void bodyGoesToTheConverter()
    {
        QFETCH(int, repeats);
        QFETCH(QByteArray, frameCount);
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        FixedConverter converter("010000::0408:15:::");

        const auto learning = learnFromCapture(renderCapture(38000, necSignal(repeats), 3), u"04", converter, storage);
        QVERIFY(learning.pulseText.startsWith(frameCount));
        QCOMPARE(converter.asked.size(), 1);
        const QByteArray body = converter.asked.first();
        // The first word is the leader mark, 9000 us give or take the jitter.
        const quint32 leader = hextext::value(body.left(4)).value_or(0);
        QVERIFY2(leader > 8800 && leader < 9200, body.left(12).constData());
        QVERIFY(body.endsWith("EDED"));
        QCOMPARE(learning.outcome.status, LearnOutcome::Status::Stored);
        QCOMPARE(describeTables(*tables), freshTables(link));
    }

    // No signal in the capture: the converter still answers (here with
    // nothing), and nothing is written.
    void noSignal()
    {
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        FixedConverter converter("");
        const auto learning = learnFromCapture(QByteArray(TCollectCodeBufferSize, '0'), u"04", converter, storage);
        QVERIFY(learning.pulseText.isEmpty());
        QCOMPARE(converter.asked, QList<QByteArray>{QByteArray()});
        QCOMPARE(learning.outcome.status, LearnOutcome::Status::NotConverted);
        QCOMPARE(learning.outcome.message(), QStringLiteral("RC code is learned failly!"));
        QVERIFY(link.writes().isEmpty());
    }

private:
    static constexpr int TCollectCodeBufferSize = 10240;
};

QTEST_GUILESS_MAIN(TestCaptureLearning)
#include "tst_capturelearning.moc"
