#include "capturesynth.h"
#include "codecconverter.h"
#include "codeconverter.h"
#include "commandline.h"
#include "decodetable.h"
#include "learnedkeys.h"
#include "protocol.h"
#include "pulsebody.h"
#include "roundtrip.h"
#include "signaltable.h"
#include "signaltext.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    int exitCode;
    QByteArray out;
    QByteArray err;
};

Run irtool(const QStringList &args, const QByteArray &input = {})
{
    // A failed encoding leaves its input in the per-user folder: keep it here.
    static QTemporaryDir home;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    p.setProcessEnvironment(env);
    p.start(KT_BIN_DIR "/irtool", args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {-1, {}, "timed out"};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

QStringList numbers(const std::vector<int> &d)
{
    QStringList out;
    for (int us : d)
        out << QString::number(us);
    return out;
}

QString fixture()
{
    return QStringLiteral(KT_FIXTURES "/captures_cc0.tsv");
}

// Frames of no protocol, each of the given number of durations (marks of
// 500 us, spaces of 500 or 1500 us), 20 ms apart: one "7FFF" and a space
// word for each gap.
std::vector<int> framesApart(const QList<int> &lengths)
{
    std::vector<int> d;
    for (int n : lengths) {
        if (!d.empty())
            d.push_back(20000);
        for (int i = 0; i < n; ++i)
            d.push_back(i % 2 == 0 ? 500 : ((0xB5C3A6E1u >> (i / 2 % 32)) & 1 ? 1500 : 500));
    }
    return d;
}

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return path;
}

QByteArray tableRow(const QByteArray &id, const std::vector<int> &durations)
{
    return id + "\t38000\t" + numbers(durations).join(' ').toLatin1() + '\n';
}

// Many long durations of many lengths, with no gap to cut them at: more
// than the capture buffer holds, so the remote learns what its buffer kept.
std::vector<int> longerThanTheBuffer()
{
    std::vector<int> d;
    for (int i = 0; i < 1500; ++i)
        d.push_back(200 + i * 7919 % 30000);
    return d;
}

} // namespace

class TestIrTool : public QObject
{
    Q_OBJECT

private slots:
    // capture | pulses | (body) convert: the chain a learned key goes through.
    void chainOnTheCommandLine()
    {
        const auto nec = ircodec::renderProtocol({ircodec::ProtocolId::Nec, 0x04, 0x08}, 150);
        const Run capture = irtool(QStringList{"capture", "--seed", "7", "38000"} + numbers(nec.durations));
        QCOMPARE(capture.exitCode, 0);
        QCOMPARE(capture.out.trimmed().size(), qsizetype(10240));

        const Run pulses = irtool({"pulses"}, capture.out);
        QCOMPARE(pulses.exitCode, 0);
        QVERIFY2(pulses.out.startsWith("22512"), pulses.out.constData()); // two frames, rate 37
        const QByteArray body = pulses.out.trimmed().mid(5);

        const Run convert = irtool({"convert"}, body);
        QCOMPARE(convert.exitCode, 0);
        QCOMPARE(convert.out, QByteArray("010000::04:08:::\n"));

        // The whole pulse text, as `pulses` printed it, converts the same.
        const Run whole = irtool({"convert"}, pulses.out);
        QCOMPARE(whole.exitCode, 0);
        QCOMPARE(whole.out, convert.out);
    }

    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<QByteArray>("errStart");

        const QByteArray list = "commands:\n"
                                "  capture [--seed N] FREQ_HZ D1 D2 ...\n"
                                "  pulses < capture.txt\n"
                                "  convert < pulses.txt\n"
                                "  roundtrip FILE.tsv [--emitted OUT.tsv] [--seed N] [--twice]\n"
                                "  decode FILE [--seed N]\n";
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: irtool COMMAND [ARGUMENTS]\n")
                              << QByteArray();
        QTest::newRow("version") << QStringList{"--version"} << 0 << "irtool " + cli::version().toLatin1() + '\n'
                                 << QByteArray();
        QTest::newRow("help of a command")
            << QStringList{"roundtrip", "--help"} << 0
            << QByteArray("Usage: irtool roundtrip FILE.tsv [--emitted OUT.tsv] [--seed N] [--twice]\n")
            << QByteArray();
        QTest::newRow("no command") << QStringList{} << 2 << QByteArray()
                                    << "irtool: no command given\nusage: irtool COMMAND [ARGUMENTS]\n" + list;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << QByteArray()
                                         << "irtool: unknown command 'frobnicate'\nusage: irtool COMMAND [ARGUMENTS]\n"
                + list;
        QTest::newRow("unknown option") << QStringList{"pulses", "--fast"} << 2 << QByteArray()
                                        << QByteArray("irtool pulses: Unknown option 'fast'.\nusage: irtool pulses");
        QTest::newRow("capture without durations")
            << QStringList{"capture", "38000"} << 2 << QByteArray()
            << QByteArray("irtool capture: a carrier and at least one duration are needed\n"
                          "usage: irtool capture [--seed N] FREQ_HZ D1 D2 ...\n");
        QTest::newRow("negative duration") << QStringList{"capture", "38000", "9000", "-5"} << 2 << QByteArray()
                                           << QByteArray("irtool capture: duration '-5' is not a number of "
                                                         "microseconds from 1 to 1000000\n");
        QTest::newRow("bad seed") << QStringList{"capture", "--seed", "x", "38000", "560"} << 2 << QByteArray()
                                  << QByteArray("irtool capture: --seed needs a whole number\n");
        QTest::newRow("pulses with an argument") << QStringList{"pulses", "file.txt"} << 2 << QByteArray()
                                                 << QByteArray("irtool pulses: unexpected argument 'file.txt'\n");
        QTest::newRow("roundtrip without table") << QStringList{"roundtrip"} << 2 << QByteArray()
                                                 << QByteArray("irtool roundtrip: one table of signals is needed\n");
        QTest::newRow("emitted without file") << QStringList{"roundtrip", "x.tsv", "--emitted"} << 2 << QByteArray()
                                              << QByteArray("irtool roundtrip: Missing value after '--emitted'.\n");
        QTest::newRow("decode without table") << QStringList{"decode"} << 2 << QByteArray()
                                              << QByteArray("irtool decode: one table of signals is needed\n"
                                                            "usage: irtool decode FILE [--seed N]\n");
        QTest::newRow("decode of a missing file")
            << QStringList{"decode", "/nonexistent.tsv"} << 2 << QByteArray()
            << QByteArray("irtool decode: /nonexistent.tsv: No such file or directory\n");
        QTest::newRow("decode, bad seed") << QStringList{"decode", "--seed", "x", "a.tsv"} << 2 << QByteArray()
                                          << QByteArray("irtool decode: --seed needs a whole number\n");
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, outStart);
        QFETCH(QByteArray, errStart);
        const Run r = irtool(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.out.startsWith(outStart) && (!outStart.isEmpty() || r.out.isEmpty()), r.out.constData());
        QVERIFY2(r.err.startsWith(errStart) && (!errStart.isEmpty() || r.err.isEmpty()), r.err.constData());
    }

    // --help names every command with its options.
    void helpListsEveryCommand()
    {
        const Run r = irtool({"--help"});
        QCOMPARE(r.exitCode, 0);
        for (const char *line :
             {"\n  capture [--seed N] FREQ_HZ D1 D2 ...\n", "\n      --seed N  ", "\n  pulses < capture.txt  ",
              "\n  convert < pulses.txt  ", "\n  roundtrip FILE.tsv [--emitted OUT.tsv] [--seed N] [--twice]\n",
              "\n  decode FILE [--seed N]\n", "\n      --emitted OUT.tsv\n", "\n  --version "})
            QVERIFY2(r.out.contains(line), line);
    }

    void failuresExitNonZero_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("pulses without end run") << QStringList{"pulses"} << QByteArray("86000300") << 1;
        QTest::newRow("convert garbage") << QStringList{"convert"} << QByteArray("XYZ") << 1;
        QTest::newRow("convert nothing") << QStringList{"convert"} << QByteArray() << 1;
        QTest::newRow("capture bad duration") << QStringList{"capture", "38000", "9000", "-5"} << QByteArray() << 2;
        QTest::newRow("roundtrip missing file") << QStringList{"roundtrip", "/nonexistent.tsv"} << QByteArray() << 2;
        QTest::newRow("decode missing file") << QStringList{"decode", "/nonexistent.tsv"} << QByteArray() << 2;
        QTest::newRow("decode of a table without its columns")
            << QStringList{"decode", QStringLiteral(KT_SOURCE_DIR "/tests/irshape/reference_names.tsv")} << QByteArray()
            << 2;
        QTest::newRow("unknown command") << QStringList{"frobnicate"} << QByteArray() << 2;
    }

    void failuresExitNonZero()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, exitCode);
        const Run r = irtool(args, input);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, QByteArray());
    }

    // The sample of real captures: every one learned and matching its
    // emitted signal, the labelled ones agreeing with their labels. A
    // typed-in NEC key 11 % off the protocol's timing is kept as it came:
    // the code's own signal would not give it back.
    void roundTripSample()
    {
        QTemporaryDir dir;
        const QString emitted = dir.filePath("emitted.tsv");
        const Run r = irtool({"roundtrip", fixture(), "--emitted", emitted});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.last().startsWith("roundtrip: total 12 learned 12 recognised 8 stored 4 matched 12 "
                                         "labelled 7 agree 7 bytes "),
                 lines.last().constData());

        // One emitted signal per row: id, carrier, durations.
        const SignalTable table = readSignalTable(fixture());
        QFile f(emitted);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> rows = f.readAll().trimmed().split('\n');
        QCOMPARE(rows.size(), table.rows.size());
        const QList<QByteArray> first = rows.first().split('\t');
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[0], table.rows.first().id);
        QCOMPARE(first[1], QByteArray("38000"));
        QVERIFY(first[2].startsWith("9024 4512 564 "));
    }

    // A row that does not go through is listed under its source file
    // before the summary.
    void failuresAreListed()
    {
        const auto nec = ircodec::renderProtocol({ircodec::ProtocolId::Nec, 0x04, 0x08});
        QTemporaryDir dir;
        const QString path = dir.filePath("rows.tsv");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("id\tsource\tfrequency_hz\tstrict_label\tstrict_label_value\ttimings_us\n"
                "mislabelled\tkeys.ir#1\t38000\tRC5\tD=1 F=2 T=0\t"
                + numbers(nec.durations).join(' ').toLatin1()
                + "\n"
                  "silence\tkeys.ir#2\t38000\t\t\t560 300000 560\n");
        f.close();
        const Run r = irtool({"roundtrip", path});
        QCOMPARE(r.exitCode, 0);
        const QList<QByteArray> lines = r.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], QByteArray("source keys.ir: 1 failed"));
        QCOMPARE(lines[1],
                 QByteArray("FAIL mislabelled: the learned key reads as NEC D=4 F=8, labelled RC5 D=1 F=2 T=0"));
        QVERIFY2(
            lines[2].startsWith("roundtrip: total 2 learned 2 recognised 1 stored 1 matched 2 labelled 1 agree 0 "),
            lines[1].constData());
    }

    // One line per row under the header, in the table's order: what the
    // learned key holds, as `irtool remote keys` prints a key.
    void decodeTable()
    {
        QTemporaryDir dir;
        using ircodec::ProtocolId;
        const QString path = writeFile(
            dir, "rows.tsv",
            "id\tfrequency_hz\ttimings_us\n"
                + tableRow("nec", ircodec::renderProtocol({ProtocolId::Nec, 0x04, 0x08}, 150).durations)
                + tableRow("necext", ircodec::renderProtocol({ProtocolId::NecExt, 0x6F98, 0x08}).durations)
                + tableRow("too long", longerThanTheBuffer())
                + tableRow("rc5", ircodec::renderProtocol({ProtocolId::Rc5, 0x14, 0x3F}, 300).durations)
                + tableRow("ragged", {3000, 1000, 500, 1500, 500, 700, 500}));
        const Run r = irtool({"decode", path});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
                 QByteArray("id\twhat\n"
                            "nec\tnec:0x04:0x08\n"
                            "necext\tnecext:0x6f98:0x08\n"
                            "too long\traw:1427\n"
                            "rc5\trc5:0x14:0x3f\n"
                            "ragged\traw:7\n"));
        QCOMPARE(r.err, QByteArray());
    }

    // An .ir file's signals are named by their names; where a name
    // repeats, by their numbers among the signals read. A block that
    // cannot be read is named on stderr, and the numbers skip it.
    void decodeIrFile()
    {
        QTemporaryDir dir;
        const QString path = writeFile(dir, "keys.ir",
                                       "Filetype: IR signals file\nVersion: 1\n#\n"
                                       "name: Power\ntype: raw\nfrequency: 38000\nduty_cycle: 0.33\n"
                                       "data: 3000 1000 500 1500 500 700 500\n#\n"
                                       "name: Broken\ntype: raw\nfrequency: 38000\ndata: 500 x\n#\n"
                                       "name: Vol_up\ntype: parsed\nprotocol: NEC\n"
                                       "address: 04 00 00 00\ncommand: 08 00 00 00\n#\n"
                                       "name: Power\ntype: parsed\nprotocol: RC5\n"
                                       "address: 14 00 00 00\ncommand: 3F 00 00 00\n");
        const Run r = irtool({"decode", path});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out,
                 QByteArray("id\twhat\n"
                            "1\traw:7\n"
                            "Vol_up\tnec:0x04:0x08\n"
                            "3\trc5:0x14:0x3f\n"));
        QVERIFY2(r.err.startsWith("irtool decode: left out: line 10: Broken: "), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }

    // Row for row what `irtool roundtrip` learns with the same seed: a
    // stored code's key gives back the durations the round trip emitted, a
    // protocol code's the code its emitted signal carries.
    void decodePairsWithRoundtrip()
    {
        QTemporaryDir dir;
        const QString emitted = dir.filePath("emitted.tsv");
        const Run trip = irtool({"roundtrip", fixture(), "--seed", "7", "--emitted", emitted});
        QCOMPARE(trip.exitCode, 0);
        const Run decoded = irtool({"decode", fixture(), "--seed", "7"});
        QCOMPARE(decoded.exitCode, 0);

        QFile f(emitted);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> sent = f.readAll().trimmed().split('\n');
        QList<QByteArray> lines = decoded.out.trimmed().split('\n');
        QCOMPARE(lines.takeFirst(), QByteArray("id\twhat"));
        QCOMPARE(lines.size(), sent.size());
        int raw = 0;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const QList<QByteArray> ours = lines[i].split('\t');
            const QList<QByteArray> theirs = sent[i].split('\t');
            QCOMPARE(ours.size(), 2);
            QCOMPARE(ours[0], theirs[0]);
            const qsizetype durations = theirs[2].count(' ') + 1;
            if (ours[1].startsWith("raw:")) {
                ++raw;
                QCOMPARE(ours[1], "raw:" + QByteArray::number(durations));
                continue;
            }
            QString error;
            const auto parsed = parseSignal({QString::fromLatin1(ours[1])}, &error);
            QVERIFY2(parsed && parsed->code, qPrintable(error));
            std::vector<int> d;
            for (const QByteArray &us : theirs[2].split(' '))
                d.push_back(us.toInt());
            QCOMPARE(ircodec::decodeProtocol(d), parsed->code);
        }
        QCOMPARE(raw, 4);
    }

    // decode learns as run() does before it emits: with the same seed, the
    // key read back renders what the round trip emitted, row after row (a
    // stored code's durations carry that row's receiver jitter), and
    // decode names that key.
    void learnIsTheRoundTripsLearning()
    {
        const SignalTable table = readSignalTable(fixture());
        QVERIFY(table.error.isEmpty());
        CodecConverter converter;
        RoundTrip trip(converter, 7), learner(converter, 7), decoder(converter, 7);
        for (const SignalRow &row : table.rows) {
            const RoundTripResult r = trip.run(row);
            QVERIFY2(r.emitted, qPrintable(r.failure));
            const LearnedRow learned = learner.learn(row);
            QCOMPARE(learned.result.stored, r.stored);
            const auto key = learner.learnedKey();
            QVERIFY(key);
            const auto signal = learnedkeys::signalOf(*key);
            QVERIFY(signal);
            QCOMPARE(signal->durations, r.emitted->durations);
            QCOMPARE(decodetable::what(decoder, row), learnedkeys::whatText(*key));
        }
    }

    void capturedPart_data()
    {
        QTest::addColumn<QList<int>>("source");
        QTest::addColumn<QList<int>>("captured");
        QTest::addColumn<bool>("fits");
        QTest::newRow("trailing space") << QList<int>{9000, 4500, 560, 40000} << QList<int>{9000, 4500, 560} << true;
        QTest::newRow("long silence ends it")
            << QList<int>{560, 560, 560, 250000, 560, 560, 560} << QList<int>{560, 560, 560} << true;
        QTest::newRow("short gap stays") << QList<int>{560, 560, 560, 200000, 560}
                                         << QList<int>{560, 560, 560, 200000, 560} << true;
    }

    void capturedPart()
    {
        QFETCH(QList<int>, source);
        QFETCH(QList<int>, captured);
        QFETCH(bool, fits);
        const CapturedPart part = ::capturedPart(std::vector<int>(source.begin(), source.end()));
        QCOMPARE(QList<int>(part.durationsUs.begin(), part.durationsUs.end()), captured);
        QCOMPARE(part.fits, fits);
    }

    // Long signals: one that fits is held whole, whatever its word count;
    // a signal beyond the buffer is cut at its last frame gap that fits.
    void capturedPartOfLongSignals()
    {
        std::vector<int> frame;
        for (int i = 0; i < 200; ++i)
            frame.insert(frame.end(), {500, 500});
        frame.push_back(500); // 401 words
        std::vector<int> two = frame;
        two.push_back(20000); // two words: one overflow, one space
        two.insert(two.end(), frame.begin(), frame.end());
        const CapturedPart even = ::capturedPart(two); // 804 words
        QCOMPARE(even.durationsUs, two);
        QVERIFY(even.fits);

        std::vector<int> many = frame;
        for (int k = 0; k < 8; ++k) {
            many.push_back(20000);
            many.insert(many.end(), frame.begin(), frame.end());
        }
        const CapturedPart cut = ::capturedPart(many); // 9 frames: 3625 words
        QVERIFY(!cut.fits);
        QCOMPARE(cut.durationsUs.size(), 6 * frame.size() + 5); // six frames and their gaps
    }

    // A long signal learned on a key comes back to its last duration, as
    // toys' and air conditioners' remotes send them; one too long for the
    // capture buffer as far as the receiver kept it.
    void longSignalComesBack_data()
    {
        QTest::addColumn<QList<int>>("frames"); // durations of each frame
        QTest::addColumn<int>("words");         // the receiver's words for the signal
        QTest::addColumn<int>("back");          // durations the key sends
        QTest::newRow("two frames in an even number of words") << QList<int>{391, 391} << 784 << 783;
        QTest::newRow("exactly filling the buffer") << QList<int>{1267, 1269} << capturesynth::kMaxSignalWords << 2537;
        // Cut at the last gap that fits: the third frame is lost.
        QTest::newRow("one word past the buffer")
            << QList<int>{1, 2533, 1} << capturesynth::kMaxSignalWords + 1 << 2535;
    }

    void longSignalComesBack()
    {
        QFETCH(QList<int>, frames);
        QFETCH(int, words);
        QFETCH(int, back);
        const std::vector<int> signal = framesApart(frames);
        QCOMPARE(int(signal.size() + frames.size()) - 1, words); // a word a duration, and a "7FFF" a gap

        CodecConverter converter;
        RoundTrip trip(converter, 1);
        SignalRow row;
        row.id = "long";
        row.frequencyHz = 38000;
        row.durationsUs = signal;
        const RoundTripResult r = trip.run(row);
        QVERIFY2(r.learned && r.stored, qPrintable(r.failure));
        QVERIFY(r.emitted);
        QCOMPARE(int(r.emitted->durations.size()), back);
        const std::vector<int> kept(signal.begin(), signal.begin() + back);
        QCOMPARE(durationMismatch(kept, r.emitted->durations), QString());
        QVERIFY2(r.matched, qPrintable(r.failure));
    }

    void durationTolerance()
    {
        QCOMPARE(durationMismatch({560, 1690}, {640, 1859}), QString());
        QCOMPARE(durationMismatch({560, 1690}, {641, 1690}),
                 QStringLiteral("duration 0 emitted as 641 us, captured 560 us"));
        QCOMPARE(durationMismatch({560}, {560, 560, 560}), QStringLiteral("3 durations emitted, 1 captured"));
    }
};

QTEST_GUILESS_MAIN(TestIrTool)
#include "tst_irtool.moc"
