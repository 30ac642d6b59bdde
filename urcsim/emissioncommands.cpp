/*
 * Implements the control commands that make the remote render a signal. emitKeyCommand reads a hex
 * key code and an optional hold time. It renders that key from the core's memory with the core's
 * next press toggle and returns the signal as text. protocolSignalSchemes builds one `send` scheme
 * per ircodec protocol. Each scheme's parser reads the address and command fields and the hold,
 * then renders the protocol code; for a protocol with a toggle bit, it also keeps a function that
 * renders the code again with a given toggle.
 */
#include "emissioncommands.h"

#include "emission.h"
#include "protocol.h"
#include "urcsimcore.h"
#include "urcsimtexts.h"

namespace {

// "--hold MS" among the options; 0 when absent.
std::optional<int> holdOption(const QStringList &options, QString *error)
{
    if (options.isEmpty())
        return 0;
    bool ok = false;
    // Only exactly the two words "--hold MS" are accepted; any other options leave ok false and
    // get the same out-of-range error as a bad number.
    const int ms = options.size() == 2 && options[0] == QLatin1String("--hold") ? options[1].toInt(&ok) : -1;
    if (!ok || ms < 0 || ms > kMaxHoldMs) {
        *error = urcsimtext::holdOutOfRange(kMaxHoldMs);
        return std::nullopt;
    }
    return ms;
}

std::optional<quint32> fieldValue(const QString &text, quint32 max, const char *name, QString *error)
{
    bool ok = false;
    // Base 0 takes a 0x prefix as hex and a leading 0 as octal, so "0x04" and "4" give the same
    // value.
    const qulonglong v = text.toULongLong(&ok, 0);
    if (!ok || v > max) {
        *error = urcsimtext::fieldOutOfRange(QLatin1String(name), text, max);
        return std::nullopt;
    }
    return quint32(v);
}

} // namespace

ControlReply emitKeyCommand(UrcSimCore &core, const QStringList &args)
{
    if (args.isEmpty())
        return ControlReply::failure(urcsimtext::usage(QStringLiteral("emit KEYCODE [--hold MS]")));
    bool ok = false;
    const uint keyCode = args[0].toUInt(&ok, 16);
    // At most two hex digits, so "FF" is the largest key code.
    if (!ok || args[0].size() > 2)
        return ControlReply::failure(urcsimtext::keyCodeNotHex(args[0]));
    QString error;
    const auto hold = holdOption(args.mid(1), &error);
    if (!hold)
        return ControlReply::failure(error);
    const emission::Emission e = emission::renderKey(core.memory(), quint8(keyCode), *hold, core.nextPressToggle());
    if (!e.signal)
        return ControlReply::failure(e.error);
    return ControlReply::success(emission::signalText(*e.signal));
}

std::vector<SignalScheme> protocolSignalSchemes()
{
    std::vector<SignalScheme> schemes;
    for (const ircodec::ProtocolInfo &p : ircodec::protocols()) {
        const QString key = QLatin1String(p.key);
        schemes.push_back(
            {key, urcsimtext::protocolUsage(key),
             [&p](const QString &rest, const QStringList &options, QString *error) -> std::optional<SignalSpec> {
                 const QStringList fields = rest.split(QLatin1Char(':'));
                 if (fields.size() != 2) {
                     *error = urcsimtext::expectedProtocolFields(QLatin1String(p.key));
                     return std::nullopt;
                 }
                 const auto a = fieldValue(fields[0], p.aMax, "address", error);
                 // Each step runs only when the step before it succeeded, so error holds the first
                 // failure and an empty hold covers all three.
                 const auto b = a ? fieldValue(fields[1], p.bMax, "command", error) : std::nullopt;
                 const auto hold = b ? holdOption(options, error) : std::nullopt;
                 if (!hold)
                     return std::nullopt;
                 const ircodec::Code code{p.id, *a, *b};
                 const ircodec::Signal s = ircodec::renderProtocol(code, *hold);
                 SignalSpec parsedSignal{s.carrierHz, s.durations, {}};
                 if (p.toggles)
                     parsedSignal.withToggle = [code, hold = *hold](bool toggle) {
                         return ircodec::renderProtocol(code, hold, toggle).durations;
                     };
                 return parsedSignal;
             }});
    }
    return schemes;
}
