#pragma once

#include <QString>
#include <QStringList>

// The texts of signals as data: signals written as text
// ("raw:FREQ_HZ:D1,D2,...", "nec:0x04:0x08 [--hold MS]") with their usage
// lines and why one is refused, why a file of signals is refused, and why a
// key's signal cannot be rendered.
namespace signaltexts {

inline QString rawTakesNoOptions()
{
    return QStringLiteral("raw signals take no options");
}
inline QString expectedRaw()
{
    return QStringLiteral("expected raw:FREQ_HZ:D1,D2,...");
}
inline QString rawUsage()
{
    return QStringLiteral("raw:FREQ_HZ:D1,D2,... (microseconds, mark first)");
}
inline QString carrierOutOfRange(const QString &carrier, int maxHz)
{
    // The two-argument arg fills %1 and %2 in one pass, so a carrier text holding "%2" stays
    // literal. carrierOutOfRange("abc", 500000) gives "carrier 'abc' is not a frequency in Hz from
    // 0 to 500000".
    return QStringLiteral("carrier '%1' is not a frequency in Hz from 0 to %2").arg(carrier, QString::number(maxHz));
}
inline QString durationOutOfRange(const QString &duration, int maxUs)
{
    // The lower bound of 1 matches rawSignal's refusal of zero. An empty duration reads "duration
    // '' is not ...".
    return QStringLiteral("duration '%1' is not a number of microseconds from 1 to %2")
        .arg(duration, QString::number(maxUs));
}
inline QString sendNeedsSignal()
{
    return QStringLiteral("send needs a signal, for example raw:38000:9000,4500,560");
}
inline QString unknownSignal(const QString &signal, const QStringList &known)
{
    // The usage lines of every known scheme are joined by "; ".
    return QStringLiteral("unknown signal '%1'; signals: %2").arg(signal, known.join(QStringLiteral("; ")));
}
inline QString holdOutOfRange(int maxMs)
{
    return QStringLiteral("expected --hold MS with MS from 0 to %1").arg(maxMs);
}
inline QString fieldOutOfRange(const QString &field, const QString &value, quint32 max)
{
    // The maximum is written in lowercase hex without padding: ("address", "300", 0xFF) gives
    // "address '300' is not a number from 0 to 0xff".
    return QStringLiteral("%1 '%2' is not a number from 0 to 0x%3").arg(field, value, QString::number(max, 16));
}
// `fields` name the protocol's fields: ADDRESS, COMMAND for most.
inline QString expectedProtocolFields(const QString &protocol, const QStringList &fields)
{
    // expectedProtocolFields("nec", {"ADDRESS", "COMMAND"}) gives "expected nec:ADDRESS:COMMAND".
    return QStringLiteral("expected %1:%2").arg(protocol, fields.join(QLatin1Char(':')));
}
inline QString protocolUsage(const QString &protocol, const QStringList &fields)
{
    // protocolUsage("nec", {"ADDRESS", "COMMAND"}) gives "nec:ADDRESS:COMMAND [--hold MS]".
    return protocol + QLatin1Char(':') + fields.join(QLatin1Char(':')) + QStringLiteral(" [--hold MS]");
}

// Where in a file a fault lies
inline QString inFile(const QString &file, const QString &why)
{
    return QStringLiteral("%1: %2").arg(file, why);
}
inline QString atLine(int line, const QString &why)
{
    // The line number is substituted first, so it cannot introduce a placeholder; why then fills
    // %2.
    return QStringLiteral("line %1: %2").arg(line).arg(why);
}
inline QString atSignal(int line, const QString &name, const QString &why)
{
    // The name and the reason are filled in one pass, so a key name holding "%3" stays literal.
    return QStringLiteral("line %1: %2: %3").arg(line).arg(name, why);
}

// Files of signals (.ir files and lists of durations)
inline QString frequencyNotHz(const QString &value)
{
    return QStringLiteral("frequency '%1' is not a number of Hz").arg(value);
}
inline QString notADuration(const QString &word)
{
    return QStringLiteral("'%1' is not a duration in microseconds").arg(word);
}
inline QString noData()
{
    return QStringLiteral("no data");
}
inline QString dataNotDuration(const QString &word)
{
    return QStringLiteral("data holds '%1', not a duration").arg(word);
}
inline QString dutyCycleNotFraction(const QString &value)
{
    return QStringLiteral("duty_cycle '%1' is not a fraction from 0 to 1").arg(value);
}
inline QString nameHoldsNul()
{
    return QStringLiteral("the name holds a NUL character");
}
inline QString addressNotFourBytes(const QString &value)
{
    return QStringLiteral("address '%1' is not 4 hex bytes").arg(value);
}
inline QString commandNotFourBytes(const QString &value)
{
    return QStringLiteral("command '%1' is not 4 hex bytes").arg(value);
}
inline QString noType()
{
    return QStringLiteral("no type");
}
inline QString unknownType(const QString &type)
{
    return QStringLiteral("unknown type '%1'").arg(type);
}
inline QString parsedOutOfRange(const QString &protocol, quint32 address, quint32 command)
{
    // The address and command are written in hex without padding: nec with 0x100 and 0x8 gives
    // "nec address 0x100 or command 0x8 out of range".
    return QStringLiteral("%1 address 0x%2 or command 0x%3 out of range")
        .arg(protocol)
        .arg(address, 0, 16)
        .arg(command, 0, 16);
}
inline QString protocolNotSendable(const QString &protocol, const QStringList &protocols)
{
    // The protocols that can be sent are listed, joined by ", ".
    return QStringLiteral("protocol '%1' cannot be sent (protocols: %2)")
        .arg(protocol, protocols.join(QLatin1String(", ")));
}
inline QString needsHz(const QString &word)
{
    return QStringLiteral("%1 needs a number of Hz").arg(word);
}
inline QString noDurations()
{
    return QStringLiteral("no durations");
}
inline QString tooLargeForSignals()
{
    return QStringLiteral("too large for a file of signals");
}
inline QString noSignals()
{
    return QStringLiteral("no signals");
}
inline QString noSignalRead(const QStringList &skipped)
{
    return QStringLiteral("no signal could be read (%1)").arg(skipped.join(QLatin1String("; ")));
}

// Rendering the signal of a key record
inline QString recordOutsideMemory(int index)
{
    // The index is the key record's number, written in decimal.
    return QStringLiteral("key record %1 lies outside the memory").arg(index);
}
inline QString recordHoldsNoCode(int index)
{
    return QStringLiteral("key record %1 holds no code").arg(index);
}
inline QString recordNotRenderable(int index, const QString &recordHex)
{
    // recordHex is inserted exactly as the caller gives it.
    return QStringLiteral("key record %1 names no code the remote can render: %2").arg(index).arg(recordHex);
}
inline QString codeNotInDirectory(const QString &id, int index)
{
    return QStringLiteral("code %1 of key record %2 is not in the directory").arg(id).arg(index);
}
inline QString codeHasNoBlocks(const QString &id)
{
    return QStringLiteral("code %1 has no blocks in the custom area").arg(id);
}
inline QString codeNotRenderable(const QString &id, int index)
{
    return QStringLiteral("code %1 of key record %2 cannot be rendered").arg(id).arg(index);
}

} // namespace signaltexts
