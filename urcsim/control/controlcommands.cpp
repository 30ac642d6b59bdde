/*
 * Holds the table of control commands the simulated remote runs and the dispatcher over it. Each
 * entry pairs a name, usage line and summary with a handler that gets the words after the name and
 * returns a ControlReply; withoutArguments wraps handlers that refuse any extra word.
 * runControlCommand matches the first word exactly against the table and, when none matches, fails
 * with every usage line. sendPress serves the `send` handler and advances the remote's press count
 * before any check.
 */
#include "controlcommands.h"

#include "emissioncommands.h"
#include "factorylayout.h"
#include "signaltext.h"
#include "urcsimtexts.h"
#include "virtualremote.h"

namespace {

// A command of one word: `action` runs on the remote and gives the output.
ControlCommand withoutArguments(const QString &name, const QString &summary,
                                std::function<ControlReply(VirtualRemote &core)> action)
{
    // The name is captured by value; any extra word fails with a message naming the command before
    // the action runs, and the name doubles as the usage line.
    return {name, name, summary, [name, action](VirtualRemote &core, const QStringList &args) {
                if (!args.isEmpty())
                    return ControlReply::failure(urcsimtext::takesNoArguments(name));
                return action(core);
            }};
}

ControlReply sendSignal(VirtualRemote &core, const QStringList &args)
{
    QString error;
    // On a failed parse the reply carries the text parseSignal left in `error`.
    auto signal = parseSignal(args, &error);
    if (!signal)
        return ControlReply::failure(error);
    return sendPress(core, *signal);
}

ControlReply readMemory(VirtualRemote &core, const QStringList &args)
{
    if (args.size() != 2)
        return ControlReply::failure(urcsimtext::usage(QStringLiteral("read ADDR COUNT")));
    bool ok = false;
    // ADDR is read as hex and may have at most four characters, so 1F00 passes while 10000 and
    // 00001F fail even though they parse.
    const uint address = args[0].toUInt(&ok, 16);
    if (!ok || args[0].size() > 4)
        return ControlReply::failure(urcsimtext::addressNotHex(args[0]));
    // Base 0 reads COUNT by C conventions, so 0x marks hex; COUNT must be at least 1 and ADDR plus
    // COUNT at most kMemorySize, summed in 64 bits so a huge count cannot wrap.
    const uint count = args[1].toUInt(&ok, 0);
    if (!ok || count == 0 || qint64(address) + count > factorylayout::kMemorySize)
        return ControlReply::failure(urcsimtext::countOutOfRange(args[1]));
    // The bytes come back as uppercase hex, two digits per byte, with no separators.
    return ControlReply::success(QString::fromLatin1(core.memory().mid(address, count).toHex().toUpper()));
}

} // namespace

const std::vector<ControlCommand> &controlCommands()
{
    // Built once on first call and shared by the dispatcher and every listing; this order is the
    // order the usages are listed in.
    static const std::vector<ControlCommand> commands = {
        withoutArguments(QStringLiteral("plug"), urcsimtext::plugSummary(),
                         [](VirtualRemote &core) {
                             core.plug();
                             return ControlReply::success(urcsimtext::pluggedIn());
                         }),
        withoutArguments(QStringLiteral("unplug"), urcsimtext::unplugSummary(),
                         [](VirtualRemote &core) {
                             core.unplug();
                             return ControlReply::success(urcsimtext::unplugged());
                         }),
        {QStringLiteral("swap"), QStringLiteral("swap | swap back"), urcsimtext::swapSummary(),
         [](VirtualRemote &core, const QStringList &args) {
             // `swap` alone and `swap back` are the only accepted forms; any other words fail with
             // the usage.
             if (args.isEmpty()) {
                 core.swap();
                 return ControlReply::success(urcsimtext::otherPluggedIn());
             }
             if (args == QStringList{QStringLiteral("back")}) {
                 core.swapBack();
                 return ControlReply::success(urcsimtext::deskPluggedInAgain());
             }
             return ControlReply::failure(urcsimtext::usage(QStringLiteral("swap | swap back")));
         }},
        withoutArguments(QStringLiteral("reset"), urcsimtext::resetSummary(),
                         [](VirtualRemote &core) {
                             // A refused reset fails with the remote's own reason.
                             if (!core.reset())
                                 return ControlReply::failure(QString::fromUtf8(VirtualRemote::whyRefused()));
                             return ControlReply::success(urcsimtext::memoryReset());
                         }),
        {QStringLiteral("send"),
         QStringLiteral("send raw:FREQ_HZ:D1,D2,... | PROTO:ADDRESS:COMMAND | PROTO:F1:...:Fn [--hold MS]"),
         urcsimtext::sendSummary(), sendSignal},
        {QStringLiteral("emit"), QStringLiteral("emit KEYCODE [--hold MS]"), urcsimtext::emitSummary(), emitKeyCommand},
        withoutArguments(QStringLiteral("ir"), urcsimtext::irSummary(),
                         [](VirtualRemote &core) {
                             // Without an infrared port the command still succeeds, saying there
                             // are no devices.
                             const InfraredPort *port = core.infraredPort();
                             return ControlReply::success(port ? port->report() : urcsimtext::noInfraredDevices());
                         }),
        withoutArguments(QStringLiteral("dump"), urcsimtext::dumpSummary(),
                         [](VirtualRemote &core) { return ControlReply::success(core.dumpText()); }),
        {QStringLiteral("read"), QStringLiteral("read ADDR COUNT (ADDR hex, COUNT decimal or 0x-hex)"),
         urcsimtext::readSummary(), readMemory},
    };
    return commands;
}

ControlReply sendPress(VirtualRemote &core, SignalSpec &signal)
{
    // A new press of a key: the press count advances whatever the key's protocol.
    const unsigned press = core.nextPress();
    // Only a signal with withPress regenerates its durations from the press number; others go out
    // as parsed.
    if (signal.withPress)
        signal.durationsUs = signal.withPress(press);
    // The press number is taken before these checks, so a send refused as unplugged or not waiting
    // still uses up a press.
    if (!core.plugged())
        return ControlReply::failure(urcsimtext::remoteUnplugged());
    if (!core.sendSignal(signal.carrierHz, signal.durationsUs))
        return ControlReply::failure(urcsimtext::notWaiting());
    return ControlReply::success(urcsimtext::signalReceived());
}

ControlReply runControlCommand(VirtualRemote &core, const QStringList &words)
{
    // value(0) gives an empty name for an empty line, which matches no command and so lists the
    // usages.
    const QString name = words.value(0);
    for (const ControlCommand &c : controlCommands()) {
        if (c.name == name)
            return c.run(core, words.mid(1));
    }
    QStringList usages;
    for (const ControlCommand &c : controlCommands())
        usages << c.usage;
    return ControlReply::failure(urcsimtext::unknownControlCommand(name, usages));
}
