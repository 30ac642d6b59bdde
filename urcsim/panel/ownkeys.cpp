/*
 * Lists the front panel's own keys from the keypad layout, finds which of them hold a code in a
 * memory image of the remote, and presses one through the `emit` control command. The reply is
 * turned back into a carrier, durations and a decoded description.
 */
#include "ownkeys.h"

#include "codenotation.h"
#include "controlcommands.h"
#include "factorylayout.h"
#include "hextext.h"
#include "keypadlayout.h"
#include "protocol.h"
#include "remotemap.h"
#include "signaltext.h"
#include "urcsimtexts.h"

namespace ownkeys {

QList<Key> keys()
{
    QList<Key> out;
    for (const KeypadKey &key : keypadKeys())
        out.append({key.codeText(), key.pathText(), keyCaption(key.pathText())});
    return out;
}

QSet<QString> keysWithCode(const QByteArray &memory)
{
    QSet<QString> keys;
    const auto map = readRemoteMap(memory);
    // When no remote map can be read from the memory, the set comes back empty.
    if (!map)
        return keys;
    // The list of codes starts one byte after kDescKeyCodeList in the descriptor. Its byte i
    // belongs to key record i and is written as two uppercase hex digits.
    const quint32 codes = map->descriptorAddress + factorylayout::kDescKeyCodeList + 1;
    for (int i = 0; i < map->keyRecordCount; ++i) {
        const quint8 flags = quint8(memory.at(map->keyRecordAddress(i)));
        // A key counts only when kFlagHoldsCode is set and kFlagNotCode is clear in its record's
        // flags.
        if ((flags & (factorylayout::kFlagHoldsCode | factorylayout::kFlagNotCode)) == factorylayout::kFlagHoldsCode)
            keys.insert(QString::fromLatin1(hextext::upper(quint8(memory.at(codes + quint32(i))), 2)));
    }
    return keys;
}

QString decodedText(const ircodec::Durations &durations)
{
    const auto code = ircodec::decodeProtocol(durations);
    return code ? codenotation::protocolText(*code) : urcsimtext::rawCode();
}

Press press(VirtualRemote &core, const QString &keyCode, int holdMs)
{
    Press p;
    const ControlReply reply = runControlCommand(core,
                                                 {QStringLiteral("emit"), keyCode, QStringLiteral("--hold"),
                                                  QString::number(std::clamp(holdMs, 0, kMaxHoldMs))});
    // On a failed command `sent` stays false and the reply text becomes the message.
    if (!reply.ok) {
        p.message = reply.text;
        return p;
    }
    // The reply is the carrier followed by the durations, separated by spaces. For example, "38000
    // 9000 4500 …" gives carrierHz 38000 and durations 9000, 4500 and so on.
    const QStringList words = reply.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    p.signal.carrierHz = words.value(0).toInt();
    for (qsizetype i = 1; i < words.size(); ++i)
        p.signal.durations.push_back(words[i].toInt());
    p.sent = true;
    p.what = decodedText(p.signal.durations);
    return p;
}

} // namespace ownkeys
