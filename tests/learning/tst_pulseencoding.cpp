/*
 * Checks the three steps that turn a raw capture into pulse text and back. TrimCapture takes hex
 * text made of four-character words, keeps what comes before the end run of twenty 7FFF words (cut
 * to at most 751 slots), keeps the end run and the next eight characters, and drops the rest.
 * EncodePulses turns the trimmed text into a frame count, a rate and a body of slot words, or
 * returns empty. On failure it writes its input and a newline to pulseFailureFile(), replacing any
 * earlier file; a success leaves the file alone. PulseTextBody strips the prefix again and checks
 * that the body agrees with the frame count.
 */
#include "pulseencoding.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The end run: twenty overflow words that end the signal. A 21st 7FFF right after it makes
// encoding fail.
const QByteArray R = QByteArray("7FFF").repeated(20);
const QByteArray kTrailer = "4F4F4F00"; // b = c = d = 79: rate 37 = 25h
// Forty zero words that TrimCapture drops after the trailer, as captures have after the signal.
const QByteArray kFiller = QByteArray("0000").repeated(40);

// Removes spaces and expands every R into the end run. For example "8600 R" gives "8600" followed
// by 80 characters of 7FFF words. Test strings must hold no other capital R.
QByteArray words(const char *spaced)
{
    return QByteArray(spaced).replace(' ', "").replace("R", R);
}

// n words alternating from `first`, then `second`.
QByteArray alternating(int n, const char *first, const char *second)
{
    QByteArray out;
    // For n = 3, "8300" and "0300" give "830003008300"; an even n ends on `second`.
    for (int i = 0; i < n; ++i)
        out += (i % 2 == 0) ? first : second;
    return out;
}

// "<missing>" stands in for a file that cannot be opened, so encode can check in one comparison
// that a success left no failure file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestPulseEncoding : public QObject
{
    Q_OBJECT

private slots:
    // Test mode and the application name are set before any path is asked for. The failure file
    // from an earlier run is removed so the first row cannot see it.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setApplicationName("tst_pulseencoding");
        QFile::remove(pulseFailureFile());
    }

    // An empty pulses column means EncodePulses must fail and leave the trimmed text behind in the
    // failure file.
    void encode_data()
    {
        QTest::addColumn<QByteArray>("capture");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::addColumn<QByteArray>("pulses");

        QTest::newRow("single frame") << words("8600 0300 8300 R 4F4F 4F00") + kFiller
                                      << words("8600 0300 8300 R 4F4F 4F00")
                                      << QByteArray("1251201C6013A00C6FEFE0014EDED");
        QTest::newRow("two frames, zero trailer")
            << words("8600 0300 8300 7FFF 7FFF 1000 8600 0300 8300 R 0000 0000") + kFiller
            << words("8600 0300 8300 7FFF 7FFF 1000 8600 0300 8300 R 0000 0000")
            << QByteArray("2000001C6013A00C6FEFE0017EDED01C6013A00C6EDED");
        QTest::newRow("long mark") << words("7FFF 8300 0300 8300 R 4F4F 4F00") + kFiller
                                   << words("7FFF 8300 0300 8300 R 4F4F 4F00")
                                   << QByteArray("125122B70013A00C6FEFE0014EDED");
        QTest::newRow("overflow in mark slot, then space")
            << words("7FFF 0300 8300 R 4F4F 4F00") << words("7FFF 0300 8300 R 4F4F 4F00")
            << QByteArray("125122A70013A00C6FEFE0014EDED");
        // The space word just before the end run is dropped by trimming, and its slot is missing
        // from the body.
        QTest::newRow("space before end run") << words("8600 0300 R 4F4F 4F00") + kFiller << words("8600 R 4F4F 4F00")
                                              << QByteArray("1251201C6FEFE0014EDED");
        // Trimming still keeps eight characters after the twenty words, here the 21st 7FFF and
        // 4F4F, but encoding refuses the result.
        QTest::newRow("twenty-one overflow words") << words("8600 0300 8300 R 7FFF 4F4F 4F00") + kFiller
                                                   << words("8600 0300 8300 R 7FFF 4F4F") << QByteArray();
        // Without an end run, trimming yields "0000", the same as for empty input, and encoding
        // fails on it.
        QTest::newRow("no end run") << words("8600 0300 8300 7FFF 7FFF") + kFiller << QByteArray("0000")
                                    << QByteArray();
        QTest::newRow("gap closed by 0000") << words("8600 0300 8300 7FFF 0000 8600 0300 8300 R 4F4F 4F00")
                                            << words("8600 0300 8300 7FFF 0000 8600 0300 8300 R 4F4F 4F00")
                                            << QByteArray("2251201C6013A00C6FEFE000AEDED01C6013A00C6EDED");
        QTest::newRow("rate FA") << words("8600 0300 8300 R 0C0C 0C00") << words("8600 0300 8300 R 0C0C 0C00")
                                 << QByteArray("1FA1201C6013A00C6FEFE0014EDED");
        QTest::newRow("rate 3E8") << words("8600 0300 8300 R 0303 0300") << words("8600 0300 8300 R 0303 0300")
                                  << QByteArray("13E81201C6013A00C6FEFE0014EDED");
        QTest::newRow("first end run ends the signal")
            << words("8600 0300 8300 R 4F4F 4F00 8600 0300 8300 R 4F4F 4F00") << words("8600 0300 8300 R 4F4F 4F00")
            << QByteArray("1251201C6013A00C6FEFE0014EDED");

        // End run at character 3009: 752 words before it, cut to 751.
        const QByteArray head752 = alternating(752, "8300", "0300");
        // 751 slot words, one per kept word, then the single frame's close.
        const QByteArray body751 = alternating(751, "00C6", "013A") + "FEFE0014EDED";
        QTest::newRow("head cut, even word count")
            << head752 + R + kTrailer + kFiller << head752.first(751 * 4) + R + kTrailer
            << QByteArray("12512") + body751;
        // The two characters "12" are not a full word; they are dropped along with the 752nd word,
        // giving the same trimmed text as the row above.
        QTest::newRow("head cut drops stray characters")
            << head752.first(751 * 4) + "12" + R + kTrailer << head752.first(751 * 4) + R + kTrailer
            << QByteArray("12512") + body751;
        // Starting with a space puts a space at word 751: it goes too, and
        // the end run then falls in a mark slot.
        const QByteArray spaceFirst = alternating(752, "0300", "8300");
        // After the space at word 751 goes, the head holds 750 words, and encoding fails on it.
        QTest::newRow("head cut drops a last space")
            << spaceFirst + R + kTrailer << spaceFirst.first(750 * 4) + R + kTrailer << QByteArray();

        // A gap or a long mark takes two words or more but one slot: a long
        // signal ending on its mark stays whole, whatever its word count.
        const QByteArray gapped = alternating(401, "8300", "0300") + "7FFF1000" + alternating(349, "8300", "0300");
        QTest::newRow("head of 752 words with a gap kept whole")
            << gapped + R + kTrailer << gapped + R + kTrailer
            << "22512" + alternating(401, "00C6", "013A") + "FEFE000CEDED" + alternating(349, "00C6", "013A") + "EDED";
        // 2 + 750 = 752 words: the first two words make one long-mark slot, so there are 751 slots
        // and nothing is cut.
        const QByteArray longMark = "7FFF8300" + alternating(750, "0300", "8300");
        QTest::newRow("head of 752 words with a long mark kept whole") << longMark + R + kTrailer
                + kFiller << longMark + R + kTrailer << "125122B70" + alternating(750, "013A", "00C6") + "FEFE0014EDED";
        // 401 + 2 + 351 = 754 words. The pair 7FFF 7FFF followed by a mark counts as one gap slot
        // and starts a second frame.
        const QByteArray runToMark = alternating(401, "8300", "0300") + "7FFF7FFF" + alternating(351, "8300", "0300");
        QTest::newRow("head of 754 words with a gap closed by a mark kept whole")
            << runToMark + R + kTrailer << runToMark + R + kTrailer
            << "22512" + alternating(401, "00C6", "013A") + "FEFE0015EDED" + alternating(351, "00C6", "013A") + "EDED";

        // Decided here: what the remote should never send.
        QTest::newRow("mark shorter than the excess is 0000")
            << words("8010 0300 8300 R 4F4F 4F00") << words("8010 0300 8300 R 4F4F 4F00")
            << QByteArray("125120000013A00C6FEFE0014EDED");
        QTest::newRow("overflow run closed by a mark is a gap")
            << words("8600 0300 8300 7FFF 8600 0300 8300 R 4F4F 4F00")
            << words("8600 0300 8300 7FFF 8600 0300 8300 R 4F4F 4F00")
            << QByteArray("2251201C6013A00C6FEFE000AEDED01C6013A00C6EDED");
        // Only upper-case 7FFF is an overflow word: "7fff" is read as an ordinary hex space and
        // gets its own slot word in the body.
        QTest::newRow("lower-case 7fff is a space")
            << words("8600 7fff 8300 R 4F4F 4F00") << words("8600 7fff 8300 R 4F4F 4F00")
            << QByteArray("1251201C62AE400C6FEFE0014EDED");
        QTest::newRow("non-hex word") << words("8600 03G0 8300 R 4F4F 4F00") << words("8600 03G0 8300 R 4F4F 4F00")
                                      << QByteArray();
        QTest::newRow("non-hex trailer") << words("8600 0300 8300 R 4F4F ZZ00") << words("8600 0300 8300 R 4F4F ZZ00")
                                         << QByteArray();
        QTest::newRow("non-hex word before end run")
            << words("8600 0300 XYZW R 4F4F 4F00") << words("8600 0300 XYZW R 4F4F 4F00") << QByteArray();
        // Nothing comes before the end run, so there is no signal to encode.
        QTest::newRow("end run at character 1") << R + kTrailer + kFiller << R + kTrailer << QByteArray();
        QTest::newRow("end run at character 3") << "83" + R + kTrailer << R + kTrailer << QByteArray();
        // The text stops two characters into the trailer, so the rate cannot be read and encoding
        // fails.
        QTest::newRow("text ends in the trailer")
            << words("8600 0300 8300 R 4F") << words("8600 0300 8300 R 4F") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray("0000") << QByteArray();
    }

    // Trims, checks the trim, then encodes the trimmed text rather than the raw capture, as the
    // application does.
    void encode()
    {
        QFETCH(QByteArray, capture);
        QFETCH(QByteArray, trimmed);
        QFETCH(QByteArray, pulses);

        const QByteArray t = TrimCapture(capture);
        QCOMPARE(t, trimmed);
        // Removed just before the call, so whatever file exists afterwards was written by this
        // EncodePulses call.
        QFile::remove(pulseFailureFile());
        QCOMPARE(EncodePulses(t), pulses);
        // A failure leaves its input behind; a success leaves no file.
        QCOMPARE(readAll(pulseFailureFile()), pulses.isEmpty() ? t + "\n" : QByteArray("<missing>"));
    }

    // Two failures in a row: the second input replaces the first ("0000") instead of being
    // appended to it.
    void failureFileIsReplaced()
    {
        EncodePulses("0000");
        const QByteArray second = words("8600 0300 8300 R 7FFF 4F4F");
        EncodePulses(second);
        QCOMPARE(readAll(pulseFailureFile()), second + "\n");
        // A success leaves the last failure alone.
        QVERIFY(!EncodePulses(words("8600 0300 8300 R 4F4F 4F00")).isEmpty());
        QCOMPARE(readAll(pulseFailureFile()), second + "\n");
    }

    // The second argument sends the failure file to another path. When that path cannot be
    // written, the call still returns the empty failure result.
    void unwritableFailureFileStillFails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder where the file should be: it cannot be opened for writing.
        const QString blocked = dir.filePath("123.txt");
        QVERIFY(QDir().mkpath(blocked));
        QCOMPARE(EncodePulses("0000", blocked), QByteArray());
    }

    // ok false means PulseTextBody returns no value. The prefix it strips is not a fixed length:
    // five characters in most rows, six for a three-digit rate or a two-digit count.
    void body_data()
    {
        QTest::addColumn<QByteArray>("pulseText");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("body");

        QTest::newRow("five-character prefix")
            << QByteArray("1251201C6013A00C6FEFE0014EDED") << true << QByteArray("01C6013A00C6FEFE0014EDED");
        QTest::newRow("zero trailer") << QByteArray("2000001C6013A00C6FEFE0017EDED01C6013A00C6EDED") << true
                                      << QByteArray("01C6013A00C6FEFE0017EDED01C6013A00C6EDED");
        QTest::newRow("three-digit rate")
            << QByteArray("13E81201C6013A00C6FEFE0014EDED") << true << QByteArray("01C6013A00C6FEFE0014EDED");
        // Ten frames: a two-digit count. A five-character cut would leave "2" in front.
        QByteArray ten = "01C6";
        for (int i = 1; i < 10; ++i)
            ten += "FEFE0017EDED01C6";
        ten += "EDED";
        // "10" is the frame count for the ten frames built above, so a cut after five characters
        // would be one character short.
        QTest::newRow("two-digit frame count") << "102512" + ten << true << ten;
        QTest::newRow("count disagrees with frames")
            << QByteArray("3251201C6013A00C6FEFE0014EDED") << false << QByteArray();
        QTest::newRow("no close") << QByteArray("1251201C6013A00C6") << false << QByteArray();
        QTest::newRow("prefix only") << QByteArray("12512") << false << QByteArray();
        QTest::newRow("empty") << QByteArray() << false << QByteArray();
        QTest::newRow("not a count") << QByteArray("X251201C6013A00C6FEFE0014EDED") << false << QByteArray();
        QTest::newRow("ragged body") << QByteArray("1251201C6013A00C6FEFE0014EDE") << false << QByteArray();
        // A frame close that follows another close with no slot words in between makes the text
        // invalid.
        QTest::newRow("empty frame") << QByteArray("225120017FEFE0017EDEDEDED") << false << QByteArray();
    }

    void body()
    {
        QFETCH(QByteArray, pulseText);
        QFETCH(bool, ok);
        QFETCH(QByteArray, body);
        const auto b = PulseTextBody(pulseText);
        QCOMPARE(b.has_value(), ok);
        if (ok)
            QCOMPARE(*b, body);
    }

    // Round trip: a mark, then nine times a gap and a mark, gives ten frames. The encoder's own
    // output then needs the six-character prefix cut.
    void bodyOfEncodedTenFrames()
    {
        QByteArray capture = "8600";
        for (int i = 1; i < 10; ++i)
            capture += "7FFF7FFF10008600";
        const QByteArray pulses = EncodePulses(TrimCapture(capture + R + kTrailer));
        QVERIFY(pulses.startsWith("102512"));
        QCOMPARE(PulseTextBody(pulses), std::optional<QByteArray>(pulses.mid(6)));
    }
};

QTEST_GUILESS_MAIN(TestPulseEncoding)
#include "tst_pulseencoding.moc"
