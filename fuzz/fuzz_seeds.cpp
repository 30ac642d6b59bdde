// Writes the starting inputs of the fuzz targets into OUT/<target>/:
//   fuzz_seeds CAPTURES.tsv OUT
// Every CC0 row of the captures table (a "timings_us" column of durations in
// microseconds, mark first, and "frequency_hz") gives a list of durations, an
// .ir file, the capture text the virtual remote delivers for it, and its
// pulse body; together they make files of signals and codes of thousands of
// lines in each format; the factory images of both remotes seed the image target, and
// a short session the request target.
#include "capturesynth.h"
#include "factoryimage.h"
#include "pulseencoding.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

#include <cstdio>
#include <vector>

namespace {

bool put(const QString &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir + QLatin1Char('/') + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Files of thousands of lines, where a step that looks at every line again
// for each line shows: an .ir file whose one signal runs over many data
// lines and one of many blocks, a lircd.conf of the same two kinds, many
// Pronto lines, and a long list of durations with comments.
bool putLargeFiles(const QString &dir, const QList<QByteArray> &lists, const QList<int> &carriers)
{
    if (lists.isEmpty())
        return true;
    constexpr int kLines = 3000;
    constexpr qsizetype kMaxSeedBytes = 256 * 1024; // scripts/fuzz.sh's -max_len
    auto words = [&](int i) { return lists[i % lists.size()].split(' '); };
    QByteArray dataLines = "Filetype: IR signals file\nVersion: 1\n#\nname: LONG\ntype: raw\nfrequency: 38000\n"
                           "duty_cycle: 0.330000\n";
    QByteArray blocks = "Filetype: IR signals file\nVersion: 1\n";
    QByteArray lircLines = "begin remote\n  name LONG\n  frequency 38000\n  begin raw_codes\n    name LONG\n";
    QByteArray lircCodes = "begin remote\n  name MANY\n  begin raw_codes\n";
    QByteArray pronto;
    QByteArray list = "# durations in microseconds\nfrequency 38000\n";
    for (int i = 0; i < kLines; ++i) {
        const QList<QByteArray> w = words(i);
        const QByteArray pair = w.value(i % w.size()) + ' ' + w.value((i + 1) % w.size());
        const QByteArray name = "K" + QByteArray::number(i);
        blocks += i % 2 ? "#\nname: " + name + "\ntype: parsed\nprotocol: NEC\naddress: "
                + QByteArray::number(i % 256, 16).rightJustified(2, '0') + " 00 00 00\ncommand: 08 00 00 00\n"
                        : "#\nname: " + name + "\ntype: raw\nfrequency: "
                + QByteArray::number(carriers[i % carriers.size()]) + "\nduty_cycle: 0.33\ndata: " + pair + " 560\n";
        lircLines += "      " + pair + '\n';
        lircCodes += "    name " + name + "\n      " + pair + " 560\n";
        pronto += name + "\t0000 006D 0002 0000 0156 00AB 0016 "
            + QByteArray::number(0x40 + i % 64, 16).rightJustified(4, '0') + '\n';
        list += pair + (i % 10 ? "\n" : ", # a comment\n");
    }
    // The one signal of data lines fills what the target reads of an input.
    for (int i = 0; dataLines.size() < kMaxSeedBytes - 64; ++i) {
        const QList<QByteArray> w = words(i);
        dataLines += "data: " + w.value(i % w.size()) + ' ' + w.value((i + 1) % w.size()) + '\n';
    }
    lircLines += "  end raw_codes\nend remote\n";
    lircCodes += "  end raw_codes\nend remote\n";
    return put(dir, QStringLiteral("large-data-lines.ir"), dataLines)
        && put(dir, QStringLiteral("large-blocks.ir"), blocks)
        && put(dir, QStringLiteral("large-code-lines.conf"), lircLines)
        && put(dir, QStringLiteral("large-codes.conf"), lircCodes) && put(dir, QStringLiteral("large.pronto"), pronto)
        && put(dir, QStringLiteral("large-list.txt"), list);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds CAPTURES.tsv OUT\n");
        return 2;
    }
    QFile table(QString::fromLocal8Bit(argv[1]));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "fuzz_seeds: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[2]);
    const QStringList targets{QStringLiteral("convertcode"), QStringLiteral("pulsetext"), QStringLiteral("signalfile"),
                              QStringLiteral("memoryimage"), QStringLiteral("linkrequest")};
    for (const QString &t : targets)
        QDir().mkpath(out + QLatin1Char('/') + t);

    QTextStream in(&table);
    const QStringList header = in.readLine().split(QLatin1Char('\t'));
    const qsizetype timingsColumn = header.indexOf(QStringLiteral("timings_us"));
    const qsizetype frequencyColumn = header.indexOf(QStringLiteral("frequency_hz"));
    const qsizetype licenseColumn = header.indexOf(QStringLiteral("license"));
    if (timingsColumn < 0 || frequencyColumn < 0 || licenseColumn < 0) {
        std::fprintf(stderr, "fuzz_seeds: %s lacks timings_us, frequency_hz or license\n", argv[1]);
        return 1;
    }
    bool ok = true;
    int row = 0;
    QList<QByteArray> lists; // every CC0 row's durations, as written
    QList<int> carriers;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        if (cells.size() <= timingsColumn || !cells[licenseColumn].startsWith(QLatin1String("CC0")))
            continue;
        const int carrier = cells[frequencyColumn].toInt();
        std::vector<int> durations;
        for (const QString &d : cells[timingsColumn].split(QLatin1Char(' '), Qt::SkipEmptyParts))
            durations.push_back(d.toInt());
        const QString name = QStringLiteral("cc0-%1").arg(++row);
        const QByteArray list = cells[timingsColumn].toLatin1();
        lists << list;
        carriers << carrier;

        const QByteArray irFile = "Filetype: IR signals file\nVersion: 1\n#\nname: " + name.toLatin1()
            + "\ntype: raw\nfrequency: " + QByteArray::number(carrier) + "\nduty_cycle: 0.330000\ndata: " + list + '\n';
        const QByteArray capture = renderCapture(carrier, durations, quint32(row));
        const QByteArray body = PulseTextBody(EncodePulses(TrimCapture(capture), QString())).value_or(QByteArray());

        ok = put(out + QStringLiteral("/signalfile"), name + QStringLiteral(".txt"),
                 "frequency " + QByteArray::number(carrier) + '\n' + list + '\n')
            && put(out + QStringLiteral("/signalfile"), name + QStringLiteral(".ir"), irFile)
            && put(out + QStringLiteral("/pulsetext"), name, capture)
            && put(out + QStringLiteral("/convertcode"), name, body) && ok;
    }
    ok = putLargeFiles(out + QStringLiteral("/signalfile"), lists, carriers) && ok;
    ok = put(out + QStringLiteral("/memoryimage"), QStringLiteral("desk"),
             factoryimage::build(factoryimage::primaryIdentity()))
        && put(out + QStringLiteral("/memoryimage"), QStringLiteral("other"),
               factoryimage::build(factoryimage::otherIdentity()))
        && ok;
    // A start-up handshake, a learned key written, a capture asked for.
    ok = put(out + QStringLiteral("/linkrequest"), QStringLiteral("session"),
             "LINK\nVERSION 64\nINFO 256\nREAD 64 4 B0 3C 08\nREAD 131072 8192 00 00 08\n"
             "WRITE 5A 10 3C C0008022000A0102\nARM\nCOLLECT 10240\nCTL dump\n")
        && ok;
    if (!ok) {
        std::fprintf(stderr, "fuzz_seeds: cannot write into %s\n", argv[2]);
        return 1;
    }
    return 0;
}
