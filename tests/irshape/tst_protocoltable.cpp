#include "codedform.h"
#include "codetext.h"
#include "converter.h"
#include "labelcheck.h"
#include "protocol.h"
#include "protocols/readers.h"
#include "protocols/shape.h"
#include "replay.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QTest>

using namespace ircodec;

namespace {

const shape::Row &rowNamed(const QByteArray &key)
{
    for (const shape::Row *row : shape::rows())
        if (key == row->info.key)
            return *row;
    qFatal("no row %s", key.constData());
}

// A code of the row with every field at `pick` of its range: 0 lowest,
// 1 highest, 2 a random value.
Code sampleCode(const shape::Row &row, int pick, QRandomGenerator &random)
{
    Code code{row.info.id};
    for (std::size_t f = 0; f < row.info.fields.size(); ++f) {
        const int bits = row.info.fields[f].bits;
        const std::uint32_t most = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
        setFieldValue(code, int(f),
                      pick == 0       ? 0
                          : pick == 1 ? most
                                      : random.bounded(most) + (random.bounded(2) ? 1 : 0));
    }
    return code;
}

// Every mark longer and every space shorter by `excessUs`, as receivers do.
Durations received(const Durations &d, int excessUs)
{
    Durations out = d;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] += i % 2 == 0 ? excessUs : -excessUs;
    return out;
}

// Codes written as "key:0xF1:0xF2..." in the capture tables.
std::optional<Code> codeOfNotation(const QByteArray &text)
{
    const QList<QByteArray> parts = text.split(':');
    const ProtocolInfo *info = protocolByKey(parts.value(0).toStdString());
    if (!info || parts.size() != 1 + info->fieldCount())
        return std::nullopt;
    Code code{info->id};
    for (int f = 0; f < info->fieldCount(); ++f) {
        bool ok = false;
        setFieldValue(code, f, parts[f + 1].toUInt(&ok, 16));
        if (!ok)
            return std::nullopt;
    }
    return code;
}

// Fixture rows of the engine's options, apart from any protocol.
namespace fixture {

using namespace shape;

// Frames of F while held, one of E on release; the capture may stop
// before the release frame.
constexpr FieldInfo kHeldReleaseFields[] = {{"F", 4}, {"E", 4}};
constexpr Item kHeld[] = {mark(2000), space(1000), bits(0, 4), mark(500), gap(20000)};
constexpr Item kRelease[] = {mark(2000), space(1000), bits(1, 4), mark(500), gap(20000)};
constexpr Row heldRelease(bool endingMayBeLastRepeat)
{
    return Row{.info = {ProtocolId::F12x, "held-release", "", 38000, 0, 0, 0, 0, 1, kHeldReleaseFields},
               .coding = pulseDistance(500, 500, 1500),
               .repeat = kHeld,
               .ending = kRelease,
               .endingMayBeLastRepeat = endingMayBeLastRepeat,
               .tolerance = unitTolerance(500)};
}

// Fields A:3 and B:5 and a toggle T:2 sent as one word of two-bit
// symbols, T first: the symbol of T's low bit carries A's high bit too.
constexpr FieldInfo kWordFields[] = {{"A", 3}, {"B", 5}};
constexpr int kWordToggle = 2, kWord = 3;
constexpr Item kWordFrame[] = {mark(3000), space(1000), bits(kWord, 10), mark(500), gap(20000)};
void packWord(Slots &s)
{
    s[kWord] = s[kWordToggle] << 8 | s[0] << 5 | s[1];
}
void unpackWord(Slots &v, Slots &known)
{
    v[0] = v[kWord] >> 5 & 7;
    v[1] = v[kWord] & 31;
    v[kWordToggle] = v[kWord] >> 8;
    known[0] = known[kWord] >> 5 & 7;
    known[1] = known[kWord] & 31;
    known[kWordToggle] = known[kWord] >> 8;
}
constexpr Row word(bool unpack)
{
    return Row{.info = {ProtocolId::Grundig16, "word", "", 38000, 0, 0, 0, 0, 2, kWordFields},
               .coding = {4, {Symbol{500, -500}, Symbol{500, -1000}, Symbol{500, -1500}, Symbol{500, -2000}}},
               .msbFirst = true,
               .repeat = kWordFrame,
               .derivedSlots = 1u << kWord,
               .derive = packWord,
               .unpack = unpack ? unpackWord : nullptr,
               .toggleSlot = kWordToggle,
               .tolerance = unitTolerance(500)};
}

} // namespace fixture

} // namespace

class TestProtocolTable : public QObject
{
    Q_OBJECT

private slots:
    // Each row reads back what it writes, for the lowest, highest and random
    // fields, every toggle value, a short and a held press, at nominal
    // timing and as a receiver stretches it; and the code gives its own
    // signal back.
    void everyRowReadsWhatItWrites_data()
    {
        QTest::addColumn<QByteArray>("key");
        for (const shape::Row *row : shape::rows())
            QTest::newRow(row->info.key) << QByteArray(row->info.key);
    }
    void everyRowReadsWhatItWrites()
    {
        QFETCH(QByteArray, key);
        const shape::Row &row = rowNamed(key);
        QRandomGenerator random(7);
        for (int pick = 0; pick < 6; ++pick) {
            Code code = sampleCode(row, std::min(pick, 2), random);
            if (row.accept) {
                // A row that takes some values only: the first one it takes.
                shape::Slots values{};
                shape::Slots known{};
                for (int f = 0; f < row.info.fieldCount(); ++f) {
                    values[std::size_t(f)] = fieldValue(code, f);
                    known[std::size_t(f)] = ~std::uint64_t(0);
                }
                if (!row.accept(values, known))
                    continue;
            }
            for (unsigned press = 0; press < unsigned(row.info.pressStates); ++press) {
                for (const int holdMs : {0, 300}) {
                    // A row told from another by its repeats reads held keys only.
                    if (holdMs == 0 && row.leastFramesRead > 1)
                        continue;
                    const Durations sent = shape::render(row, code, holdMs, press);
                    QVERIFY2(!sent.empty(), qPrintable(QString::fromStdString(fieldText(code))));
                    for (const int excess : {0, 80, -40}) {
                        const auto read = shape::decode(row, received(sent, excess));
                        QVERIFY2(read && *read == code,
                                 qPrintable(QStringLiteral("%1 press %2 hold %3 excess %4")
                                                .arg(QString::fromStdString(fieldText(code)))
                                                .arg(press)
                                                .arg(holdMs)
                                                .arg(excess)));
                    }
                    QVERIFY(codeReplays(sent, code));
                }
            }
        }
    }

    // A recognised code is kept in the fewest bytes the remote allows: in
    // the key record for a protocol the remote renders by itself, else as a
    // coded form of a block or two; either way it reads back as the code and
    // renders the same signal.
    void storedFormsReadBack()
    {
        QRandomGenerator random(11);
        for (const ProtocolInfo &info : protocols()) {
            const shape::Row *row = shape::rowOf(info.id);
            if (!row)
                continue;
            const Code code = sampleCode(*row, 2, random);
            const ConvertedText t = convertedText(code);
            QVERIFY2(t.id.size() == 6, info.key);
            if (info.coded()) {
                QCOMPARE(t.a, std::string("02"));
                QVERIFY2(t.data.size() <= 2 * 2 * 8, info.key);
                QCOMPARE(t.b, hexDigitsOf(t.data.size() / 16));
            } else {
                QVERIFY2(t.data.empty(), info.key);
                QVERIFY2(6 + 6 + t.a.size() + t.b.size() <= 2 * 22, info.key);
            }
            const auto back = codeOfParts(t.id, t.a, t.b, t.data);
            QVERIFY2(back && *back == code, info.key);
            const auto signal = renderCode(t.id, t.a, t.b, t.data);
            QVERIFY2(signal && signal->durations == renderProtocol(code).durations, info.key);
        }
    }

    // Coded data that is not a well-formed coded form is refused.
    void malformedCodedForms_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not whole blocks") << QByteArray::fromHex("26 82 00 00 00 00 00");
        QTest::newRow("unknown protocol") << QByteArray::fromHex("FE 00 00 00 00 00 00 00");
        QTest::newRow("a native protocol") << QByteArray::fromHex("01 04 08 00 00 00 00 00");
        QTest::newRow("padding not zero") << QByteArray::fromHex("26 82 00 00 00 00 00 01");
        QTest::newRow("a block too many") << QByteArray::fromHex("26 82 00 00 00 00 00 00 00 00 00 00 00 00 00 00");
    }
    void malformedCodedForms()
    {
        QFETCH(QByteArray, data);
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                     std::size_t(data.size()));
        QVERIFY(!codeOfCodedForm(bytes));
    }

    // Real captures of each protocol (CC0 rows of the development captures,
    // one table per shape under captures/): learning one stores its code.
    void realCaptures_data()
    {
        QTest::addColumn<QByteArray>("what");
        QTest::addColumn<QByteArray>("timings");
        const QDir dir(QStringLiteral(KT_PROTOCOL_CAPTURES));
        int added = 0;
        for (const QString &name : dir.entryList({QStringLiteral("*.tsv")}, QDir::Files, QDir::Name)) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QList<QByteArray> head = f.readLine().trimmed().split('\t');
            const int id = head.indexOf("id"), what = head.indexOf("what"), timings = head.indexOf("timings_us");
            QVERIFY2(id >= 0 && what >= 0 && timings >= 0, qPrintable(name));
            while (!f.atEnd()) {
                const QList<QByteArray> c = f.readLine().trimmed().split('\t');
                if (c.size() <= timings)
                    continue;
                QTest::newRow(qPrintable(name + QLatin1Char(' ') + QString::fromLatin1(c[id])))
                    << c[what] << c[timings];
                ++added;
            }
        }
        if (added == 0)
            QTest::newRow("no tables") << QByteArray() << QByteArray();
    }
    void realCaptures()
    {
        QFETCH(QByteArray, what);
        QFETCH(QByteArray, timings);
        if (what.isEmpty())
            QSKIP("no capture tables");
        Durations d;
        for (const QByteArray &t : timings.split(' '))
            d.push_back(t.toInt());
        const auto expected = codeOfNotation(what);
        QVERIFY2(expected, what.constData());
        const auto code = recogniseProtocol(d);
        QVERIFY2(code, "not recognised");
        QCOMPARE(QString::fromStdString(fieldText(*code)), QString::fromStdString(fieldText(*expected)));
        QCOMPARE(code->protocol, expected->protocol);
    }

    // Where two protocols read one signal, the table of precedence decides:
    // each row names the code a signal is written from and the protocol
    // that must recognise it.
    void precedence_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<QByteArray>("recognisedAs");
        // NEC's frame: NEC with dittos, NEC2 repeating the whole frame, and
        // Pioneer for the maker's device numbers.
        QTest::newRow("NEC held, dittos") << QByteArray("nec:0x04:0x08") << 300 << QByteArray("nec");
        QTest::newRow("NEC2 held, whole frames") << QByteArray("nec2:0x04:0xFB:0x08") << 300 << QByteArray("nec2");
        QTest::newRow("NEC frame of a Pioneer device") << QByteArray("nec:0xA5:0x08") << 0 << QByteArray("pioneer");
        QTest::newRow("Pioneer held") << QByteArray("pioneer:0xA5:0x08") << 300 << QByteArray("pioneer");
        QTest::newRow("NEC2 frames of a Pioneer device")
            << QByteArray("nec2:0xA5:0x5A:0x08") << 300 << QByteArray("pioneer");
        QTest::newRow("Pioneer two parts")
            << QByteArray("pioneer-2part:0xA5:0x08:0xAF:0x38") << 300 << QByteArray("pioneer-2part");
        // NEC-shaped and other pulse rows: Samsung32 keeps NECx frames whose
        // address repeats, NECx the others, NECx-f16 those without the
        // command's complement; Kaseikyo's family keeps SharpDVD's frames;
        // Samsung36 and Samsung-SMT-G, alike but for the space after the
        // address and the period, each keep their own.
        QTest::newRow("NECx frame of a repeated address")
            << QByteArray("necx:0x07:0x07:0x02") << 300 << QByteArray("samsung32");
        QTest::newRow("NECx") << QByteArray("necx:0x07:0x08:0x02") << 300 << QByteArray("necx");
        QTest::newRow("NECx-f16 with a complement")
            << QByteArray("necx-f16:0x07:0x08:0x02:0xFD") << 300 << QByteArray("necx");
        QTest::newRow("NECx-f16") << QByteArray("necx-f16:0x07:0x08:0x02:0x03") << 300 << QByteArray("necx-f16");
        QTest::newRow("SharpDVD") << QByteArray("sharpdvd:0x1:0x02:0x34:0x1") << 0 << QByteArray("kaseikyo");
        QTest::newRow("Samsung36") << QByteArray("samsung36:0x20:0x00:0x0B:0x7") << 300 << QByteArray("samsung36");
        QTest::newRow("Samsung-SMT-G") << QByteArray("samsung-smt-g:0x0400:0xE:0xD02F") << 300
                                       << QByteArray("samsung-smt-g");
        QTest::newRow("48-NEC held") << QByteArray("nec48:0x01:0xFE:0x11:0x11") << 300 << QByteArray("nec48");
        // Akai's frames of ones leave under 4 ms to the next.
        QTest::newRow("Akai held, frames of ones") << QByteArray("akai:0x7:0x7F") << 300 << QByteArray("akai");
        // RC6's frames (bi-phase rows): MCE is mode 6 with 32 bits of vendor
        // 80h and a trailer bit of 0; RC6's family reads the other mode 6
        // frames of 32 bits, RC6-M-32 the other modes.
        QTest::newRow("MCE frame, once kept as RC6 mode 6")
            << QByteArray("rc6-6-32:0x800F:0x041C") << 0 << QByteArray("mce");
        QTest::newRow("MCE held") << QByteArray("mce:0x04:0x0F:0x1C") << 300 << QByteArray("mce");
        QTest::newRow("RC6 mode 6 of vendor 81h")
            << QByteArray("rc6-6-32:0x810F:0x841C") << 0 << QByteArray("rc6-6-32");
        QTest::newRow("RC6-M-32 in mode 6")
            << QByteArray("rc6-m:0x81:0x0F:0x04:0x1C:0x6") << 0 << QByteArray("rc6-6-32");
        QTest::newRow("RC6-M-32 in mode 6 of vendor 80h")
            << QByteArray("rc6-m:0x80:0x0F:0x04:0x1C:0x6") << 0 << QByteArray("mce");
        QTest::newRow("RC6-M-32 in mode 5")
            << QByteArray("rc6-m:0x80:0x0F:0x04:0x1C:0x5") << 300 << QByteArray("rc6-m");
        QTest::newRow("RC6 mode 6, 28 bits")
            << QByteArray("rc6-m-28:0x00:0x813:0x5B:0x6") << 0 << QByteArray("rc6-m-28");
        // Symbol-coded and leaderless rows: no older family or earlier row
        // takes their frames.
        QTest::newRow("F12x held") << QByteArray("f12x:0x03:0x01:0x41:0x42") << 300 << QByteArray("f12x");
        QTest::newRow("Grundig16") << QByteArray("grundig16:0x7F:0x14") << 0 << QByteArray("grundig16");
        QTest::newRow("Nokia") << QByteArray("nokia:0x0E:0x00:0x67") << 0 << QByteArray("nokia");
        QTest::newRow("Nokia12") << QByteArray("nokia12:0x0E:0x67") << 0 << QByteArray("nokia12");
        QTest::newRow("Nokia32") << QByteArray("nokia32:0x21:0xA0:0x00:0x26") << 300 << QByteArray("nokia32");
        QTest::newRow("Xiaomi") << QByteArray("xiaomi:0x89:0x46") << 0 << QByteArray("xiaomi");
        QTest::newRow("Sejin-1-38") << QByteArray("sejin:0x10:0x59:0x00:0x00") << 0 << QByteArray("sejin");
        QTest::newRow("Epson held") << QByteArray("epson:0x62:0xAA:0x0A:0x02:0x00:0x01:0x03") << 300
                                    << QByteArray("epson");
        QTest::newRow("PCTV") << QByteArray("pctv:0xDF:0x16") << 0 << QByteArray("pctv");
        QTest::newRow("Zenith5") << QByteArray("zenith:0x05:0x01:0x10") << 0 << QByteArray("zenith");
        QTest::newRow("Fujitsu_Aircon") << QByteArray(
            "fujitsu-aircon:0x08:0x02:0x00:0x00:0x00:0x00:0x01:0x0123:0x0456:0x01")
                                        << 0 << QByteArray("fujitsu-aircon");
        // Kaseikyo's makers and the smaller protocols: a maker's frame is
        // read by its maker's layout and check, though the family's generic
        // nibble check holds for these ones too (makerFramesAsKaseikyo: the
        // frames of its xor check). NECx1 is told from NECx by its short
        // repeat frame alone.
        QTest::newRow("Teac-K held, dittos") << QByteArray("teac-k:0x0:0x04:0x19:0x1") << 300 << QByteArray("teac-k");
        QTest::newRow("Teac-K frame of the family's check")
            << QByteArray("teac-k:0x0:0x04:0x03:0x1") << 0 << QByteArray("teac-k");
        QTest::newRow("Mitsubishi-K frame of the family's check")
            << QByteArray("mitsubishi-k:0x10:0x17:0x00") << 0 << QByteArray("mitsubishi-k");
        QTest::newRow("Fujitsu frame of the family's check")
            << QByteArray("fujitsu:0x10:0x10:0x11:0x0") << 300 << QByteArray("fujitsu");
        QTest::newRow("Fujitsu-56") << QByteArray("fujitsu-56:0x10:0x10:0xFD:0x0:0x02") << 0
                                    << QByteArray("fujitsu-56");
        QTest::newRow("Panasonic2") << QByteArray("panasonic2:0x80:0x00:0x19:0x01") << 300 << QByteArray("panasonic2");
        QTest::newRow("JVC-56") << QByteArray("jvc-56:0x80:0x00:0x19:0x01") << 0 << QByteArray("jvc-56");
        QTest::newRow("NECx1 held") << QByteArray("necx1:0x3E:0x3E:0x46") << 300 << QByteArray("necx1");
        QTest::newRow("NECx1 frame alone, a repeated address")
            << QByteArray("necx1:0x3E:0x3E:0x46") << 0 << QByteArray("samsung32");
        QTest::newRow("NECx1 frame alone") << QByteArray("necx1:0x3E:0x3F:0x46") << 0 << QByteArray("necx");
        QTest::newRow("IODATAn") << QByteArray("iodatan:0x2A:0x41:0x70:0xF:0x45:0x42") << 300 << QByteArray("iodatan");
        QTest::newRow("SIM2 held") << QByteArray("sim2:0xE9:0xF8") << 300 << QByteArray("sim2");
        QTest::newRow("Sony8 held") << QByteArray("sony8:0xFE") << 300 << QByteArray("sony8");
        QTest::newRow("F32 held") << QByteArray("f32:0xF0:0x45:0xEE:0xC9") << 300 << QByteArray("f32");
        QTest::newRow("Lutron held") << QByteArray("lutron:0x8844BE") << 300 << QByteArray("lutron");
    }
    void precedence()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, holdMs);
        QFETCH(QByteArray, recognisedAs);
        const auto code = codeOfNotation(sent);
        QVERIFY(code);
        const auto read = recogniseProtocol(renderProtocol(*code, holdMs).durations);
        QVERIFY(read);
        QCOMPARE(QByteArray(protocolInfo(read->protocol)->key), recognisedAs);
    }

    // A two-part Pioneer remote that repeats the pair while held, A B A B,
    // is read as the code; a pair whose second part differs is not.
    void pioneerPairRepeated()
    {
        const Code code{ProtocolId::Pioneer2Part, 0xA5, 0x08, {0xAF, 0x38}};
        Durations twice = renderProtocol(code).durations;
        const Durations press = twice;
        twice.push_back(26000);
        twice.insert(twice.end(), press.begin(), press.end());
        const auto read = recogniseProtocol(twice);
        QVERIFY(read);
        QCOMPARE(*read, code);

        Code other = code;
        other.more[1] = 0x39;
        Durations mixed = press;
        mixed.push_back(26000);
        const Durations otherPress = renderProtocol(other).durations;
        mixed.insert(mixed.end(), otherPress.begin(), otherPress.end());
        const auto wrong = recogniseProtocol(mixed);
        QVERIFY(!wrong || wrong->protocol != ProtocolId::Pioneer2Part);
    }

    // A learned MCE key flips the toggle inside its frame on each press, as
    // the remote does: the press it learned from, then the other value.
    void mceTogglesPerPress()
    {
        // A press with the toggle set, as RC6's family wrote it (bit 15 of B).
        const Durations captured = renderProtocol({ProtocolId::Rc6Mode6Bits32, 0x800F, 0x841C}).durations;
        const auto code = recogniseProtocol(captured);
        QVERIFY(code);
        QCOMPARE(QString::fromStdString(codeText(*code)), QStringLiteral("MCE D=4 S=15 F=28"));
        QCOMPARE(renderProtocol(*code, 0, 1).durations, captured);
        const Durations other = renderProtocol(*code, 0, 0).durations;
        QVERIFY(other != captured);
        QCOMPARE(renderProtocol(*code, 0, 2).durations, other);
        QCOMPARE(recogniseProtocol(other), code);
    }

    // Development captures, read from the shared data at test time (their
    // licences keep them out of the repository): what learning each
    // stores, "raw" where the capture must stay as it came.
    void devCaptures_data()
    {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<QByteArray>("what");
        QTest::newRow("MCE") << QByteArray("rcbf6ddf220") << QByteArray("mce:0x04:0x0F:0x03");
        QTest::newRow("MCE, toggle set") << QByteArray("r57757b56f8") << QByteArray("mce:0x04:0x0F:0x02");
        QTest::newRow("RC6-M-32 of vendor 80h") << QByteArray("rad72bde27a") << QByteArray("mce:0x04:0x0F:0x06");
        QTest::newRow("RC6-M-28, one frame")
            << QByteArray("r74649ba496") << QByteArray("rc6-m-28:0x00:0x813:0x5B:0x06");
        QTest::newRow("RC6-M-28, three frames")
            << QByteArray("rb55c3000a0") << QByteArray("rc6-m-28:0x00:0x81A:0x0C:0x06");
        QTest::newRow("TDC-38, three frames") << QByteArray("r708fd81058") << QByteArray("tdc-38:0x0A:0x1A:0x29");
        QTest::newRow("Zaptor-36, release frame 25 ms after")
            << QByteArray("r5ad5be7f5f") << QByteArray("zaptor:0x10:0x00:0x1D:0x07");
        QTest::newRow("Zaptor-36, release frame 10 ms after")
            << QByteArray("r6961a620fe") << QByteArray("zaptor:0x10:0x00:0x2C:0x07");
        QTest::newRow("CanalSatLD, first frame")
            << QByteArray("ra0fcf55108") << QByteArray("canalsatld:0x25:0x00:0x13");
        QTest::newRow("NRC17, start and code frames") << QByteArray("rb0b6454197") << QByteArray("nrc17:0x4A:0x00");
        QTest::newRow("NRC16, start and code frames") << QByteArray("rcd199d51a2") << QByteArray("nrc16:0x01:0x00");
        QTest::newRow("RECS80, three frames") << QByteArray("rb1c86043e0") << QByteArray("recs80:0x00:0x02");
        QTest::newRow("Blaupunkt") << QByteArray("rf95b63a504") << QByteArray("blaupunkt:0x0A:0x02");
        QTest::newRow("RECS80, a spike splitting a space") << QByteArray("rc944498b06") << QByteArray("raw");
        QTest::newRow("RECS80's frame at a 180 us unit") << QByteArray("r07cb0234e3") << QByteArray("raw");
        QTest::newRow("Blaupunkt, bit periods 10 % long") << QByteArray("r2d79ef01ba") << QByteArray("raw");
        // Kaseikyo's makers and the smaller protocols; RCA's captures.
        QTest::newRow("Teac-K, frame and dittos")
            << QByteArray("ra3a2e1584e") << QByteArray("teac-k:0x0:0x04:0x14:0x1");
        QTest::newRow("Teac-K, check byte 1Eh where the sum is 0Eh") << QByteArray("rc9029eccce") << QByteArray("raw");
        QTest::newRow("Fujitsu-56") << QByteArray("r801b47e2d9") << QByteArray("fujitsu-56:0x10:0x10:0xFD:0x0:0x02");
        QTest::newRow("NECx1, frame and short repeat")
            << QByteArray("rfa90317015") << QByteArray("necx1:0x3E:0x3E:0x46");
        QTest::newRow("Lutron") << QByteArray("rfe81093c91") << QByteArray("lutron:0x8844BE");
        QTest::newRow("Lutron, durations of 26 us steps") << QByteArray("re38e7a06ad") << QByteArray("lutron:0x88BD1D");
        QTest::newRow("Lutron's frame, a code that corrects nothing") << QByteArray("r94120633d6") << QByteArray("raw");
        QTest::newRow("IODATAn's frame, then dittos") << QByteArray("r39e1d1b2ed") << QByteArray("raw");
        QTest::newRow("SIM2, a third frame of another command") << QByteArray("ra56fa45379") << QByteArray("raw");
        QTest::newRow("F32, frames 30 ms apart") << QByteArray("ra396676258") << QByteArray("raw");
        QTest::newRow("Sony8's frame, bit periods between 0 and 1") << QByteArray("r71e3c5c562") << QByteArray("raw");
        QTest::newRow("RCA, a 500 us unit") << QByteArray("r31b6b5bdf4") << QByteArray("rca:0x0F:0x57");
        QTest::newRow("RCA, zero bits 30 % long") << QByteArray("rcfdc7b4e4d") << QByteArray("raw");
    }
    void devCaptures()
    {
        QFETCH(QByteArray, id);
        QFETCH(QByteArray, what);
        const auto d = devCapture(id);
        if (!d)
            QSKIP("needs the development captures in ../shared/irdata (or KT_IRDATA_DIR)");
        QVERIFY2(!d->empty(), "no such capture");
        const auto code = recogniseProtocol(*d);
        if (what == "raw") {
            QVERIFY2(!code, code ? codeText(*code).c_str() : "");
            return;
        }
        const auto expected = codeOfNotation(what);
        QVERIFY(expected);
        QVERIFY2(code, "not recognised");
        QCOMPARE(QString::fromStdString(codeText(*code)), QString::fromStdString(codeText(*expected)));
    }

    // A maker's frame that Kaseikyo's family reads by its xor check is
    // kept as the family's code of the same bytes on the air.
    void makerFramesAsKaseikyo_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("kept");
        QTest::newRow("Denon-K") << QByteArray("denon-k:0x4:0x1:0x2D9") << QByteArray("kaseikyo-xor:0x91403254:0x2D");
        QTest::newRow("JVC-48") << QByteArray("jvc-48:0x05:0x06:0x07") << QByteArray("kaseikyo-xor:0x06050103:0x07");
    }
    void makerFramesAsKaseikyo()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, kept);
        const auto code = codeOfNotation(sent);
        const auto expected = codeOfNotation(kept);
        QVERIFY(code && expected);
        const auto read = recogniseProtocol(renderProtocol(*code).durations);
        QVERIFY(read);
        QCOMPARE(*read, *expected);
    }

    // Lutron's code corrects one wrong bit: a code of the device and
    // command reads back, as a receiver stretches it too; one a bit off,
    // or two bits of a group, is no code of the protocol.
    void lutronCode_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("isCode");
        QTest::newRow("device FDh, command BDh") << 0x8844BE << true;
        QTest::newRow("device FFh, command 92h") << 0x888222 << true;
        QTest::newRow("device B0h, a lead-in of 11 units") << 0xED1227 << true;
        QTest::newRow("a group's parity bit off") << 0x8844BF << false;
        QTest::newRow("a group's code off, its parity kept") << 0x8844B2 << false;
        QTest::newRow("a group of another digit") << 0x8844BB << false;
        QTest::newRow("nothing") << 0 << false;
    }
    void lutronCode()
    {
        QFETCH(int, x);
        QFETCH(bool, isCode);
        const Code code{ProtocolId::Lutron, std::uint32_t(x)};
        const shape::Row &row = rowNamed("lutron");
        const Durations sent = shape::render(row, code, 300, 0);
        for (const int excess : {0, 120, -60}) {
            const auto read = shape::decode(row, received(sent, excess));
            QCOMPARE(read.has_value(), isCode);
            if (read)
                QCOMPARE(*read, code);
        }
    }

    // A row whose press ends with a release frame reads a capture cut
    // before it where the row allows: the last held frame stands for the
    // release one. Frames that are not the row's still fail.
    void endingMayBeLastRepeat_data()
    {
        QTest::addColumn<bool>("option");
        QTest::addColumn<int>("heldFrames");
        QTest::addColumn<bool>("withRelease");
        QTest::addColumn<int>("readE"); // -1: not read
        QTest::newRow("held and release") << true << 3 << true << 0x9;
        QTest::newRow("held only") << true << 3 << false << 0x5;
        QTest::newRow("one frame") << true << 1 << false << 0x5;
        QTest::newRow("without the option, held and release") << false << 3 << true << 0x9;
        QTest::newRow("without the option, held only") << false << 3 << false << -1;
    }
    void endingMayBeLastRepeat()
    {
        QFETCH(bool, option);
        QFETCH(int, heldFrames);
        QFETCH(bool, withRelease);
        QFETCH(int, readE);
        const shape::Row row = fixture::heldRelease(option);
        // A press of F=5, E=9 laid out frame by frame.
        const Durations held = shape::render(fixture::heldRelease(false), Code{ProtocolId::F12x, 5, 5}, 0, 0);
        const Durations release = shape::render(fixture::heldRelease(false), Code{ProtocolId::F12x, 9, 9}, 0, 0);
        const std::size_t frame = held.size() / 2; // one of the two equal frames, with its gap
        Durations d;
        for (int i = 0; i < heldFrames; ++i)
            d.insert(d.end(), held.begin(), held.begin() + std::ptrdiff_t(frame + 1));
        if (withRelease)
            d.insert(d.end(), release.begin(), release.begin() + std::ptrdiff_t(frame));
        else
            d.pop_back();
        const auto read = shape::decode(row, d);
        QCOMPARE(read.has_value(), readE >= 0);
        if (read) {
            QCOMPARE(read->a, 5u);
            QCOMPARE(read->b, std::uint32_t(readE));
        }
    }

    // A row that sends its fields as one word takes them back out of it:
    // every toggle and value reads back, and without the unpacking the
    // fields count as never read.
    void wordOfFields_data()
    {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::newRow("zeros") << 0 << 0;
        QTest::newRow("ones") << 7 << 31;
        QTest::newRow("mixed") << 5 << 10;
    }
    void wordOfFields()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        const Code code{ProtocolId::Grundig16, std::uint32_t(a), std::uint32_t(b)};
        for (unsigned press = 0; press < 2; ++press) {
            const Durations sent = shape::render(fixture::word(true), code, 0, press);
            QCOMPARE(sent.size(), std::size_t(2 + 2 * 5 + 1));
            QCOMPARE(shape::decode(fixture::word(true), received(sent, 60)), std::optional<Code>(code));
            QVERIFY(!shape::decode(fixture::word(false), sent));
        }
    }

    // A protocol whose frame length is a field reads through one row per
    // length: each length reads back with its own value, and a length
    // without a row, or a field wider than its length, is not written.
    void lengthVariants_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("written");
        QTest::newRow("shortest") << QByteArray("zenith:0x01:0x00:0x01") << true;
        QTest::newRow("five bits") << QByteArray("zenith:0x05:0x01:0x1F") << true;
        QTest::newRow("longest") << QByteArray("zenith:0x08:0x01:0xA5") << true;
        QTest::newRow("no length") << QByteArray("zenith:0x00:0x00:0x00") << false;
        QTest::newRow("too long") << QByteArray("zenith:0x09:0x00:0x01") << false;
        QTest::newRow("field wider than its length") << QByteArray("zenith:0x04:0x00:0x10") << false;
    }
    void lengthVariants()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, written);
        const auto sent = codeOfNotation(code);
        QVERIFY(sent);
        const shape::Row &row = rowNamed("zenith");
        const Durations d = shape::render(row, *sent, 300, 0);
        if (!written) {
            // Rendered through a length of its own, it does not read as this code.
            const auto read = d.empty() ? std::nullopt : shape::decode(row, d);
            QVERIFY(!read || *read != *sent);
            return;
        }
        QCOMPARE(shape::decode(row, received(d, 80)), sent);
        QVERIFY(codeReplays(d, *sent));
    }

    // Development captures of the symbol-coded and other leaderless rows,
    // read from the capture files at test time (not CC0, so not copied):
    // learning each stores the code the row reads.
    void devCapturesOfSymbolRows_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("what");
        QTest::newRow("F12x") << "r257868710b" << QByteArray("f12x:0x03:0x01:0x41:0x41");
        QTest::newRow("Grundig16") << "r7f770e232a" << QByteArray("grundig16:0x7F:0x14");
        QTest::newRow("Grundig16, toggle set") << "rb81d9f05ac" << QByteArray("grundig16:0x7F:0x15");
        QTest::newRow("Nokia") << "r64298ee4b5" << QByteArray("nokia:0x0E:0x00:0x67");
        QTest::newRow("Nokia32") << "rc343fe0dc9" << QByteArray("nokia32:0x21:0xA0:0x00:0x26");
        QTest::newRow("Xiaomi") << "r6def718abe" << QByteArray("xiaomi:0x89:0x46");
        QTest::newRow("Sejin-1-38") << "rebcce5a905" << QByteArray("sejin:0x10:0x59:0x00:0x00");
        QTest::newRow("Epson") << "r8915b32322" << QByteArray("epson:0x62:0xAA:0x0A:0x02:0x00:0x01:0x03");
        QTest::newRow("PCTV") << "r948aa65c38" << QByteArray("pctv:0xDF:0x16");
        QTest::newRow("Zenith5") << "r1759b37ab5" << QByteArray("zenith:0x05:0x01:0x10");
        QTest::newRow("Fujitsu_Aircon") << "r58fb9698f6"
                                        << QByteArray(
                                               "fujitsu-aircon:0x08:0x02:0x00:0x00:0x00:0x00:0x00:0x0000:0x0000:0x00");
    }
    void devCapturesOfSymbolRows()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, what);
        const auto d = devCapture(id.toLatin1());
        if (!d)
            QSKIP("needs the development captures in ../shared/irdata (or KT_IRDATA_DIR)");
        QVERIFY2(!d->empty(), qPrintable(id));
        const auto expected = codeOfNotation(what);
        QVERIFY(expected);
        const auto code = recogniseProtocol(*d);
        QVERIFY2(code, "not recognised");
        QCOMPARE(QString::fromStdString(fieldText(*code)), QString::fromStdString(fieldText(*expected)));
        QCOMPARE(code->protocol, expected->protocol);
    }

private:
    // The durations of a development capture, less a final space; empty
    // when the file lacks it, nothing without the file.
    static std::optional<Durations> devCapture(const QByteArray &id)
    {
        static const QHash<QByteArray, Durations> all = [] {
            QHash<QByteArray, Durations> rows;
            const QString dir = qEnvironmentVariable("KT_IRDATA_DIR", QStringLiteral(KT_IRDATA_DIR));
            QFile f(dir + QStringLiteral("/raw_signals_dev.tsv"));
            if (!f.open(QIODevice::ReadOnly))
                return rows;
            const QList<QByteArray> head = f.readLine().trimmed().split('\t');
            const qsizetype idAt = head.indexOf("id"), timingsAt = head.indexOf("timings_us");
            while (!f.atEnd()) {
                const QList<QByteArray> c = f.readLine().trimmed().split('\t');
                if (c.size() <= std::max(idAt, timingsAt))
                    continue;
                Durations d;
                for (const QByteArray &t : c[timingsAt].split(' '))
                    d.push_back(t.toInt());
                if (d.size() % 2 == 0)
                    d.pop_back();
                rows.insert(c[idAt], d);
            }
            return rows;
        }();
        if (all.isEmpty())
            return std::nullopt;
        return all.value(id);
    }

    static std::string hexDigitsOf(std::size_t blocks)
    {
        return QByteArray::number(qulonglong(blocks), 16).rightJustified(2, '0').toUpper().toStdString();
    }
};

QTEST_APPLESS_MAIN(TestProtocolTable)
#include "tst_protocoltable.moc"
