/*
 * Defines the control commands a client may run on the remote as a static table of name, usage,
 * summary and handler, plus the signal schemes that `send` understands. runControlCommand looks up
 * the first word in the table and passes the remaining words to that command's handler. An unknown
 * name is answered with every usage. Signals are parsed by their scheme prefix: raw timings here,
 * or the protocol schemes appended from protocolSignalSchemes. The toggle for the press is filled
 * in before the signal is offered to the remote.
 */
#include "controlcommands.h"

#include "emissioncommands.h"
#include "memorylayout.h"
#include "urcsimcore.h"

namespace {

// Bounds for raw signals: a carrier of up to 500 kHz, and each duration up to one second.
constexpr int kMaxCarrierHz = 500000;
constexpr int kMaxDurationUs = 1000000;

// A command of one word: `action` runs on the remote and gives the output.
ControlCommand withoutArguments(const QString &name, const QString &summary,
                                std::function<ControlReply(UrcSimCore &core)> action)
{
    // Name and usage are the same word. The wrapper refuses any argument before `action` runs, so
    // no one-word action has to check for arguments itself.
    return {name, name, summary, [name, action](UrcSimCore &core, const QStringList &args) {
                if (!args.isEmpty())
                    return ControlReply::failure(QStringLiteral("%1 takes no arguments").arg(name));
                return action(core);
            }};
}

// Parses what follows `raw:`. For example, `38000:9000,4500,560` gives a 38000 Hz carrier with
// durations of 9000, 4500 and 560 microseconds. A carrier of 0 is accepted.
std::optional<SignalSpec> parseRaw(const QString &rest, const QStringList &options, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<SignalSpec> {
        *error = why;
        return std::nullopt;
    };
    if (!options.isEmpty())
        return fail(QStringLiteral("raw signals take no options"));
    // Only the first colon separates the carrier, so any later colon ends up inside a duration and
    // fails its number check.
    const int colon = rest.indexOf(':');
    if (colon < 0)
        return fail(QStringLiteral("expected raw:FREQ_HZ:D1,D2,..."));
    bool ok = false;
    SignalSpec signal;
    signal.carrierHz = rest.left(colon).toInt(&ok);
    if (!ok || signal.carrierHz < 0 || signal.carrierHz > kMaxCarrierHz)
        return fail(QStringLiteral("carrier '%1' is not a frequency in Hz from 0 to %2")
                        .arg(rest.left(colon))
                        .arg(kMaxCarrierHz));
    // split keeps empty items, so a trailing comma or an empty list gives an empty item, which
    // toInt rejects. A signal therefore always has at least one duration.
    for (const QString &item : rest.mid(colon + 1).split(',')) {
        const int us = item.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs)
            return fail(QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2")
                            .arg(item)
                            .arg(kMaxDurationUs));
        signal.durationsUs.push_back(us);
    }
    return signal;
}

ControlReply sendSignal(UrcSimCore &core, const QStringList &args)
{
    QString error;
    auto signal = parseSignal(args, &error);
    if (!signal)
        return ControlReply::failure(error);
    // A new press of a key: the toggle flips whatever the key's protocol.
    const bool toggle = core.nextPressToggle();
    // Protocol schemes rebuild their durations from the toggle. Raw signals have no withToggle and
    // keep their own durations.
    if (signal->withToggle)
        signal->durationsUs = signal->withToggle(toggle);
    if (!core.plugged())
        return ControlReply::failure(QStringLiteral("the remote is unplugged; the signal was ignored"));
    if (!core.sendSignal(signal->carrierHz, signal->durationsUs))
        return ControlReply::failure(QStringLiteral("the remote is not waiting for a signal; it was ignored"));
    return ControlReply::success(QStringLiteral("signal received"));
}

ControlReply readMemory(UrcSimCore &core, const QStringList &args)
{
    if (args.size() != 2)
        return ControlReply::failure(QStringLiteral("usage: read ADDR COUNT"));
    bool ok = false;
    // ADDR is always read as hex, so `10` means address 0x10, which is 16.
    const uint address = args[0].toUInt(&ok, 16);
    if (!ok || args[0].size() > 4)
        return ControlReply::failure(QStringLiteral("address '%1' is not four hex digits").arg(args[0]));
    // Base 0 reads COUNT by C rules, so `16` and `0x10` give the same count. The sum is taken in
    // qint64, so an address plus a huge count cannot wrap around, and the range must end within
    // memory.
    const uint count = args[1].toUInt(&ok, 0);
    if (!ok || count == 0 || qint64(address) + count > memorylayout::kMemorySize)
        return ControlReply::failure(QStringLiteral("count '%1' is not a number of bytes from 1 to the end of memory")
                                         .arg(args[1]));
    // The bytes come back as upper-case hex with no separators; for example, bytes 0A and FF give
    // `0AFF`.
    return ControlReply::success(QString::fromLatin1(core.memory().mid(address, count).toHex().toUpper()));
}

} // namespace

const std::vector<SignalScheme> &signalSchemes()
{
    // Built once, on first use. raw comes first, and every lookup takes the first scheme whose
    // name matches.
    static const std::vector<SignalScheme> schemes = [] {
        std::vector<SignalScheme> all = {
            {QStringLiteral("raw"), QStringLiteral("raw:FREQ_HZ:D1,D2,... (microseconds, mark first)"), parseRaw},
        };
        for (SignalScheme &s : protocolSignalSchemes())
            all.push_back(std::move(s));
        return all;
    }();
    return schemes;
}

std::optional<SignalSpec> parseSignal(const QStringList &args, QString *error)
{
    if (args.isEmpty()) {
        *error = QStringLiteral("send needs a signal, for example raw:38000:9000,4500,560");
        return std::nullopt;
    }
    const QString &text = args.first();
    // The scheme is the text before the first colon, matched regardless of case. For example,
    // `NEC:0x04:0x08` picks nec and passes `0x04:0x08`, plus the remaining words such as --hold,
    // to its parser.
    const QString scheme = text.section(':', 0, 0);
    for (const SignalScheme &s : signalSchemes()) {
        if (s.name.compare(scheme, Qt::CaseInsensitive) == 0)
            return s.parse(text.section(':', 1), args.mid(1), error);
    }
    // No scheme matched, so the error lists every scheme's usage.
    QStringList known;
    for (const SignalScheme &s : signalSchemes())
        known << s.usage;
    *error = QStringLiteral("unknown signal '%1'; signals: %2").arg(text, known.join(QStringLiteral("; ")));
    return std::nullopt;
}

const std::vector<ControlCommand> &controlCommands()
{
    // Built once. This order is the order in which usages are listed in an unknown-command reply.
    static const std::vector<ControlCommand> commands = {
        withoutArguments(QStringLiteral("plug"), QStringLiteral("The USB switch on: keytutor sees the remote come."),
                         [](UrcSimCore &core) {
                             core.plug();
                             return ControlReply::success(QStringLiteral("plugged in"));
                         }),
        withoutArguments(QStringLiteral("unplug"), QStringLiteral("The USB switch off: keytutor sees the remote go."),
                         [](UrcSimCore &core) {
                             core.unplug();
                             return ControlReply::success(QStringLiteral("unplugged"));
                         }),
        {QStringLiteral("swap"), QStringLiteral("swap | swap back"),
         QStringLiteral("Plug in another HLV-718 (another identity and memory) instead; with back, the desk "
                        "one again."),
         [](UrcSimCore &core, const QStringList &args) {
             // `swap` alone plugs in the other remote, and exactly the one word `back` returns to
             // the desk one. Anything else is a usage error.
             if (args.isEmpty()) {
                 core.swap();
                 return ControlReply::success(QStringLiteral("the other HLV-718 is plugged in"));
             }
             if (args == QStringList{QStringLiteral("back")}) {
                 core.swapBack();
                 return ControlReply::success(QStringLiteral("the desk HLV-718 is plugged in again"));
             }
             return ControlReply::failure(QStringLiteral("usage: swap | swap back"));
         }},
        withoutArguments(QStringLiteral("reset"),
                         QStringLiteral("The plugged-in remote's memory back to its factory state."),
                         [](UrcSimCore &core) {
                             // A refused reset is answered with the core's reason text.
                             if (!core.reset())
                                 return ControlReply::failure(QString::fromUtf8(UrcSimCore::whyRefused()));
                             return ControlReply::success(QStringLiteral("memory reset to the factory state"));
                         }),
        {QStringLiteral("send"), QStringLiteral("send raw:FREQ_HZ:D1,D2,... | PROTO:ADDRESS:COMMAND [--hold MS]"),
         QStringLiteral("An infrared signal in front of the remote, taken only while it waits for one: "
                        "durations in microseconds, mark first, or a key of another remote held for MS "
                        "milliseconds, for example nec:0x04:0x08."),
         sendSignal},
        {QStringLiteral("emit"), QStringLiteral("emit KEYCODE [--hold MS]"),
         QStringLiteral("The signal the remote sends for one of its keys, as FREQ_HZ D1 D2 ... (microseconds, "
                        "mark first), for example emit 05."),
         emitKeyCommand},
        withoutArguments(QStringLiteral("dump"),
                         QStringLiteral("The memory map, every key record (key INDEX KEYCODE STATE FLAGS "
                                        "CODEID), the code directory and the used blocks."),
                         [](UrcSimCore &core) { return ControlReply::success(core.dumpText()); }),
        {QStringLiteral("read"), QStringLiteral("read ADDR COUNT (ADDR hex, COUNT decimal or 0x-hex)"),
         QStringLiteral("COUNT bytes of memory from the address ADDR, in hex."), readMemory},
    };
    return commands;
}

ControlReply runControlCommand(UrcSimCore &core, const QStringList &words)
{
    // value(0) gives an empty name for an empty list. That matches no command and falls through to
    // the unknown-command reply.
    const QString name = words.value(0);
    for (const ControlCommand &c : controlCommands()) {
        // Command names match with case, unlike signal schemes.
        if (c.name == name)
            return c.run(core, words.mid(1));
    }
    QStringList usages;
    for (const ControlCommand &c : controlCommands())
        usages << c.usage;
    return ControlReply::failure(QStringLiteral("unknown command '%1'; commands: %2")
                                     .arg(name, usages.join(QStringLiteral(", "))));
}
