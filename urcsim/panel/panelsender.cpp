/*
 * Turns a held source-remote key into the words after `send`, parses them into a signal and hands
 * it to the virtual remote. The result, with a status line, is packed into an Outcome.
 */
#include "panelsender.h"

#include "controlcommands.h"
#include "virtualremote.h"

#include <algorithm>

namespace panelsender {

namespace {

// Makes a status sentence by upper-casing the first letter and adding a full stop when one is
// missing, so "no capture" becomes "No capture."; empty text stays empty.
QString sentence(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString s = text;
    s[0] = s[0].toUpper();
    return s.endsWith(QLatin1Char('.')) ? s : s + QLatin1Char('.');
}

} // namespace

QStringList sendWords(const NamedSignal &key, int holdMs)
{
    // A raw key ignores `holdMs`.
    if (key.isRaw())
        return {sendText(key.signal)};
    return {sendText(*key.code), QStringLiteral("--hold"), QString::number(std::clamp(holdMs, 0, kMaxHoldMs))};
}

Outcome press(VirtualRemote &core, const NamedSignal &key, int holdMs)
{
    const QStringList words = sendWords(key, holdMs);
    Outcome outcome;
    QString error;
    outcome.emitted = parseSignal(words, &error);
    // When parsing fails, `emitted` stays empty, `taken` stays false and nothing reaches the
    // remote.
    if (!outcome.emitted) {
        outcome.message = sentence(error);
        return outcome;
    }
    const ControlReply reply = sendPress(core, *outcome.emitted);
    outcome.taken = reply.ok;
    outcome.message = sentence(reply.text);
    return outcome;
}

} // namespace panelsender
