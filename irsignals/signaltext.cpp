#include "signaltext.h"

#include "protocol.h"
#include "signaltexts.h"

namespace {

constexpr int kMaxCarrierHz = 500000;
constexpr int kMaxDurationUs = 1000000;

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
    bool ok = false;
    SignalSpec signal;
    signal.carrierHz = rest.left(colon).toInt(&ok);
    if (!ok || signal.carrierHz < 0 || signal.carrierHz > kMaxCarrierHz)
        return fail(signaltexts::carrierOutOfRange(rest.left(colon), kMaxCarrierHz));
    for (const QString &item : rest.mid(colon + 1).split(',')) {
        const int us = item.toInt(&ok);
        if (!ok || us <= 0 || us > kMaxDurationUs)
            return fail(signaltexts::durationOutOfRange(item, kMaxDurationUs));
        signal.durationsUs.push_back(us);
    }
    return signal;
}

std::optional<quint32> fieldValue(const QString &text, quint32 max, const char *name, QString *error)
{
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, 0);
    if (!ok || v > max) {
        *error = signaltexts::fieldOutOfRange(QLatin1String(name), text, max);
        return std::nullopt;
    }
    return quint32(v);
}

std::vector<SignalScheme> protocolSignalSchemes()
{
    std::vector<SignalScheme> schemes;
    for (const ircodec::ProtocolInfo &p : ircodec::protocols()) {
        const QString key = QLatin1String(p.key);
        schemes.push_back(
            {key, signaltexts::protocolUsage(key),
             [&p](const QString &rest, const QStringList &options, QString *error) -> std::optional<SignalSpec> {
                 const QStringList fields = rest.split(QLatin1Char(':'));
                 if (fields.size() != 2) {
                     *error = signaltexts::expectedProtocolFields(QLatin1String(p.key));
                     return std::nullopt;
                 }
                 const auto a = fieldValue(fields[0], p.aMax, "address", error);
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

} // namespace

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

const std::vector<SignalScheme> &signalSchemes()
{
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
    const QString scheme = text.section(':', 0, 0);
    for (const SignalScheme &s : signalSchemes()) {
        if (s.name.compare(scheme, Qt::CaseInsensitive) == 0)
            return s.parse(text.section(':', 1), args.mid(1), error);
    }
    QStringList known;
    for (const SignalScheme &s : signalSchemes())
        known << s.usage;
    *error = signaltexts::unknownSignal(text, known);
    return std::nullopt;
}
