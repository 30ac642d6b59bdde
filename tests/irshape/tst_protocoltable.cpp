#include "codedform.h"
#include "codetext.h"
#include "converter.h"
#include "protocol.h"
#include "protocols/readers.h"
#include "protocols/shape.h"
#include "replay.h"

#include <QDir>
#include <QFile>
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
        setFieldValue(code, int(f), pick == 0 ? 0 : pick == 1 ? most : random.bounded(most) + (random.bounded(2) ? 1 : 0));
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
                for (int f = 0; f < row.info.fieldCount(); ++f)
                    values[std::size_t(f)] = fieldValue(code, f);
                if (!row.accept(values))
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
        const auto bytes = std::span(reinterpret_cast<const std::uint8_t *>(data.constData()), std::size_t(data.size()));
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
                QTest::newRow(qPrintable(name + QLatin1Char(' ') + QString::fromLatin1(c[id]))) << c[what] << c[timings];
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
        QTest::newRow("NEC2 frames of a Pioneer device") << QByteArray("nec2:0xA5:0x5A:0x08") << 300
                                                         << QByteArray("pioneer");
        QTest::newRow("Pioneer two parts") << QByteArray("pioneer-2part:0xA5:0x08:0xAF:0x38") << 300
                                           << QByteArray("pioneer-2part");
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

private:
    static std::string hexDigitsOf(std::size_t blocks)
    {
        return QByteArray::number(qulonglong(blocks), 16).rightJustified(2, '0').toUpper().toStdString();
    }
};

QTEST_APPLESS_MAIN(TestProtocolTable)
#include "tst_protocoltable.moc"
