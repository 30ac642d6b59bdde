/*
 * Builds the record and send commands on an irdevice::System. record checks its options, opens the
 * device to receive and proves the output folder takes a new file. It then runs an event loop that
 * names each press until the count is reached or the device goes away, and writes all presses as
 * one .ir file. send opens the device to transmit, loads the given file, picks the signal by name
 * and plays its durations, sleeping between them. Run-time failures go through fail, while option
 * mistakes go through call.usageError.
 */
#include "irdevicecommands.h"

#include "codefiles.h"
#include "codenotation.h"
#include "deviceopen.h"
#include "durablefile.h"
#include "irdevicetexts.h"
#include "irtooltexts.h"
#include "protocol.h"
#include "receiver.h"
#include "signalfile.h"
#include "transmitter.h"

#include <QEventLoop>
#include <QTemporaryFile>

#include <thread>

namespace {

// Exit status for a failure at run time; usage errors return whatever call.usageError gives.
constexpr int kFailed = 1;
// Exit status when the signal file cannot be read, kept apart from device and send failures.
constexpr int kBadInput = 2;
// Upper bound on --count, so record waits for at most 1000 presses.
constexpr int kMaxCount = 1000;
// Range accepted for --ir-carrier, in hertz. The value is used only for presses whose receiver
// reports no carrier.
constexpr int kMinCarrierHz = 10000;
constexpr int kMaxCarrierHz = 500000;
// At most this many signal names are listed when --signal matches none.
constexpr qsizetype kNamesListed = 20;

// The count, name and carrier options have defaults (1, press, 38000), so record checks only
// --ir-device and -o for presence.
const QCommandLineOption kDeviceOption(QStringLiteral("ir-device"), irtooltext::irDeviceOption(),
                                       QStringLiteral("PATH"));
const QCommandLineOption kCountOption(QStringLiteral("count"), irtooltext::countOption(), QStringLiteral("N"),
                                      QStringLiteral("1"));
const QCommandLineOption kNameOption(QStringLiteral("name"), irtooltext::nameOption(), QStringLiteral("NAME"),
                                     QStringLiteral("press"));
const QCommandLineOption kOutputOption({QStringLiteral("o"), QStringLiteral("output")}, irtooltext::outputOption(),
                                       QStringLiteral("FILE.ir"));
const QCommandLineOption kCarrierOption(QStringLiteral("ir-carrier"), irtooltext::irCarrierOption(),
                                        QStringLiteral("HZ"), QStringLiteral("38000"));
const QCommandLineOption kSignalOption(QStringLiteral("signal"), irtooltext::sendSignalOption(),
                                       QStringLiteral("NAME"));

// Prints "program: message" on standard error and returns the status, so callers can return its
// result directly.
int fail(const cli::Invocation &call, const QString &message, int status = kFailed)
{
    cli::printErr(call.program() + QStringLiteral(": ") + message);
    return status;
}

// Text for a press: the decoded protocol when the durations match one, otherwise the raw-press
// text.
QString what(const std::vector<int> &durationsUs)
{
    const auto code = ircodec::decodeProtocol(durationsUs);
    return code ? codenotation::protocolText(*code) : irtooltext::rawPress();
}

int record(irdevice::System &system, const cli::Invocation &call)
{
    if (!call.arguments().isEmpty())
        return call.usageError(irtooltext::unexpectedArgument(call.arguments().first()));
    const QString path = call.value(kDeviceOption);
    const QString output = call.value(kOutputOption);
    if (path.isEmpty())
        return call.usageError(irtooltext::optionNeeded(QStringLiteral("--ir-device PATH")));
    if (output.isEmpty())
        return call.usageError(irtooltext::optionNeeded(QStringLiteral("-o FILE.ir")));
    bool ok = false;
    const int count = call.value(kCountOption).toInt(&ok);
    // toInt sets ok to false for non-numbers, so "abc", "0" and "1001" all get the same range
    // error.
    if (!ok || count < 1 || count > kMaxCount)
        return call.usageError(irtooltext::countOutOfRange(call.value(kCountOption), kMaxCount));
    const int givenCarrier = call.value(kCarrierOption).toInt(&ok);
    if (!ok || givenCarrier < kMinCarrierHz || givenCarrier > kMaxCarrierHz)
        return call.usageError(
            irtooltext::irCarrierOutOfRange(call.value(kCarrierOption), kMinCarrierHz, kMaxCarrierHz));
    const QString name = call.value(kNameOption);

    QString error;
    auto device = irdevice::openDevice(system, path, irdevice::Use::Receive, &error);
    if (!device)
        return fail(call, error);
    // A folder that takes no new file fails before any key is pressed.
    {
        // The temporary file is created beside the output and removed when it leaves this scope. A
        // folder that refuses new files therefore fails before any press instead of after all of
        // them.
        QTemporaryFile probe(output + QStringLiteral(".XXXXXX"));
        if (!probe.open())
            return fail(call, irtooltext::fileError(output, probe.errorString()));
    }

    cli::printErr(call.program() + QStringLiteral(": ") + irtooltext::pressWanted(path, count));
    QList<NamedSignal> presses;
    QString gone;
    QEventLoop loop;
    // The receiver takes over the device, and its signals drive the loop below.
    irdevice::Receiver receiver(std::move(*device));
    QObject::connect(&receiver, &irdevice::Receiver::pressed, &loop, [&](const irdevice::Press &press) {
        NamedSignal s;
        // With one press the name is kept as given; with more, each press gets its number, so
        // --name power --count 3 gives power_1, power_2, power_3.
        s.name = count == 1 ? name : QStringLiteral("%1_%2").arg(name).arg(presses.size() + 1);
        // A press whose carrier the receiver could not measure takes --ir-carrier, and the printed
        // line says which source was used.
        s.signal.carrierHz = press.carrierHz > 0 ? press.carrierHz : givenCarrier;
        s.signal.durations = press.durationsUs;
        cli::printOut(irtooltext::pressRecorded(s.name, what(s.signal.durations), s.signal.carrierHz,
                                                press.carrierHz > 0, s.signal.durations.size()));
        presses.append(s);
        if (presses.size() == count)
            loop.quit();
    });
    // A dropped press is only reported and not counted, so the loop keeps waiting.
    QObject::connect(&receiver, &irdevice::Receiver::dropped, &loop,
                     [&] { cli::printErr(call.program() + QStringLiteral(": ") + irtooltext::pressLost()); });
    // Device loss ends the loop; a non-empty gone tells the code after exec that nothing must be
    // written.
    QObject::connect(&receiver, &irdevice::Receiver::deviceGone, &loop, [&](const QString &why) {
        gone = irdevicetext::gone(path, why);
        loop.quit();
    });
    loop.exec();
    if (!gone.isEmpty())
        return fail(call, gone);

    // All presses are written together after the loop, so an interrupted recording leaves no
    // partial file.
    if (!writeFileDurably(output, codefiles::write(codefiles::Format::Ir, presses), &error))
        return fail(call, irtooltext::fileError(output, error));
    cli::printErr(call.program() + QStringLiteral(": ") + irtooltext::recordWritten(presses.size(), output));
    return 0;
}

int send(irdevice::System &system, const cli::Invocation &call)
{
    const QString path = call.value(kDeviceOption);
    const QString name = call.value(kSignalOption);
    // Exactly one positional argument, the signal file, is required.
    if (call.arguments().size() != 1)
        return call.usageError(irtooltext::oneIrFileNeeded());
    if (path.isEmpty())
        return call.usageError(irtooltext::optionNeeded(QStringLiteral("--ir-device PATH")));
    if (name.isEmpty())
        return call.usageError(irtooltext::optionNeeded(QStringLiteral("--signal NAME")));

    QString error;
    auto device = irdevice::openDevice(system, path, irdevice::Use::Send, &error);
    if (!device)
        return fail(call, error);
    const QString file = call.arguments().first();
    const auto loaded = signalfile::read(file, &error);
    if (!loaded)
        return fail(call, irtooltext::fileError(file, error), kBadInput);
    const NamedSignal *chosen = nullptr;
    QStringList names;
    // When a file repeats a name, the first signal with it is sent; names gathers up to
    // kNamesListed entries for the error message.
    for (const NamedSignal &s : loaded->keys) {
        if (!chosen && s.name == name)
            chosen = &s;
        if (names.size() < kNamesListed)
            names << s.name;
    }
    if (!chosen)
        return fail(call, irtooltext::noSuchSignal(file, name, names.join(QStringLiteral(", "))));

    // The wait callback sleeps for each requested number of microseconds and always returns true,
    // so the wait itself never stops the send.
    const irdevice::SendResult result = irdevice::sendSignal(
        *device, chosen->signal.carrierHz, chosen->signal.durations, [](int us) {
            std::this_thread::sleep_for(std::chrono::microseconds(us));
            return true;
        });
    // Any result other than Sent fails with the message sendSignal gave.
    if (result.kind != irdevice::SendResult::Kind::Sent)
        return fail(call, result.message);
    cli::printOut(irtooltext::signalSent(name, path, result.values, result.writes, chosen->signal.carrierHz));
    return 0;
}

} // namespace

// The run lambda keeps a reference to system, so system must outlive the returned command.
cli::Command recordCommand(irdevice::System &system)
{
    return {.name = QStringLiteral("record"),
            .synopsis = QStringLiteral("--ir-device PATH [--count N] [--name NAME] [--ir-carrier HZ] -o FILE.ir"),
            .summary = irtooltext::recordSummary(),
            .options = {kDeviceOption, kCountOption, kNameOption, kCarrierOption, kOutputOption},
            .run = [&system](const cli::Invocation &call) { return record(system, call); }};
}

// The run lambda keeps a reference to system, as recordCommand's does.
cli::Command sendCommand(irdevice::System &system)
{
    return {.name = QStringLiteral("send"),
            .synopsis = QStringLiteral("--ir-device PATH FILE.ir --signal NAME"),
            .summary = irtooltext::sendSummary(),
            .options = {kDeviceOption, kSignalOption},
            .run = [&system](const cli::Invocation &call) { return send(system, call); }};
}
