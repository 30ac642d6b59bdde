// irtool: the learning chain of the program, for people and scripts.
// Its commands are the rows of kCommands below; `irtool --help` lists them.

#include "capturesynth.h"
#include "codeconverter.h"
#include "commandline.h"
#include "decodetable.h"
#include "durablefile.h"
#include "irdevicecommands.h"
#include "irtooltexts.h"
#include "pulseencoding.h"
#include "remotecommand.h"
#include "roundtrip.h"
#include "signaltable.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Bounds of capture's arguments, both ends included: each duration must be 1 to 1000000
// microseconds and the carrier 0 to 500000 Hz.
constexpr int kMaxDurationUs = 1000000;
constexpr int kMaxCarrierHz = 500000;
// Exit status for a wrong command line or unreadable input. The program row passes it as
// usageStatus as well, so cli's usage errors and fail() exit the same way.
constexpr int kUsageStatus = 2;

// The default of "1" makes a run without --seed repeatable. seedOption below parses the value.
const QCommandLineOption kSeedOption(QStringLiteral("seed"), irtooltext::seedOption(), QStringLiteral("N"),
                                     QStringLiteral("1"));
const QCommandLineOption kEmittedOption(QStringLiteral("emitted"), irtooltext::emittedOption(),
                                        QStringLiteral("OUT.tsv"));
const QCommandLineOption kTwiceOption(QStringLiteral("twice"), irtooltext::twiceOption());

// Prints the message on stderr after the invoked program's name and returns 2, so a command can
// end with `return fail(...)`.
int fail(const cli::Invocation &call, const QString &message)
{
    cli::printErr(call.program() + QStringLiteral(": ") + message);
    return kUsageStatus;
}

// Writes the bytes exactly as given, with no encoding step, followed by one newline.
void print(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
}

// Reads all of stdin and trims the surrounding whitespace. When stdin cannot be opened the result
// is empty, and callers treat that like empty input.
QByteArray readStdin()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return {};
    return in.readAll().trimmed();
}

// Base 0 takes C prefixes: "0x10" gives 16, "010" gives 8 and "10" gives 10. Any text toUInt
// refuses yields nullopt.
std::optional<quint32> seedOption(const cli::Invocation &call)
{
    bool ok = false;
    const quint32 seed = call.value(kSeedOption).toUInt(&ok, 0);
    return ok ? std::optional<quint32>(seed) : std::nullopt;
}

int capture(const cli::Invocation &call)
{
    // The seed is checked before the argument count, so a bad --seed is reported even when
    // arguments are missing.
    const auto seed = seedOption(call);
    if (!seed)
        return fail(call, irtooltext::seedNotNumber());
    QStringList args = call.arguments();
    if (args.size() < 2)
        return call.usageError(irtooltext::carrierAndDurationsNeeded());
    bool ok = false;
    // The first argument is the carrier and every later one is a duration. `capture 38000 9000
    // 4500` renders carrier 38000 with durations 9000 and 4500.
    const int carrier = args.takeFirst().toInt(&ok);
    if (!ok || carrier < 0 || carrier > kMaxCarrierHz)
        return fail(call, irtooltext::carrierOutOfRange(kMaxCarrierHz));
    std::vector<int> durations;
    // Stops at the first bad duration and names it. Zero, negative and non-numeric values are all
    // refused.
    for (const QString &a : args) {
        const int us = a.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs)
            return fail(call, irtooltext::durationOutOfRange(a, kMaxDurationUs));
        durations.push_back(us);
    }
    print(renderCapture(carrier, durations, *seed));
    return 0;
}

int pulses(const cli::Invocation &call)
{
    if (!call.arguments().isEmpty())
        return call.usageError(irtooltext::unexpectedArgument(call.arguments().first()));
    // The capture text on stdin is trimmed first, then encoded. An empty encoding exits 1 with
    // nothing printed on either stream.
    const QByteArray p = EncodePulses(TrimCapture(readStdin()));
    if (p.isEmpty())
        return 1;
    print(p);
    return 0;
}

int convert(const cli::Invocation &call)
{
    if (!call.arguments().isEmpty())
        return call.usageError(irtooltext::unexpectedArgument(call.arguments().first()));
    // A whole pulse text as `pulses` prints it, or its body alone.
    const QByteArray input = readStdin();
    // When the input is not a whole pulse text, PulseTextBody gives nothing and the input itself
    // is used as the body.
    const QByteArray body = PulseTextBody(input).value_or(input);
    IrshapeConverter converter;
    const QByteArray c = converter.ConvertCode(body);
    // An empty lastLibrary after the conversion means no library was used, which exits 2. A
    // library that converted to nothing exits 1 with no message.
    if (converter.lastLibrary().isEmpty())
        return fail(call, irtooltext::noConversionLibrary());
    if (c.isEmpty())
        return 1;
    print(c);
    return 0;
}

int roundtrip(const cli::Invocation &call)
{
    const auto seed = seedOption(call);
    const QString emittedPath = call.value(kEmittedOption);
    const bool twice = call.isSet(kTwiceOption);
    if (!seed)
        return fail(call, irtooltext::seedNotNumber());
    if (call.arguments().size() != 1)
        return call.usageError(irtooltext::oneTableNeeded());
    const SignalTable table = readSignalTable(call.arguments().first());
    if (!table.error.isEmpty())
        return fail(call, table.error);

    // The emitted signals are written at the end, durably; a folder that
    // takes no new file fails the run before it starts.
    QByteArray emitted;
    QTextStream emittedOut(&emitted, QIODevice::WriteOnly);
    if (!emittedPath.isEmpty()) {
        // The probe is created in the same folder as OUT.tsv. QTemporaryFile removes it when it
        // goes out of scope, so only the check is left behind.
        QTemporaryFile probe(emittedPath + QStringLiteral(".XXXXXX"));
        if (!probe.open())
            return fail(call, irtooltext::fileError(emittedPath, probe.errorString()));
    }

    for (const QString &skipped : table.skipped)
        print("SKIP " + skipped.toUtf8());

    IrshapeConverter converter;
    RoundTrip trip(converter, *seed, twice);
    RoundTripTotals totals;
    // Failures of rows that name their source, by source file, in the order the files come.
    QList<QByteArray> files;
    // QHash keeps no order, so the files list records each source file when its first failure
    // arrives.
    QHash<QByteArray, QList<QByteArray>> failuresByFile;
    QMap<QByteArray, std::pair<int, int>> byProtocol; // labelled rows and those that agree, per label
    for (const SignalRow &row : table.rows) {
        const RoundTripResult r = trip.run(row);
        totals.add(r, row.durationsUs.size());
        if (r.labelled) {
            // operator[] creates a {0, 0} entry on a label's first row. The agree count grows by 1
            // only when the row both agrees and matched.
            auto &[rows, agree] = byProtocol[row.label];
            ++rows;
            agree += r.agrees && r.matched;
        }
        // Checked on the first row only, which is the first conversion attempt. A missing library
        // stops the run with exit 2 before any FAIL line or summary; SKIP lines may already be
        // out.
        if (totals.total == 1 && converter.lastLibrary().isEmpty())
            return fail(call, irtooltext::noConversionLibrary());
        if (r.emitted && !emittedPath.isEmpty()) {
            // Writes tab-separated id, carrier and durations, with the durations joined by single
            // spaces, for example "k1\t38000\t9000 4500".
            emittedOut << row.id << '\t' << r.emitted->carrierHz << '\t';
            for (std::size_t i = 0; i < r.emitted->durations.size(); ++i)
                emittedOut << (i ? " " : "") << r.emitted->durations[i];
            emittedOut << '\n';
        }
        if (r.failure.isEmpty())
            continue;
        const QByteArray line = irtooltext::failureLine(QString::fromUtf8(row.id), r.failure).toUtf8();
        // Rows without a source are printed at once, so they come before every block grouped by
        // file.
        if (row.source.isEmpty()) {
            print(line);
        } else {
            const QByteArray file = sourceFile(row);
            if (!failuresByFile.contains(file))
                files.append(file);
            failuresByFile[file].append(line);
        }
    }
    for (const QByteArray &file : files) {
        const QList<QByteArray> &lines = failuresByFile.value(file);
        print(irtooltext::failuresOfFile(QString::fromUtf8(file), lines.size()).toUtf8());
        for (const QByteArray &line : lines)
            print(line);
    }
    print(totals.summary().toUtf8());
    // Per protocol for signal files, whose parsed codes all carry their label.
    for (auto it = byProtocol.cbegin(); it != byProtocol.cend() && table.isIrFile; ++it)
        print("roundtrip: protocol " + it.key() + " labelled " + QByteArray::number(it->first) + " agree-and-match "
              + QByteArray::number(it->second));
    // The emitted file is written only after the report is printed. A failed write still exits 2,
    // even though the summary is already out.
    if (!emittedPath.isEmpty()) {
        emittedOut.flush();
        QString why;
        if (!writeFileDurably(emittedPath, emitted, &why))
            return fail(call, irtooltext::fileError(emittedPath, why));
    }
    return 0;
}

int decode(const cli::Invocation &call)
{
    const auto seed = seedOption(call);
    if (!seed)
        return fail(call, irtooltext::seedNotNumber());
    if (call.arguments().size() != 1)
        return call.usageError(irtooltext::oneTableNeeded());
    const SignalTable table = readSignalTable(call.arguments().first());
    if (!table.error.isEmpty())
        return fail(call, table.error);
    // Stdout carries the lines alone; what was left out of the file goes to stderr.
    for (const QString &skipped : table.skipped)
        cli::printErr(call.program() + QStringLiteral(": ") + irtooltext::skippedSignal(skipped));

    IrshapeConverter converter;
    RoundTrip trip(converter, *seed);
    // rowIds gives one id per row, indexed like table.rows, which is why ids[i] pairs with
    // rows[i].
    const QList<QByteArray> ids = decodetable::rowIds(table);
    // The whole table is built in memory and written with one fwrite at the end. A missing library
    // found on the first row therefore leaves stdout empty, header included.
    QByteArray out = QByteArray(decodetable::kHeader) + '\n';
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        const QString what = decodetable::what(trip, table.rows[i]);
        if (i == 0 && converter.lastLibrary().isEmpty())
            return fail(call, irtooltext::noConversionLibrary());
        out += ids[i] + '\t' + what.toUtf8() + '\n';
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}

// The program: one row per command.
cli::Command irtoolProgram()
{
    return {
        .name = QStringLiteral("irtool"),
        .synopsis = QStringLiteral("COMMAND [ARGUMENTS]"),
        .summary = irtooltext::programSummary(),
        .commands =
            {
                {.name = QStringLiteral("capture"),
                 .synopsis = QStringLiteral("[--seed N] FREQ_HZ D1 D2 ..."),
                 .summary = irtooltext::captureSummary(),
                 .options = {kSeedOption},
                 .run = capture,
                 .optionsFirst = true},
                {.name = QStringLiteral("pulses"),
                 .synopsis = QStringLiteral("< capture.txt"),
                 .summary = irtooltext::pulsesSummary(),
                 .run = pulses},
                {.name = QStringLiteral("convert"),
                 .synopsis = QStringLiteral("< pulses.txt"),
                 .summary = irtooltext::convertSummary(),
                 .run = convert},
                {.name = QStringLiteral("roundtrip"),
                 .synopsis = QStringLiteral("FILE.tsv [--emitted OUT.tsv] [--seed N] [--twice]"),
                 .summary = irtooltext::roundtripSummary(),
                 .options = {kEmittedOption, kSeedOption, kTwiceOption},
                 .run = roundtrip},
                {.name = QStringLiteral("decode"),
                 .synopsis = QStringLiteral("FILE [--seed N]"),
                 .summary = irtooltext::decodeSummary(),
                 .options = {kSeedOption},
                 .run = decode},
                remoteCommand(),
                recordCommand(irdevice::fileSystem()),
                sendCommand(irdevice::fileSystem()),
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
    // mid(1) drops the program path before cli::run handles the rest. cli::run's return value
    // becomes the process exit status.
    return cli::run(irtoolProgram(), app.arguments().mid(1));
}
