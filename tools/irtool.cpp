// irtool: the learning chain of the program, for people and scripts.
//
//   irtool capture [--seed N] FREQ_HZ D1 D2 ...   the capture text the virtual remote delivers
//   irtool pulses                                 capture text on stdin -> pulse text
//   irtool convert                                pulse body on stdin -> converted text
//   irtool roundtrip FILE.tsv [--emitted OUT.tsv] [--seed N]
//                                                 learn and emit every signal of a table

#include "capturesynth.h"
#include "codeconverter.h"
#include "pulseencoding.h"
#include "roundtrip.h"
#include "signaltable.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kMaxDurationUs = 1000000;
constexpr int kMaxCarrierHz = 500000;

int usage()
{
    std::fputs("usage: irtool capture [--seed N] FREQ_HZ D1 D2 ...\n"
               "       irtool pulses      (capture text on stdin)\n"
               "       irtool convert     (pulse body on stdin)\n"
               "       irtool roundtrip FILE.tsv [--emitted OUT.tsv] [--seed N]\n",
               stderr);
    return 2;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "irtool: %s\n", qPrintable(message));
    return 2;
}

void print(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

QByteArray readStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll().trimmed();
}

// "--name VALUE" taken out of the arguments; `fallback` when absent.
std::optional<QString> takeOption(QStringList &args, const QString &name, const QString &fallback = {})
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    if (at + 1 >= args.size())
        return std::nullopt;
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

std::optional<quint32> seedOption(QStringList &args)
{
    const auto text = takeOption(args, QStringLiteral("--seed"), QStringLiteral("1"));
    bool ok = false;
    const quint32 seed = text ? text->toUInt(&ok, 0) : 0;
    return ok ? std::optional<quint32>(seed) : std::nullopt;
}

int capture(QStringList args)
{
    const auto seed = seedOption(args);
    if (!seed)
        return fail(QStringLiteral("--seed needs a whole number"));
    if (args.size() < 2)
        return usage();
    bool ok = false;
    const int carrier = args.takeFirst().toInt(&ok);
    if (!ok || carrier < 0 || carrier > kMaxCarrierHz)
        return fail(QStringLiteral("the carrier is not a number of hertz from 0 to %1").arg(kMaxCarrierHz));
    std::vector<int> durations;
    for (const QString &a : args) {
        const int us = a.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs)
            return fail(QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2").arg(a).arg(kMaxDurationUs));
        durations.push_back(us);
    }
    print(renderCapture(carrier, durations, *seed));
    return 0;
}

int pulses()
{
    const QByteArray p = EncodePulses(TrimCapture(readStdin()));
    if (p.isEmpty())
        return 1;
    print(p);
    return 0;
}

int convert()
{
    IrshapeConverter converter;
    const QByteArray c = converter.ConvertCode(readStdin());
    if (converter.lastLibrary().isEmpty())
        return fail(QStringLiteral("the conversion library was not found"));
    if (c.isEmpty())
        return 1;
    print(c);
    return 0;
}

int roundtrip(QStringList args)
{
    const auto seed = seedOption(args);
    const auto emittedPath = takeOption(args, QStringLiteral("--emitted"));
    if (!seed)
        return fail(QStringLiteral("--seed needs a whole number"));
    if (!emittedPath)
        return fail(QStringLiteral("--emitted needs a file name"));
    if (args.size() != 1)
        return usage();
    const SignalTable table = readSignalTable(args.first());
    if (!table.error.isEmpty())
        return fail(table.error);

    QSaveFile emittedFile(*emittedPath);
    QTextStream emittedOut(&emittedFile);
    if (!emittedPath->isEmpty() && !emittedFile.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1: %2").arg(*emittedPath, emittedFile.errorString()));

    IrshapeConverter converter;
    RoundTrip trip(converter, *seed);
    RoundTripTotals totals;
    for (const SignalRow &row : table.rows) {
        const RoundTripResult r = trip.run(row);
        totals.add(r, row.durationsUs.size());
        if (totals.total == 1 && converter.lastLibrary().isEmpty())
            return fail(QStringLiteral("the conversion library was not found"));
        if (!r.failure.isEmpty())
            print("FAIL " + row.id + ": " + r.failure.toUtf8());
        if (r.emitted && emittedFile.isOpen()) {
            emittedOut << row.id << '\t' << r.emitted->carrierHz << '\t';
            for (std::size_t i = 0; i < r.emitted->durations.size(); ++i)
                emittedOut << (i ? " " : "") << r.emitted->durations[i];
            emittedOut << '\n';
        }
    }
    print(totals.summary().toUtf8());
    if (emittedFile.isOpen()) {
        emittedOut.flush();
        if (!emittedFile.commit())
            return fail(QStringLiteral("%1: %2").arg(*emittedPath, emittedFile.errorString()));
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("irtool"));
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const QString command = args.takeFirst();
    if (command == QLatin1String("capture"))
        return capture(args);
    if (command == QLatin1String("pulses"))
        return args.isEmpty() ? pulses() : usage();
    if (command == QLatin1String("convert"))
        return args.isEmpty() ? convert() : usage();
    if (command == QLatin1String("roundtrip"))
        return roundtrip(args);
    return usage();
}
