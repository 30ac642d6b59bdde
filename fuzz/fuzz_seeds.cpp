// Writes the starting inputs of the fuzz targets into OUT/<target>/:
//   fuzz_seeds CAPTURES.tsv OUT
// Every CC0 row of the captures table (a "timings_us" column of durations in
// microseconds, mark first, and "frequency_hz") gives a list of durations, an
// .ir file, the capture text the virtual remote delivers for it, and its
// pulse body; the factory images of both remotes seed the image target, and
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
