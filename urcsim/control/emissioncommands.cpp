/*
 * Handles the `emit` control command: it checks the key code and hold option, renders the key from
 * the remote's memory for its next press, and answers with the signal's text.
 */
#include "emissioncommands.h"

#include "emission.h"
#include "signaltext.h"
#include "urcsimtexts.h"
#include "virtualremote.h"

ControlReply emitKeyCommand(VirtualRemote &core, const QStringList &args)
{
    if (args.isEmpty())
        return ControlReply::failure(urcsimtext::usage(QStringLiteral("emit KEYCODE [--hold MS]")));
    bool ok = false;
    const uint keyCode = args[0].toUInt(&ok, 16);
    // Key codes have at most two hex digits, so `105` fails here even though toUInt reads it as
    // 0x105; anything that passes fits in quint8.
    if (!ok || args[0].size() > 2)
        return ControlReply::failure(urcsimtext::keyCodeNotHex(args[0]));
    QString error;
    const auto hold = holdOption(args.mid(1), &error);
    if (!hold)
        return ControlReply::failure(error);
    const emission::Emission e = emission::renderKey(core.memory(), quint8(keyCode), *hold, core.nextPress());
    if (!e.signal)
        return ControlReply::failure(e.error);
    // A real transmitter beside the remote sends it too, on its own thread.
    if (InfraredPort *port = core.infraredPort())
        port->transmit(e.signal->carrierHz, e.signal->durations);
    return ControlReply::success(keysignal::signalText(*e.signal));
}
