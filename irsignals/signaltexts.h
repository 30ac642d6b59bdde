#pragma once

#include <QString>
#include <QStringList>

// The texts of signals written as text ("raw:FREQ_HZ:D1,D2,...",
// "nec:0x04:0x08 [--hold MS]"): their usage lines and why one is refused.
namespace signaltexts {

inline QString rawTakesNoOptions() { return QStringLiteral("raw signals take no options"); }
inline QString expectedRaw() { return QStringLiteral("expected raw:FREQ_HZ:D1,D2,..."); }
inline QString rawUsage() { return QStringLiteral("raw:FREQ_HZ:D1,D2,... (microseconds, mark first)"); }
inline QString carrierOutOfRange(const QString &carrier, int maxHz)
{
    return QStringLiteral("carrier '%1' is not a frequency in Hz from 0 to %2").arg(carrier, QString::number(maxHz));
}
inline QString durationOutOfRange(const QString &duration, int maxUs)
{
    return QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2")
        .arg(duration, QString::number(maxUs));
}
inline QString sendNeedsSignal()
{
    return QStringLiteral("send needs a signal, for example raw:38000:9000,4500,560");
}
inline QString unknownSignal(const QString &signal, const QStringList &known)
{
    return QStringLiteral("unknown signal '%1'; signals: %2").arg(signal, known.join(QStringLiteral("; ")));
}
inline QString holdOutOfRange(int maxMs)
{
    return QStringLiteral("expected --hold MS with MS from 0 to %1").arg(maxMs);
}
inline QString fieldOutOfRange(const QString &field, const QString &value, quint32 max)
{
    return QStringLiteral("%1 '%2' is not a number from 0 to 0x%3").arg(field, value, QString::number(max, 16));
}
inline QString expectedProtocolFields(const QString &protocol)
{
    return QStringLiteral("expected %1:ADDRESS:COMMAND").arg(protocol);
}
inline QString protocolUsage(const QString &protocol)
{
    return protocol + QStringLiteral(":ADDRESS:COMMAND [--hold MS]");
}

} // namespace signaltexts
