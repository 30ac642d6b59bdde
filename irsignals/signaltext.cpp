/*
 * Reads signal texts such as "raw:38000:9000,4500,560" or a protocol key followed by
 * colon-separated fields into a SignalSpec, and writes signals back in the same notation.
 * parseSignal takes the word before the first ':' as a scheme name and looks it up
 * case-insensitively in the table that signalSchemes builds once: raw first, then one row per
 * protocol from ircodec::protocols(). It hands the rest of the text, and the words after it, to
 * that row's parser. rawSignal holds the carrier and duration bounds, both for the raw parser and,
 * through its numeric overload, for signals that are already numbers.
 */
#include "signaltext.h"

#include "codenotation.h"
#include "protocol.h"
#include "signaltexts.h"

namespace {

// The raw scheme's parser. rest is what follows "raw:", so "38000:9000,4500,560" splits into
// carrier "38000" and durations 9000, 4500 and 560. Any later colon stays in the last piece
// ("38000:9000:1" yields the duration "9000:1"), and that piece then fails the number check.
std::optional<SignalSpec> parseRaw(const QString &rest, const QStringList &options, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<SignalSpec> {
        *error = why;
        return std::nullopt;
    };
    if (!options.isEmpty())
        return fail(signaltexts::rawTakesNoOptions());
    const int colon = rest.indexOf(':');
    if (colon < 0)
        return fail(signaltexts::expectedRaw());
    auto signal = rawSignal(rest.left(colon), rest.mid(colon + 1).split(','), error);
    if (!signal)
        return std::nullopt;
    // A raw spec has no withPress and no code, so callers can tell it from a protocol spec by its
    // empty code.
    return SignalSpec{signal->carrierHz, std::move(signal->durations), {}, std::nullopt};
}

// Base 0 accepts decimal, 0x hex or leading-zero octal, so "0x1F" gives 31 and "010" gives 8. A
// text that is not a number, or one above max, is refused, and the error names the field.
std::optional<quint32> fieldValue(const QString &text, quint32 max, const QString &name, QString *error)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 0);
    if (!ok || v > max) {
        *error = signaltexts::fieldOutOfRange(name, text, max);
        return std::nullopt;
    }
    return quint32(v);
}

// The fields of `key:F1:...:Fn`, each checked against its width: A and B
// (address and command) for the protocols the remote has always known, the
// fields of its definition for the others.
std::optional<ircodec::Code> protocolFields(const ircodec::ProtocolInfo &p, const QString &rest, QString *error)
{
    // "0x04:0x08" splits into two words. An empty rest still gives one empty word, which fails
    // either the count or the number check.
    const QStringList words = rest.split(QLatin1Char(':'));
    if (words.size() != p.fieldCount()) {
        *error = signaltexts::expectedProtocolFields(QLatin1String(p.key), codenotation::fieldWords(p));
        return std::nullopt;
    }
    ircodec::Code code{p.id};
    for (int i = 0; i < p.fieldCount(); ++i) {
        quint32 max = 0;
        QString name;
        // Without field definitions, index 0 is the address, bounded by aMax, and any other index
        // is the command, bounded by bMax.
        if (p.fields.empty()) {
            max = i == 0 ? p.aMax : p.bMax;
            name = i == 0 ? QStringLiteral("address") : QStringLiteral("command");
        } else {
            const ircodec::FieldInfo &f = p.fields[std::size_t(i)];
            // The width in bits becomes a maximum: 8 bits gives 0xFF. Widths of 32 or more are
            // handled apart, because shifting a 32-bit one by 32 is undefined.
            max = f.bits >= 32 ? 0xFFFFFFFFu : (quint32(1) << f.bits) - 1;
            name = codenotation::fieldName(QString::fromLatin1(f.name));
        }
        const auto v = fieldValue(words[i], max, name, error);
        if (!v)
            return std::nullopt;
        ircodec::setFieldValue(code, i, *v);
    }
    return code;
}

// Each parser captures its ProtocolInfo by reference, so the entries that ircodec::protocols()
// yields must stay alive as long as the static table in signalSchemes.
std::vector<SignalScheme> protocolSignalSchemes()
{
    std::vector<SignalScheme> schemes;
    for (const ircodec::ProtocolInfo &p : ircodec::protocols()) {
        const QString key = QLatin1String(p.key);
        schemes.push_back(
            {key, signaltexts::protocolUsage(key, codenotation::fieldWords(p)),
             [&p](const QString &rest, const QStringList &options, QString *error) -> std::optional<SignalSpec> {
                 const auto code = protocolFields(p, rest, error);
                 // The hold option is read only once the fields have parsed, so a field error is
                 // the one reported. hold is empty whenever either step failed, so a single check
                 // covers both.
                 const auto hold = code ? holdOption(options, error) : std::nullopt;
                 if (!hold)
                     return std::nullopt;
                 const ircodec::Signal s = ircodec::renderProtocol(*code, *hold);
                 SignalSpec parsedSignal{s.carrierHz, s.durations, {}, *code};
                 // Only toggling protocols get withPress. It copies the code and the hold, so it
                 // stays usable after this parser returns.
                 if (p.toggles())
                     parsedSignal.withPress = [code = *code, hold = *hold](unsigned press) {
                         return ircodec::renderProtocol(code, hold, press).durations;
                     };
                 return parsedSignal;
             }});
    }
    return schemes;
}

} // namespace

// Accepts either no options or exactly the two words "--hold MS". {"--hold","250"} gives 250.
// "--hold" alone, a third word or {"--hold","20000"} leaves ok false or ms out of range, and
// produces the hold error.
std::optional<int> holdOption(const QStringList &options, QString *error)
{
    if (options.isEmpty())
        return 0;
    bool ok = false;
    const int ms = options.size() == 2 && options[0] == QLatin1String("--hold") ? options[1].toInt(&ok) : -1;
    if (!ok || ms < 0 || ms > kMaxHoldMs) {
        *error = signaltexts::holdOutOfRange(kMaxHoldMs);
        return std::nullopt;
    }
    return ms;
}

// All or nothing: the carrier may be 0 through kMaxCarrierHz, and each duration must be 1 through
// kMaxDurationUs. The first refused word is quoted in the error and no signal is returned.
std::optional<ircodec::Signal> rawSignal(const QString &carrierHz, const QStringList &durationsUs, QString *error)
{
    bool ok = false;
    ircodec::Signal signal;
    signal.carrierHz = carrierHz.toInt(&ok);
    if (!ok || signal.carrierHz < 0 || signal.carrierHz > kMaxCarrierHz) {
        *error = signaltexts::carrierOutOfRange(carrierHz, kMaxCarrierHz);
        return std::nullopt;
    }
    // No durations reads as "raw:FREQ_HZ:" does: one empty duration.
    if (durationsUs.isEmpty()) {
        *error = signaltexts::durationOutOfRange(QString(), kMaxDurationUs);
        return std::nullopt;
    }
    signal.durations.reserve(std::size_t(durationsUs.size()));
    for (const QString &item : durationsUs) {
        // An empty item, as in "9000,,560", fails toInt and is refused as the empty duration ''.
        const int us = item.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs) {
            *error = signaltexts::durationOutOfRange(item, kMaxDurationUs);
            return std::nullopt;
        }
        signal.durations.push_back(us);
    }
    return signal;
}

// Applies the same bounds to values that are already numbers; a refused value is quoted in
// decimal.
std::optional<ircodec::Signal> rawSignal(int carrierHz, const ircodec::Durations &durationsUs, QString *error)
{
    if (carrierHz < 0 || carrierHz > kMaxCarrierHz) {
        *error = signaltexts::carrierOutOfRange(QString::number(carrierHz), kMaxCarrierHz);
        return std::nullopt;
    }
    if (durationsUs.empty()) {
        *error = signaltexts::durationOutOfRange(QString(), kMaxDurationUs);
        return std::nullopt;
    }
    for (int us : durationsUs) {
        if (us <= 0 || us > kMaxDurationUs) {
            *error = signaltexts::durationOutOfRange(QString::number(us), kMaxDurationUs);
            return std::nullopt;
        }
    }
    return ircodec::Signal{carrierHz, durationsUs};
}

// A carrier of 38000 with durations 9000, 4500 and 560 gives "raw:38000:9000,4500,560". No
// durations gives "raw:38000:", which rawSignal refuses.
QString sendText(const ircodec::Signal &signal)
{
    QStringList words;
    words.reserve(qsizetype(signal.durations.size()));
    for (int us : signal.durations)
        words << QString::number(us);
    return QStringLiteral("raw:%1:%2").arg(signal.carrierHz).arg(words.join(QLatin1Char(',')));
}

// code.protocol must name a protocol that protocolInfo knows, since the result is dereferenced
// directly. Each field is written as "0x" plus codenotation's digits, as in "nec:0x04:0x08".
QString sendText(const ircodec::Code &code)
{
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code.protocol);
    QString text = QLatin1String(info->key);
    for (const QString &digits : codenotation::fieldDigits(code))
        text += QStringLiteral(":0x") + digits;
    return text;
}

// A signal that carries a protocol code is written by its fields rather than by its durations.
QString sendText(const NamedSignal &signal)
{
    return signal.code ? sendText(*signal.code) : sendText(signal.signal);
}

const std::vector<SignalScheme> &signalSchemes()
{
    // The static local is built once, on first call. Its order (raw, then protocols in ircodec
    // order) is also the order of the usage lines listed for an unknown signal.
    static const std::vector<SignalScheme> schemes = [] {
        std::vector<SignalScheme> all = {
            {QStringLiteral("raw"), signaltexts::rawUsage(), parseRaw},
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
        *error = signaltexts::sendNeedsSignal();
        return std::nullopt;
    }
    const QString &text = args.first();
    // section(':', 0, 0) gives the text before the first colon, or the whole text when it has
    // none. "nec" alone therefore finds the nec parser, which gets an empty rest.
    const QString scheme = text.section(':', 0, 0);
    for (const SignalScheme &s : signalSchemes()) {
        // The first name that matches wins. The comparison ignores case, so "NEC:0x04:0x08" reads
        // as nec.
        if (s.name.compare(scheme, Qt::CaseInsensitive) == 0)
            return s.parse(text.section(':', 1), args.mid(1), error);
    }
    // For an unknown scheme, the error lists every scheme's usage line.
    QStringList known;
    for (const SignalScheme &s : signalSchemes())
        known << s.usage;
    *error = signaltexts::unknownSignal(text, known);
    return std::nullopt;
}
