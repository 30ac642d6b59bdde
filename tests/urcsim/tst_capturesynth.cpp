/*
 * Checks renderCapture, which turns a carrier frequency, a list of alternating mark and space
 * durations in microseconds and a jitter seed into a fixed-length hex capture. The capture holds
 * 4-character signal words, an end run of kEndRunWords "7FFF" words, an 8-character trailer and
 * zero padding up to kCaptureChars. parse splits a capture at its first end run, and durations
 * turns the signal words back into signed microseconds. The tests check the layout, overflow
 * words, how the trailer follows the carrier, how long signals are cut and reproducible jitter.
 * encodesBack also checks the round trip through TrimCapture, EncodePulses and PulseTextBody.
 */
#include "capturesynth.h"
#include "pulseencoding.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace capturesynth;

namespace {

struct Parsed
{
    QList<QByteArray> signal; // words before the end run
    QByteArray trailer;       // the two words after it
    QByteArray rest;          // everything after the trailer
};

// Splits a capture at its first end run.
Parsed parse(const QByteArray &capture)
{
    const QByteArray endRun = QByteArray("7FFF").repeated(kEndRunWords);
    const qsizetype p = capture.indexOf(endRun);
    // If no end run is found, every field stays empty, and the tests' non-empty checks catch it.
    Parsed parsed;
    if (p < 0)
        return parsed;
    for (qsizetype i = 0; i < p; i += 4)
        parsed.signal << capture.mid(i, 4);
    // The trailer is taken from the 8 characters that follow the end run, and the rest starts
    // after it.
    parsed.trailer = capture.mid(p + endRun.size(), 8);
    parsed.rest = capture.mid(p + endRun.size() + 8);
    return parsed;
}

// Signal words back to microseconds, undoing the receiver's skew: marks
// positive, spaces negative, in signal order.
QList<int> durations(const QList<QByteArray> &words)
{
    QList<int> out;
    // Each "7FFF" word adds 0x7FFF samples to the next word. By the comment in overflowWords,
    // three of them and 54C3 make 3 × 32767 + 21699 = 120000 samples, which is 40 ms.
    int overflow = 0;
    for (const QByteArray &w : words) {
        const int v = w.toInt(nullptr, 16);
        if (w == "7FFF") {
            overflow += 0x7FFF;
            continue;
        }
        // The low 15 bits hold the count and bit 15 marks a mark. The skew is subtracted from
        // marks and added to spaces before the sign is applied.
        const int samples = (v & 0x7FFF) + overflow;
        overflow = 0;
        if (v & 0x8000)
            out << samples / kSamplesPerUs - kReceiverSkewUs;
        else
            out << -(samples / kSamplesPerUs + kReceiverSkewUs);
    }
    return out;
}

std::vector<int> repeatedFrames(int frames, int gapUs)
{
    // Each frame has a 9000/4500 header, 32 bits of a 560 mark with a 560 or 1690 space (1690 when
    // bit % 3 is 0), a 560 mark and a gapUs space: 2 + 64 + 2 = 68 durations.
    std::vector<int> d;
    for (int f = 0; f < frames; ++f) {
        d.insert(d.end(), {9000, 4500});
        for (int bit = 0; bit < 32; ++bit)
            d.insert(d.end(), {560, bit % 3 ? 560 : 1690});
        d.push_back(560);
        d.push_back(gapUs);
    }
    return d;
}

} // namespace

class TestCaptureSynth : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<std::vector<int>>("signal");
        QTest::addColumn<QList<int>>("expected"); // marks positive, spaces negative
        QTest::newRow("short frame") << std::vector<int>{900, 450, 560} << QList<int>{900, -450, 560};
        QTest::newRow("trailing space absorbed")
            << std::vector<int>{900, 450, 560, 40000} << QList<int>{900, -450, 560};
        QTest::newRow("long mark") << std::vector<int>{15000, 450, 560} << QList<int>{15000, -450, 560};
        QTest::newRow("gap between frames") << std::vector<int>{900, 450, 560, 40000, 900, 450, 560}
                                            << QList<int>{900, -450, 560, -40000, 900, -450, 560};
        QTest::newRow("silence ends the capture")
            << std::vector<int>{900, 450, 560, 230000, 900, 450, 560} << QList<int>{900, -450, 560};
        QTest::newRow("space shorter than the skew") << std::vector<int>{900, 20, 560} << QList<int>{900, -59, 560};
    }

    void layout()
    {
        QFETCH(std::vector<int>, signal);
        QFETCH(QList<int>, expected);
        const QByteArray capture = renderCapture(38000, signal, 7);

        // Whatever the signal, the capture has exactly kCaptureChars characters of uppercase hex.
        QCOMPARE(capture.size(), kCaptureChars);
        QVERIFY(QRegularExpression("^[0-9A-F]*$").match(QString::fromLatin1(capture)).hasMatch());
        const Parsed parsed = parse(capture);
        QVERIFY(!parsed.signal.isEmpty());
        // The end run stands in a space slot: right after a mark word.
        QVERIFY(parsed.signal.last().toInt(nullptr, 16) & 0x8000);
        // If the end run went on longer than kEndRunWords words, the trailer would start with more
        // 7FFF words.
        QVERIFY(parsed.trailer != "7FFF7FFF");
        QCOMPARE(parsed.rest, QByteArray(parsed.rest.size(), '0'));

        const QList<int> got = durations(parsed.signal);
        QCOMPARE(got.size(), expected.size());
        // A 3 µs tolerance absorbs the seeded jitter.
        for (int i = 0; i < got.size(); ++i)
            QVERIFY2(qAbs(got[i] - expected[i]) <= 3,
                     qPrintable(QStringLiteral("duration %1: %2 for %3").arg(i).arg(got[i]).arg(expected[i])));
    }

    void overflowWords()
    {
        // 40 ms of gap: 120000 samples = three 7FFF and 21699 (54C3) +- jitter.
        const Parsed gap = parse(renderCapture(38000, {900, 40000, 900}, 1));
        // Word 0 is the 900 mark. Words 1 to 3 are the overflow words of the gap, and word 4 ends
        // the gap as a space, with bit 15 clear.
        QCOMPARE(gap.signal.mid(1, 3), QList<QByteArray>(3, "7FFF"));
        QVERIFY(gap.signal[4].toInt(nullptr, 16) < 0x8000);
        // A mark of 15 ms: one 7FFF in the mark slot, then a mark word.
        const Parsed mark = parse(renderCapture(38000, {15000, 450, 560}, 1));
        QCOMPARE(mark.signal[0], QByteArray("7FFF"));
        QVERIFY(mark.signal[1].toInt(nullptr, 16) & 0x8000);
    }

    void trailer_data()
    {
        QTest::addColumn<int>("carrierHz");
        QTest::newRow("36 kHz") << 36000;
        QTest::newRow("38 kHz") << 38000;
        QTest::newRow("40 kHz") << 40000;
        QTest::newRow("56 kHz") << 56000;
    }

    void trailer()
    {
        QFETCH(int, carrierHz);
        const Parsed parsed = parse(renderCapture(carrierHz, {900, 450, 560}, 3));
        // Each trailer byte must be within 1 of 3.0e6 / carrierHz, for example 78.9 at 38 kHz,
        // which allows 78 or 79. The fourth byte is always 00.
        const int b = parsed.trailer.mid(0, 2).toInt(nullptr, 16);
        const int c = parsed.trailer.mid(2, 2).toInt(nullptr, 16);
        const int d = parsed.trailer.mid(4, 2).toInt(nullptr, 16);
        QCOMPARE(parsed.trailer.mid(6, 2), QByteArray("00"));
        const double period = 3.0e6 / carrierHz;
        for (int v : {b, c, d})
            QVERIFY(qAbs(v - period) <= 1.0);
        // Their sum gives the carrier back: at 38 kHz about 237, and 9000 / 237 ≈ 37.97, within
        // 0.5 of 38.
        QVERIFY(qAbs(9000.0 / (b + c + d) - carrierHz / 1000.0) < 0.5);
    }

    void noCarrierGivesZeroTrailer()
    {
        QCOMPARE(parse(renderCapture(0, {900, 450, 560}, 3)).trailer, QByteArray("00000000"));
    }

    void tooLongCutAtFrameGap()
    {
        // 40 frames of 68 durations and a 4-word gap: only whole frames fit.
        const std::vector<int> signal = repeatedFrames(40, 40000);
        const Parsed parsed = parse(renderCapture(38000, signal, 5));
        QVERIFY(parsed.signal.size() <= kMaxSignalWords);
        const QList<int> got = durations(parsed.signal);
        const int frameDurations = 68;
        // Each frame takes 67 words plus 4 for its 40000 gap, so 71 words, which is 68 + 3. The
        // cut keeps kMaxSignalWords / 71 whole frames and drops the last frame's gap, giving
        // frames × 68 − 1 durations.
        QCOMPARE(got.size() % (frameDurations), frameDurations - 1);
        QCOMPARE(got.size(), (kMaxSignalWords / (frameDurations + 3)) * frameDurations - 1);
        QVERIFY(parsed.signal.last().toInt(nullptr, 16) & 0x8000);
    }

    void tooLongSingleFrameCutAfterMark()
    {
        std::vector<int> signal;
        for (int i = 0; i < 3000; ++i)
            signal.insert(signal.end(), {500, 700});
        const QByteArray capture = renderCapture(38000, signal, 5);
        QCOMPARE(capture.size(), kCaptureChars);
        const Parsed parsed = parse(capture);
        // With no gap to cut at, the cut falls after the last mark that fits, so one word of the
        // limit stays unused and shows as "0000" after the trailer.
        QCOMPARE(parsed.signal.size(), kMaxSignalWords - 1); // odd: ends on a mark
        QVERIFY(parsed.signal.last().toInt(nullptr, 16) & 0x8000);
        QCOMPARE(parsed.rest, QByteArray("0000"));
    }

    // What the learning side makes of a capture: the frames come back with
    // the receiver's skew undone.
    void encodesBack_data()
    {
        QTest::addColumn<int>("carrierHz");
        QTest::addColumn<std::vector<int>>("signal");
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QList<QList<int>>>("frames");
        QTest::newRow("one frame") << 38000 << std::vector<int>{9000, 4500, 560, 560, 560, 1690, 560, 30000}
                                   << QByteArray("12512") // b + c + d = 237: r = 37 -> 25
                                   << QList<QList<int>>{{9000, 4500, 560, 560, 560, 1690, 560}};
        QTest::newRow("repeat after gap")
            << 40000 << std::vector<int>{2400, 600, 1200, 600, 600, 45000, 2400, 600, 1200, 600, 600}
            << QByteArray("22812") // b + c + d = 225: r = 1000 / (225 / 9) = 40 -> 28
            << QList<QList<int>>{{2400, 600, 1200, 600, 600}, {2400, 600, 1200, 600, 600}};
        QTest::newRow("long mark") << 56000 << std::vector<int>{15000, 3000, 560}
                                   << QByteArray("13712") // 9000 / 161 = 55.9 -> 55 -> 37
                                   << QList<QList<int>>{{15000, 3000, 560}};
    }

    void encodesBack()
    {
        QFETCH(int, carrierHz);
        QFETCH(std::vector<int>, signal);
        QFETCH(QByteArray, prefix);
        QFETCH(QList<QList<int>>, frames);
        QTemporaryDir dir;
        // Seed 21 adds jitter, so the ±3 tolerance below still applies after the skew is undone.
        const QByteArray pulses = EncodePulses(TrimCapture(renderCapture(carrierHz, signal, 21)),
                                               dir.filePath("123.txt"));
        QVERIFY2(!pulses.isEmpty(), "no signal found in the capture");
        const auto body = PulseTextBody(pulses);
        QVERIFY(body);
        // Whatever comes before the body is the prefix, compared as text with the row.
        QCOMPARE(pulses.left(pulses.size() - body->size()), prefix);

        QList<QList<int>> got{{}};
        // got starts with one empty frame. A FEFE word skips itself, the gap value and EDED (12
        // characters in all), and opens a new frame only if more words follow. Any other EDED is
        // skipped, and every other word is a duration.
        for (qsizetype i = 0; i + 4 <= body->size(); i += 4) {
            const QByteArray word = body->mid(i, 4);
            if (word == "FEFE") {
                i += 8; // the gap value and EDED
                if (i + 4 < body->size())
                    got.append(QList<int>{});
            } else if (word != "EDED") {
                got.last() << word.toInt(nullptr, 16);
            }
        }
        QCOMPARE(got.size(), frames.size());
        for (int f = 0; f < frames.size(); ++f) {
            QCOMPARE(got[f].size(), frames[f].size());
            for (int i = 0; i < frames[f].size(); ++i)
                QVERIFY2(qAbs(got[f][i] - frames[f][i]) <= 3,
                         qPrintable(QStringLiteral("frame %1 duration %2: %3").arg(f).arg(i).arg(got[f][i])));
        }
    }

    void seedMakesJitterReproducible()
    {
        const std::vector<int> signal = repeatedFrames(2, 40000);
        // The same seed gives the same capture byte for byte, and a different seed changes at
        // least one word.
        QCOMPARE(renderCapture(38000, signal, 11), renderCapture(38000, signal, 11));
        QVERIFY(renderCapture(38000, signal, 11) != renderCapture(38000, signal, 12));
    }
};

QTEST_GUILESS_MAIN(TestCaptureSynth)
#include "tst_capturesynth.moc"
