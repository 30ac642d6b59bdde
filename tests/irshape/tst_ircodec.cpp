/*
 * Tests a codec that turns infrared pulse timings into a short converted text and back, for real
 * captures, raw storage and key records as well as protocol codes. Most tests render a Code with
 * renderProtocol, then distort or edit its durations. They then push the result through
 * decodeProtocol or recogniseProtocol, convertDurations, parseConvertedText and renderCode.
 * Signals no protocol claims must survive the raw path within the tolerance rawMismatch applies.
 * Capture tables come from tab-separated files read by readRows, and the shared-library test calls
 * the built C entry point from two threads.
 */
#include "codetext.h"
#include "converter.h"
#include "hexdigits.h"
#include "labelcheck.h"
#include "protocol.h"
#include "protocols/families.h"
#include "protocols/shape.h"
#include "pulsebody.h"
#include "rawcode.h"

#include <QFile>
#include <QHash>
#include <QLibrary>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

using namespace ircodec;

namespace {

// One capture table line: its id, optional label and label value, and its timings as alternating
// mark and space durations in microseconds, starting with a mark.
struct Row
{
    // Used to look up a row's description and to name the row in failure messages.
    QByteArray id;
    // Empty when the table has no strict_label column or the capture is unlabelled; an empty label
    // sends the capture to the raw check unless it decodes.
    QByteArray label;
    QByteArray labelValue;
    // Parsed from the space-separated timings_us column; each token goes through toInt, so a
    // non-number becomes 0.
    Durations durations;
};

// Rows of a capture table (tab-separated, with a header line).
QList<Row> readRows(const QString &path)
{
    // Stays empty when the file can't be opened, so a data-driven test then gets no rows.
    QList<Row> rows;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    // Column positions come from the header, so columns may be in any order; a missing optional
    // column gives -1 and an empty field below.
    const QList<QByteArray> head = f.readLine().trimmed().split('\t');
    const int id = head.indexOf("id"), label = head.indexOf("strict_label"), value = head.indexOf("strict_label_value"),
              timings = head.indexOf("timings_us");
    while (!f.atEnd()) {
        // chopped(1) drops the line's newline before the split.
        const QList<QByteArray> c = f.readLine().chopped(1).split('\t');
        // Lines too short to reach the timings column are skipped rather than read out of range.
        if (c.size() <= timings)
            continue;
        Row r{c[id], label >= 0 ? c[label] : QByteArray(), value >= 0 ? c[value] : QByteArray(), {}};
        for (const QByteArray &t : c[timings].split(' '))
            r.durations.push_back(t.toInt());
        rows.append(r);
    }
    return rows;
}

// A receiver's view: marks longer, spaces shorter; or a slow clock.
Durations distorted(const Durations &d, int skewUs, int percent)
{
    // Worked example, a 560 µs mark and a 560 µs space: with skew 100 and percent 0 they become
    // 660 and 460. With percent -8 and no skew both become 515, as integer division truncates
    // 515.2.
    Durations out = d;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Scaling comes first and skew second, so the skew stays in absolute microseconds whatever
        // the clock error.
        out[i] = out[i] * (100 + percent) / 100;
        // Even indices are marks and odd ones spaces; the 50 µs floor keeps a large negative skew
        // from giving zero or negative durations.
        out[i] = std::max(50, out[i] + (i % 2 == 0 ? skewUs : -skewUs));
    }
    return out;
}

// A raw signal whose durations lie halfway between two round class values.
Durations roundValuesApart()
{
    // A leader pair, then 32 pairs whose spaces are one or two 672 µs units chosen by the
    // constant's bits, then a final mark: 2 + 64 + 1 = 67 durations.
    Durations d{3500, 1750};
    for (int i = 0; i < 32; ++i)
        d.insert(d.end(), {672, (0xB5C3A6E1u >> i) & 1 ? 1344 : 672});
    d.push_back(672);
    return d;
}

// Every duration of `emitted` within max(80 µs, 10 %) of the source's.
QString rawMismatch(const Durations &source, const Durations &emitted)
{
    // A source of even length ends in a trailing space or gap, which is dropped before the lengths
    // are compared.
    Durations src = source;
    if (src.size() % 2 == 0)
        src.pop_back();
    // An empty emitted list, as roundTripRaw gives on failure, shows up here as a length mismatch.
    if (emitted.size() != src.size())
        return QString("%1 durations, expected %2").arg(emitted.size()).arg(src.size());
    // Per-duration tolerance: 9000 µs allows 900, but 560 µs allows 80 because 56 is under the
    // floor. Only the first duration out of range is reported.
    for (std::size_t i = 0; i < src.size(); ++i)
        if (std::abs(emitted[i] - src[i]) > std::max(80, src[i] / 10))
            return QString("duration %1: %2, expected %3").arg(i).arg(emitted[i]).arg(src[i]);
    return {};
}

// The development captures, not part of the repository: KT_IRDATA_DIR from
// the environment, else ../shared/irdata beside it.
QString irdataDir()
{
    // An unset or empty variable falls back to the path fixed at build time by the macro.
    const QString fromEnvironment = qEnvironmentVariable("KT_IRDATA_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(KT_IRDATA_DIR) : fromEnvironment;
}

// The full raw path: durations to converted text, parsed, then rendered back. Any failing step
// gives an empty list, which rawMismatch then reports as a length mismatch.
Durations roundTripRaw(const Durations &d)
{
    const auto t = parseConvertedText(convertDurations(d));
    if (!t)
        return {};
    const auto s = renderCode(t->id, t->a, t->b, t->data);
    return s ? s->durations : Durations();
}

} // namespace

// Each private slot is one test. A slot with a _data twin runs once per row that the twin adds
// with QTest::newRow, fetching the row's columns by name with QFETCH.
class TestIrCodec : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a protocol key, its A and B fields, and the converted text expected for them.
    // The text starts with a six-digit protocol id and carries A and B between colons, padded to
    // the width each protocol uses.
    void protocols_data()
    {
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<uint>("a");
        QTest::addColumn<uint>("b");
        QTest::addColumn<QByteArray>("converted");

        QTest::newRow("NEC") << QByteArray("nec") << 0x04u << 0x08u << QByteArray("010000::04:08:::");
        QTest::newRow("NECext") << QByteArray("necext") << 0x6F98u << 0x19u << QByteArray("020000::6F98:19:::");
        QTest::newRow("NEC-f16") << QByteArray("nec-f16") << 0x0B00u << 0x4ABBu << QByteArray("030000::0B00:4ABB:::");
        QTest::newRow("Samsung32") << QByteArray("samsung32") << 0x07u << 0x02u << QByteArray("040000::07:02:::");
        QTest::newRow("RC5") << QByteArray("rc5") << 0x05u << 0x35u << QByteArray("050000::05:35:::");
        QTest::newRow("RC5 command 64+") << QByteArray("rc5") << 0x10u << 0x51u << QByteArray("050000::10:51:::");
        QTest::newRow("RC5X") << QByteArray("rc5x") << 0x10u << 0x4C02u << QByteArray("060000::10:4C02:::");
        QTest::newRow("RC6") << QByteArray("rc6") << 0x00u << 0x0Cu << QByteArray("070000::00:0C:::");
        QTest::newRow("SIRC12") << QByteArray("sirc12") << 0x01u << 0x15u << QByteArray("080000::01:15:::");
        QTest::newRow("SIRC15") << QByteArray("sirc15") << 0xB7u << 0x09u << QByteArray("090000::B7:09:::");
        QTest::newRow("SIRC20") << QByteArray("sirc20") << 0xE91Au << 0x55u << QByteArray("0A0000::E91A:55:::");
        QTest::newRow("JVC") << QByteArray("jvc") << 0x8Fu << 0x95u << QByteArray("0B0000::8F:95:::");
        QTest::newRow("JVC without leader")
            << QByteArray("jvc-noleader") << 0x03u << 0xC4u << QByteArray("0C0000::03:C4:::");
        QTest::newRow("Kaseikyo") << QByteArray("kaseikyo") << 0x30085AAAu << 0x121u
                                  << QByteArray("0D0000::30085AAA:0121:::");
        QTest::newRow("Kaseikyo xor") << QByteArray("kaseikyo-xor") << 0x91403254u << 0x2Du
                                      << QByteArray("0E0000::91403254:2D:::");
        QTest::newRow("Panasonic") << QByteArray("panasonic") << 0x0080u << 0x19u << QByteArray("0F0000::0080:19:::");
        QTest::newRow("Sharp") << QByteArray("sharp") << 0x0Du << 0xFAu << QByteArray("100000::0D:FA:::");
        QTest::newRow("Sharp first half")
            << QByteArray("sharp-single") << 0x01u << 0x0Au << QByteArray("110000::01:0A:::");
        QTest::newRow("Denon") << QByteArray("denon") << 0x02u << 0xF0u << QByteArray("120000::02:F0:::");
        QTest::newRow("Denon first half")
            << QByteArray("denon-single") << 0x03u << 0xACu << QByteArray("130000::03:AC:::");
        QTest::newRow("RCA") << QByteArray("rca") << 0x0Fu << 0x57u << QByteArray("140000::0F:57:::");
        QTest::newRow("RC6 mode 6, 20 bits")
            << QByteArray("rc6-6-20") << 0x0A3u << 0x5Cu << QByteArray("150000::00A3:5C:::");
        // A vendor other than 80h, whose frames are MCE's.
        QTest::newRow("RC6 mode 6, 32 bits")
            << QByteArray("rc6-6-32") << 0x810Fu << 0x841Cu << QByteArray("160000::810F:841C:::");
        QTest::newRow("Proton") << QByteArray("proton") << 0x15u << 0x0Au << QByteArray("170000::15:0A:::");
        QTest::newRow("NEC42") << QByteArray("nec42") << 0x007Fu << 0x81u << QByteArray("180000::007F:81:::");
    }

    // Render, then read back through a receiver's distortions.
    void protocols()
    {
        QFETCH(QByteArray, key);
        QFETCH(uint, a);
        QFETCH(uint, b);
        QFETCH(QByteArray, converted);

        // An unknown key gives a null pointer, which fails here before it is dereferenced.
        const ProtocolInfo *info = protocolByKey(key.constData());
        QVERIFY(info);
        const Code code{info->id, a, b};
        const Signal s = renderProtocol(code);
        // The rendered carrier must equal the one listed for the protocol.
        QCOMPARE(s.carrierHz, info->carrierHz);
        // Four receiver views: untouched; marks 100 µs longer and spaces 100 µs shorter; every
        // duration 8 % short; and every duration 8 % long with a 40 µs skew.
        const struct
        {
            const char *name;
            int skewUs;
            int percent;
        } views[] = {{"nominal", 0, 0}, {"receiver skew", 100, 0}, {"fast clock", 0, -8}, {"slow clock", 40, 8}};
        for (const auto &v : views) {
            const Durations d = distorted(s.durations, v.skewUs, v.percent);
            // The view name is prefixed on both sides, so a failing comparison shows which
            // distortion broke the conversion.
            QCOMPARE(QByteArray((v.name + std::string(": ") + convertDurations(d)).c_str()),
                     QByteArray(v.name + QByteArray(": ") + converted));
        }
        // The converted text renders the same code again.
        const auto t = parseConvertedText(converted.toStdString());
        QVERIFY(t);
        const auto again = renderCode(t->id, t->a, t->b, t->data);
        QVERIFY(again);
        // Rendering from the parsed text must decode to exactly the starting code, not just to
        // some code of the same protocol.
        QCOMPARE(decodeProtocol(again->durations), std::optional<Code>(code));
    }

    void holdAddsRepeats()
    {
        const Code nec{ProtocolId::Nec, 0x04, 0x08};
        const auto pressed = renderProtocol(nec).durations;
        const auto held = renderProtocol(nec, 250).durations;
        // A single press: a leader pair, 32 bit pairs and a stop mark make 67 durations.
        QCOMPARE(pressed.size(), std::size_t(67));
        // Each ditto adds a gap before it and three durations of its own.
        QCOMPARE(held.size(), std::size_t(67 + 2 * (1 + 3))); // two dittos after the frame
        // The trailing dittos must not keep the frame from decoding to the same code.
        QCOMPARE(decodeProtocol(held), std::optional<Code>(nec));
        // A press of a Sony remote sends three frames.
        const auto sony = renderProtocol({ProtocolId::Sirc12, 1, 0x15}).durations;
        // Three frames mean two gaps between them; the test expects only those gaps to exceed 5000
        // µs.
        QCOMPARE(std::count_if(sony.begin(), sony.end(), [](int us) { return us > 5000; }), 2);
    }

    void realCaptures_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("labelValue");
        QTest::addColumn<Durations>("durations");
        // What each capture holds that a decoder or the raw form could get
        // wrong, by its id in the file.
        const QHash<QByteArray, const char *> cases{
            {"r12b06ebac0", "NEC: marks 30 us long, a ditto after"},
            {"r3b6df1b8e9", "NEC: timed 500/1500 us at 40 kHz, sent twice"},
            {"re37a1c678f", "RC5: command 64 and up, the first mark a whole bit"},
            {"rcfbf3761d0", "RC5: command below 64, the first mark half a bit"},
            {"r94ff3bb143", "Denon: five halves, marks down to 228 us"},
            {"r09349a0562", "Denon: marks from 230 to 306 us"},
            {"rdc2f1f7169", "NEC-f16: marks 90 us long, a ditto after"},
            {"r77fa313b24", "no label: Proton frames 16.5 ms apart"},
            {"rf70cae5675", "no label: air conditioner, two 48-bit frames 5.2 ms apart"},
            {"r1b2cd8b25e", "no label: a frame and two short repeats 51 ms apart"},
            {"r85aafb71c7", "no label: air conditioner, a 3.5/1.75 ms leader, two frames 10 ms apart"},
            {"r6e2148229f", "no label: a 2.2/0.73 ms leader, repeats 51 ms apart"},
        };
        // Rows with an id not in the table still run, named "capture" plus their id; the fixtures
        // path is fixed at build time.
        for (const Row &r : readRows(KT_FIXTURES "/captures_cc0.tsv"))
            QTest::newRow(QByteArray(cases.value(r.id, "capture")) + " (" + r.id + ")")
                << r.label << r.labelValue << r.durations;
    }

    // Labelled captures decode to their label; the others come back out
    // within tolerance from their raw form.
    void realCaptures()
    {
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, labelValue);
        QFETCH(Durations, durations);
        const auto code = decodeProtocol(durations);
        if (!label.isEmpty()) {
            // A labelled capture must decode and then agree with its label through labelAgrees; on
            // failure, the decoded code's text is the message.
            QVERIFY2(code, "not recognised");
            QVERIFY2(labelAgrees(*code, label.toStdString(), labelValue.toStdString()), codeText(*code).c_str());
            return;
        }
        if (code)
            return; // a protocol after all; the dev file check covers agreement
        // Unlabelled captures that don't decode must come back from the raw path within tolerance;
        // an empty string means they match.
        QCOMPARE(rawMismatch(durations, roundTripRaw(durations)), QString());
    }

    // Timing as the protocols' receivers check it: bit periods, and marks and
    // spaces once the signal's own mark excess is removed.
    void receiverTiming_data()
    {
        QTest::addColumn<Durations>("durations");
        QTest::addColumn<QByteArray>("recognised");

        // 16-bit frames with 330 µs marks, bit periods of 1.2 and 2.4 ms,
        // three frames 24.7 ms apart: JVC's layout, but neither its marks nor
        // its periods; Mitsubishi's timing.
        Durations ctouch;
        // Bits go out least significant first, one per pair. Each pair is a 330 µs mark and a 2070
        // µs space for 1 or 870 µs for 0, giving periods of 2400 and 1200 µs.
        const std::uint32_t bits = 0xC9A7;
        for (int frame = 0; frame < 3; ++frame) {
            for (int i = 0; i < 16; ++i)
                ctouch.insert(ctouch.end(), {330, ((bits >> i) & 1) ? 2070 : 870});
            // Each frame is 33 durations. Two 24700 µs gaps join the three frames, 101 durations
            // in all, ending on a mark.
            ctouch.push_back(330);
            if (frame < 2)
                ctouch.push_back(24700);
        }
        QTest::newRow("timed like JVC's layout, not its timing") << ctouch << QByteArray("Mitsubishi D=167 F=201");

        const Durations nec = renderProtocol({ProtocolId::Nec, 0x04, 0x08}).durations;
        // A 240 µs skew lengthens marks and shortens spaces by the same amount, so bit periods are
        // kept and the code must still be read.
        QTest::newRow("NEC, marks 240 us long") << distorted(nec, 240, 0) << QByteArray("NEC D=4 F=8");
        // An empty expected text means recogniseProtocol must return no code, and the signal must
        // then take the raw path.
        QTest::newRow("NEC, marks 330 us long") << distorted(nec, 330, 0) << QByteArray();
        QTest::newRow("NEC, every duration 15 % long") << distorted(nec, 0, 15) << QByteArray();
        // Starting at index 2, every mark becomes 330 µs, so the leader mark and every space keep
        // their values and the bit periods shrink.
        Durations shortMarks = nec;
        for (std::size_t i = 2; i < shortMarks.size(); i += 2)
            shortMarks[i] = 330;
        QTest::newRow("NEC, bit marks 330 us") << shortMarks << QByteArray();
        // Within what a receiver reads, but the code's own signal, nominally
        // timed, would not give the capture back.
        QTest::newRow("NEC, every duration 11 % short") << distorted(nec, 0, -11) << QByteArray();
        const Durations rc5 = renderProtocol({ProtocolId::Rc5, 0x05, 0x01}).durations;
        // A 60 µs skew must still decode; marks 460 µs longer or 100 µs shorter must not.
        QTest::newRow("RC5, receiver skew") << distorted(rc5, 60, 0) << QByteArray("RC5 D=5 F=1");
        QTest::newRow("RC5, marks 460 us long") << distorted(rc5, 460, 0) << QByteArray();
        QTest::newRow("RC5, marks 100 us short") << distorted(rc5, -100, 0) << QByteArray();
        // Rendered with a hold of 200, so repeats follow the frame; the skew must not lose the
        // code.
        const Durations jvc = renderProtocol({ProtocolId::JvcNoLeader, 0x03, 0xC4}, 200).durations;
        QTest::newRow("JVC repeats, receiver skew") << distorted(jvc, 60, 0) << QByteArray("JVC D=3 F=196");
    }

    void receiverTiming()
    {
        QFETCH(Durations, durations);
        QFETCH(QByteArray, recognised);
        // This test calls recogniseProtocol, not decodeProtocol; a null result compares as an
        // empty text.
        const auto code = recogniseProtocol(durations);
        QCOMPARE(QByteArray(code ? codeText(*code).c_str() : ""), recognised);
        if (recognised.isEmpty()) {
            // Stored as it came, and given back within tolerance.
            const auto t = parseConvertedText(convertDurations(durations));
            // A stored raw code is told apart from a protocol by the first two hex digits of its
            // id, which must be at least kFirstStoredId.
            QVERIFY(t && hexValue(t->id.substr(0, 2)).value() >= kFirstStoredId);
            QCOMPARE(rawMismatch(durations, roundTripRaw(durations)), QString());
        }
    }

    void glitchInLeaderSpace()
    {
        Durations d = renderProtocol({ProtocolId::Nec, 0x20, 0x02}).durations;
        // A 180 µs false mark splitting the leader space.
        d[1] = 3497;
        d.insert(d.begin() + 2, {180, 797});
        QCOMPARE(decodeProtocol(d), std::optional<Code>(Code{ProtocolId::Nec, 0x20, 0x02}));
    }

    void devFileAgrees()
    {
        const QString path = irdataDir() + "/raw_signals_dev.tsv";
        if (!QFile::exists(path))
            QSKIP("needs the development captures in ../shared/irdata (or KT_IRDATA_DIR)");
        int labelled = 0, agree = 0;
        QStringList misses;
        // Unlabelled rows are skipped, and each miss is listed with its id, its label and what was
        // decoded, or "none".
        for (const Row &r : readRows(path)) {
            if (r.label.isEmpty())
                continue;
            ++labelled;
            const auto code = decodeProtocol(r.durations);
            if (code && labelAgrees(*code, r.label.toStdString(), r.labelValue.toStdString()))
                ++agree;
            else
                misses << QString("%1 %2 -> %3").arg(r.id, r.label, code ? codeText(*code).c_str() : "none");
        }
        // Without this check, a file with no labelled rows would pass trivially.
        QVERIFY(labelled > 0);
        // At least 99.5 % must agree, checked in integers: with 400 labelled rows, 398 agreements
        // pass and 397 fail.
        QVERIFY2(agree * 1000 >= labelled * 995, qPrintable(misses.join('\n')));
    }

    void rawRoundTrip()
    {
        // An air conditioner's long frame with a header and an odd trailer.
        Durations d{3100, 1600};
        // The fixed seed 7 makes the signal, and so its converted text, the same on every run.
        QRandomGenerator random(7);
        // Marks run from 420 to 459 µs and spaces from 1250 to 1309 or 400 to 439 µs, so durations
        // spread within their classes.
        for (int i = 0; i < 300; ++i) {
            d.push_back(420 + int(random.bounded(40)));
            d.push_back(random.bounded(2) ? 1250 + int(random.bounded(60)) : 400 + int(random.bounded(40)));
        }
        d.push_back(430);
        // The header, 300 pairs, trailer mark and this gap make 604 durations. Copying the first
        // 603 (all but the gap) brings the total to 1207.
        d.push_back(20500);
        d.insert(d.end(), d.begin(), d.begin() + 603); // the frame again after a gap
        // No protocol may claim this signal, so conversion has to take the raw path.
        QVERIFY(!decodeProtocol(d));
        const std::string text = convertDurations(d);
        const auto t = parseConvertedText(text);
        QVERIFY(t);
        QVERIFY(hexValue(t->id.substr(0, 2)).value() >= kFirstStoredId);
        // A is "01", the data is whole 16-hex-digit blocks, and B holds the block count in hex.
        QCOMPARE(t->a, std::string("01"));
        QCOMPARE(t->data.size() % 16, std::size_t(0));
        QCOMPARE(hexValue(t->b).value(), std::uint32_t(t->data.size() / 16));
        QCOMPARE(rawMismatch(d, roundTripRaw(d)), QString());
        // Equal frames are kept once: well under the 2 bytes per duration.
        QVERIFY(t->data.size() / 2 < d.size() / 4);
        // The same signal gives the same id; another one another id.
        QCOMPARE(convertDurations(d), text);
        // Index 10 is a mark; moving it by 800 µs must change the id.
        d[10] += 800;
        QVERIFY(parseConvertedText(convertDurations(d))->id != t->id);
    }

    // A stored copy gives back a second capture of its signal, jittered a
    // few microseconds, but no other signal.
    void rawGivesBackAnotherCapture_data()
    {
        QTest::addColumn<Durations>("capture");
        QTest::addColumn<bool>("givenBack");
        const Durations d = roundValuesApart();
        QTest::newRow("itself") << d << true;
        Durations jittered = d;
        for (std::size_t i = 0; i < jittered.size(); ++i)
            jittered[i] += i % 3 == 0 ? 2 : -2;
        QTest::newRow("jittered by 2 us") << jittered << true;
        Durations bit = d;
        // Index 3 is the first bit's space, so swapping its length flips one bit.
        bit[3] = bit[3] == 1344 ? 672 : 1344;
        QTest::newRow("one bit other") << bit << false;
        Durations longer = d;
        // Adds one more mark and one more space.
        longer.insert(longer.end(), {672, 672});
        QTest::newRow("one duration more") << longer << false;
        Durations slow = d;
        for (int &us : slow)
            us = us * 120 / 100;
        QTest::newRow("20 % slower") << slow << false;
    }

    void rawGivesBackAnotherCapture()
    {
        QFETCH(Durations, capture);
        QFETCH(bool, givenBack);
        // The stored copy is always the undistorted signal; only the capture changes from row to
        // row.
        const auto stored = packRaw(roundValuesApart());
        QVERIFY(stored);
        QCOMPARE(rawGivesBack(*stored, capture), givenBack);
    }

    void rawLimits()
    {
        // Thirty classes in turn over 5000 durations: beyond 255 blocks.
        Durations wild;
        // Durations start at 100 µs and grow by a factor of 1.14, cycling every 30 steps, 5000
        // durations in all.
        for (int i = 0; i < 5000; ++i)
            wild.push_back(int(100 * std::pow(1.14, i % 30)));
        // Past the block limit, convertDurations gives an empty text and packRaw gives no value,
        // rather than a cut-short code.
        QCOMPARE(convertDurations(wild), std::string());
        QVERIFY(!packRaw(wild));
        // Data is read only as whole blocks, at most 255 of them.
        const auto packed = packRaw(Durations{9000, 4500, 560});
        // Three durations pack into 16 bytes.
        QVERIFY(packed && packed->size() == 16);
        auto ragged = *packed;
        ragged.pop_back();
        // One byte short of a whole block is rejected.
        QVERIFY(!unpackRaw(ragged));
        // 256 blocks of eight bytes is one more than 255 and is rejected, as is a single block of
        // zeros.
        QVERIFY(!unpackRaw(std::vector<std::uint8_t>(256 * 8, 0x11)));
        QVERIFY(!unpackRaw(std::vector<std::uint8_t>(8, 0)));
    }

    // Every protocol is read and written by exactly one family or table row.
    void everyProtocolHasOneFamily()
    {
        // For every protocol, this counts the families whose ids list it and the shape rows whose
        // info names it. A total of 0 means nothing reads it; 2 or more means two readers compete.
        for (const ProtocolInfo &p : ircodec::protocols()) {
            const auto families = std::count_if(std::begin(kFamilies), std::end(kFamilies), [&](const Family *f) {
                return std::find(f->ids.begin(), f->ids.end(), p.id) != f->ids.end();
            });
            const auto rows = std::count_if(shape::rows().begin(), shape::rows().end(),
                                            [&](const shape::Row *r) { return r->info.id == p.id; });
            QVERIFY2(families + rows == 1, p.key);
        }
    }

    // The record text "C00080" + id + A + B never exceeds the 22-byte record.
    void recordFitsKeyRecord()
    {
        for (const ProtocolInfo &p : ircodec::protocols()) {
            // aMax and bMax give the widest A and B text that each protocol can produce.
            const std::string text = formatConvertedText(convertedText({p.id, p.aMax, p.bMax}));
            const auto t = parseConvertedText(text);
            QVERIFY(t);
            // kKeyRecordBytes counts bytes while the record is hex text at two characters per
            // byte, hence the factor 2; the 6 counts the prefix.
            QVERIFY2(6 + t->id.size() + t->a.size() + t->b.size() <= 2 * kKeyRecordBytes, p.key);
        }
        // A stored code: a six-digit id plus two-digit A and B.
        QVERIFY(6 + 6 + 2 + 2 <= 2 * kKeyRecordBytes); // a stored code
    }

    // A relearned key keeps the stale tail of an older, longer record: the
    // id alone says where A and B end.
    void recordReadBack_data()
    {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("fields");
        // Rows marked ok must parse to the id, A and B shown, ignoring any characters past B. The
        // failing rows have an unknown id, a protocol id with nonzero low bytes, or too few
        // characters left for B.
        QTest::newRow("NEC over Kaseikyo")
            << QByteArray("C00000010000040830085AAA012100000000000000") << true << QByteArray("010000 04 08");
        QTest::newRow("stored code") << QByteArray("C000802A1B2C0103FFFFFFFFFFFFFFFFFFFFFFFFFF") << true
                                     << QByteArray("2A1B2C 01 03");
        QTest::newRow("Kaseikyo") << QByteArray("C000000D000030085AAA0121") << true
                                  << QByteArray("0D0000 30085AAA 0121");
        QTest::newRow("unknown protocol")
            << QByteArray("C00000000000040800000000000000000000000000") << false << QByteArray();
        QTest::newRow("protocol id with low bytes") << QByteArray("C000000112340408") << false << QByteArray();
        QTest::newRow("cut short") << QByteArray("C000000D000030085AAA01") << false << QByteArray();
    }

    void recordReadBack()
    {
        QFETCH(QByteArray, record);
        QFETCH(bool, ok);
        QFETCH(QByteArray, fields);
        const auto r = parseKeyRecord(record.toStdString());
        QCOMPARE(bool(r), ok);
        // Fields are compared only when parsing should succeed, since r holds nothing otherwise.
        if (ok)
            QCOMPARE(QByteArray((r->id + " " + r->a + " " + r->b).c_str()), fields);
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Every row must convert to an empty string, however its body is broken; no row may
        // convert in part.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not hex") << QByteArray("01C6XYZWFEFE0014EDED");
        QTest::newRow("no close") << QByteArray("01C6013A00C6");
        QTest::newRow("close only") << QByteArray("FEFE0014EDED");
        QTest::newRow("ragged") << QByteArray("01C6013A00CFEFE0014EDED");
        QTest::newRow("words after close") << QByteArray("01C6EDED01C6");
        QTest::newRow("gap not closed") << QByteArray("01C6FEFE0017");
        QTest::newRow("with prefix") << QByteArray("1251201C6013A00C6FEFE0014EDED");
    }

    void malformed()
    {
        QFETCH(QByteArray, body);
        QCOMPARE(convertPulseBody(body.toStdString()), std::string());
    }

    void pulseBodyGaps()
    {
        // Frames arrive with their gaps in whole milliseconds.
        const auto d = parsePulseBody("01C6013A00C6FEFE0017EDED01C6EDED");
        // Plain hex words come back as their values, and the gap comes back as 23500 µs between
        // the frames.
        QCOMPARE(d, std::optional<Durations>(Durations{0x1C6, 0x13A, 0xC6, 23500, 0x1C6}));
        const Durations nec = renderProtocol({ProtocolId::Nec, 0x04, 0x08}, 200).durations;
        // A held press, written as a pulse body, must still convert to the plain code's text.
        QCOMPARE(convertPulseBody(formatPulseBody(nec)), std::string("010000::04:08:::"));
    }

    // The library keytutor loads: the C entry point and its text's lifetime.
    void sharedLibrary()
    {
        // KT_BIN_DIR is fixed at build time; QLibrary adds the platform's library suffix.
        QLibrary lib(KT_BIN_DIR "/irshape");
        QVERIFY2(lib.load(), qPrintable(lib.errorString()));
        using Convert = const char *(*)(const char *, int);
        const auto convert = reinterpret_cast<Convert>(lib.resolve("ConvertCode"));
        QVERIFY(convert);
        const std::string body = formatPulseBody(renderProtocol({ProtocolId::Rc5, 0x05, 0x35}).durations);
        const char *first = convert(body.c_str(), 2);
        QCOMPARE(QByteArray(first), QByteArray("050000::05:35:::"));
        // With 1 as the second argument the same body gives an empty text; empty and null input
        // give empty text too.
        QCOMPARE(QByteArray(convert(body.c_str(), 1)), QByteArray());
        QCOMPARE(QByteArray(convert("", 2)), QByteArray());
        QCOMPARE(QByteArray(convert(nullptr, 2)), QByteArray());
        // The text is rebuilt in the same buffer: a short one after a long
        // raw code keeps nothing of it.
        const std::string raw = formatPulseBody(Durations{3000, 1000, 500, 1500, 500, 700, 2500, 400, 1200});
        // After this call the buffer holds a raw text longer than 30 characters.
        QCOMPARE(QByteArray(convert(raw.c_str(), 2)), QByteArray::fromStdString(convertPulseBody(raw)));
        QVERIFY(convertPulseBody(raw).size() > 30);
        // The short text must match exactly, so no characters of the longer raw text may remain
        // past its end.
        QCOMPARE(QByteArray(convert(body.c_str(), 2)), QByteArray("050000::05:35:::"));

        // Each thread's text stays its own until that thread calls again.
        const std::string other = formatPulseBody(renderProtocol({ProtocolId::Nec, 0x04, 0x08}).durations);
        std::atomic<int> wrong{0};
        // Each worker calls 200 times and yields between each call and reading its result, so the
        // other thread may call in between. A single buffer shared by both threads would then show
        // the other thread's text.
        auto worker = [&](const std::string &in, const QByteArray &expected) {
            for (int i = 0; i < 200; ++i) {
                const char *out = convert(in.c_str(), 2);
                std::this_thread::yield();
                if (QByteArray(out) != expected)
                    ++wrong;
            }
        };
        std::thread a(worker, body, QByteArray("050000::05:35:::"));
        std::thread b(worker, other, QByteArray("010000::04:08:::"));
        a.join();
        b.join();
        // wrong is atomic because both workers increment it.
        QCOMPARE(wrong.load(), 0);
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestIrCodec)
#include "tst_ircodec.moc"
