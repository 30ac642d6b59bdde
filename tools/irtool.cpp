// irtool: the learning chain of the program, for people and scripts.
// Its commands are the rows of kCommands below; `irtool --help` lists them.

#include "capturesynth.h"
#include "codeconverter.h"
#include "commandline.h"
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
constexpr int kUsageStatus = 2;

const QCommandLineOption kSeedOption(QStringLiteral("seed"), QStringLiteral("Seed of the receiver's jitter."),
                                     QStringLiteral("N"), QStringLiteral("1"));
const QCommandLineOption kEmittedOption(QStringLiteral("emitted"),
                                        QStringLiteral("Write every emitted signal to OUT.tsv: id, carrier, "
                                                       "durations."),
                                        QStringLiteral("OUT.tsv"));

int fail(const cli::Invocation &call, const QString &message)
{
    cli::printErr(call.program() + QStringLiteral(": ") + message);
    return kUsageStatus;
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

std::optional<quint32> seedOption(const cli::Invocation &call)
{
    bool ok = false;
    const quint32 seed = call.value(kSeedOption).toUInt(&ok, 0);
    return ok ? std::optional<quint32>(seed) : std::nullopt;
}

int capture(const cli::Invocation &call)
{
    const auto seed = seedOption(call);
    if (!seed)
        return fail(call, QStringLiteral("--seed needs a whole number"));
    QStringList args = call.arguments();
    if (args.size() < 2)
        return call.usageError(QStringLiteral("a carrier and at least one duration are needed"));
    bool ok = false;
    const int carrier = args.takeFirst().toInt(&ok);
    if (!ok || carrier < 0 || carrier > kMaxCarrierHz)
        return fail(call, QStringLiteral("the carrier is not a number of hertz from 0 to %1").arg(kMaxCarrierHz));
    std::vector<int> durations;
    for (const QString &a : args) {
        const int us = a.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs)
            return fail(call, QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2")
                                  .arg(a)
                                  .arg(kMaxDurationUs));
        durations.push_back(us);
    }
    print(renderCapture(carrier, durations, *seed));
    return 0;
}

int pulses(const cli::Invocation &call)
{
    if (!call.arguments().isEmpty())
        return call.usageError(QStringLiteral("unexpected argument '%1'").arg(call.arguments().first()));
    const QByteArray p = EncodePulses(TrimCapture(readStdin()));
    if (p.isEmpty())
        return 1;
    print(p);
    return 0;
}

int convert(const cli::Invocation &call)
{
    if (!call.arguments().isEmpty())
        return call.usageError(QStringLiteral("unexpected argument '%1'").arg(call.arguments().first()));
    // A whole pulse text as `pulses` prints it, or its body alone.
    const QByteArray input = readStdin();
    const QByteArray body = PulseTextBody(input).value_or(input);
    IrshapeConverter converter;
    const QByteArray c = converter.ConvertCode(body);
    if (converter.lastLibrary().isEmpty())
        return fail(call, QStringLiteral("the conversion library was not found"));
    if (c.isEmpty())
        return 1;
    print(c);
    return 0;
}

int roundtrip(const cli::Invocation &call)
{
    const auto seed = seedOption(call);
    const QString emittedPath = call.value(kEmittedOption);
    if (!seed)
        return fail(call, QStringLiteral("--seed needs a whole number"));
    if (call.arguments().size() != 1)
        return call.usageError(QStringLiteral("one table of signals is needed"));
    const SignalTable table = readSignalTable(call.arguments().first());
    if (!table.error.isEmpty())
        return fail(call, table.error);

    QSaveFile emittedFile(emittedPath);
    QTextStream emittedOut(&emittedFile);
    if (!emittedPath.isEmpty() && !emittedFile.open(QIODevice::WriteOnly))
        return fail(call, QStringLiteral("%1: %2").arg(emittedPath, emittedFile.errorString()));

    IrshapeConverter converter;
    RoundTrip trip(converter, *seed);
    RoundTripTotals totals;
    for (const SignalRow &row : table.rows) {
        const RoundTripResult r = trip.run(row);
        totals.add(r, row.durationsUs.size());
        if (totals.total == 1 && converter.lastLibrary().isEmpty())
            return fail(call, QStringLiteral("the conversion library was not found"));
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
            return fail(call, QStringLiteral("%1: %2").arg(emittedPath, emittedFile.errorString()));
    }
    return 0;
}

// The program: one row per command.
cli::Command irtoolProgram()
{
    return {
        .name = QStringLiteral("irtool"),
        .synopsis = QStringLiteral("COMMAND [ARGUMENTS]"),
        .summary = QStringLiteral("The learning chain of keytutor on the command line: captures, pulse texts, "
                                  "conversion through libirshape, and round trips of whole tables of signals "
                                  "through a fresh virtual remote."),
        .commands = {
            {.name = QStringLiteral("capture"), .synopsis = QStringLiteral("[--seed N] FREQ_HZ D1 D2 ..."),
             .summary = QStringLiteral("Print the capture text the virtual remote delivers for the signal "
                                       "(durations in microseconds, mark first)."),
             .options = {kSeedOption}, .run = capture, .optionsFirst = true},
            {.name = QStringLiteral("pulses"), .synopsis = QStringLiteral("< capture.txt"),
             .summary = QStringLiteral("Print the pulse text of the capture text on stdin (exit 1 when there "
                                       "is none)."),
             .run = pulses},
            {.name = QStringLiteral("convert"), .synopsis = QStringLiteral("< pulses.txt"),
             .summary = QStringLiteral("Print the converted text \"id::A:B:::data\" of the pulse text on "
                                       "stdin: a whole one as `irtool pulses` prints it, or its body alone "
                                       "(exit 1 when empty)."),
             .run = convert},
            {.name = QStringLiteral("roundtrip"), .synopsis = QStringLiteral("FILE.tsv [--emitted OUT.tsv] [--seed N]"),
             .summary = QStringLiteral("Learn every signal of a table into a fresh remote and emit it; a line "
                                       "per signal that did not go through, then the totals."),
             .options = {kEmittedOption, kSeedOption}, .run = roundtrip},
        },
        .usageStatus = kUsageStatus,
    };
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("irtool"));
    QCoreApplication::setApplicationVersion(cli::version());
    return cli::run(irtoolProgram(), app.arguments().mid(1));
}
