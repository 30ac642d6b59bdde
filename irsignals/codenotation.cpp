/*
 * Turns ircodec codes and signals into the words and hex strings users see. protocolText rewrites
 * the codec's own "letter=value" field text through fieldName and hexValue. fieldDigits and
 * fieldWords take each field from the protocol's definition, or A and B when it defines none.
 * rawText counts frames with frameCount and formats the carrier with carrierText.
 */
#include "codenotation.h"

#include "codedform.h"

#include <QStringList>

namespace codenotation {

namespace {

QString hexValue(quint32 v)
{
    // Width grows with the value: 4 gives "0x04", 0x1234 gives "0x1234", 0x12345 gives
    // "0x00012345".
    const int digits = v <= 0xFF ? 2 : v <= 0xFFFF ? 4 : 8;
    return QStringLiteral("0x") + QString::number(v, 16).rightJustified(digits, QLatin1Char('0')).toUpper();
}

} // namespace

// The codec names fields as decoders of real captures do ("D=4 S=5 F=8");
// users read them as address, subaddress and command.
QString fieldName(QStringView letter)
{
    if (letter == u"D")
        return QStringLiteral("address");
    if (letter == u"S")
        return QStringLiteral("subaddress");
    if (letter == u"F")
        return QStringLiteral("command");
    if (letter == u"E")
        return QStringLiteral("extension");
    return letter.toString();
}

QStringList fieldDigits(const ircodec::Code &code)
{
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code.protocol);
    // A protocol with no info yields an empty list, not a guess at widths.
    if (!info)
        return {};
    // Two upper-case hex digits per byte, zero-padded: 255 over 2 bytes gives "00FF".
    auto digits = [](quint32 v, int bytes) {
        return QStringLiteral("%1").arg(v, 2 * bytes, 16, QLatin1Char('0')).toUpper();
    };
    // Without a field list, A and B are padded to the byte widths the protocol info gives them.
    if (info->fields.empty())
        return {digits(code.a, info->aBytes), digits(code.b, info->bBytes)};
    QStringList out;
    for (int i = 0; i < info->fieldCount(); ++i)
        out << digits(ircodec::fieldValue(code, i), ircodec::fieldBytes(info->fields[std::size_t(i)].bits));
    return out;
}

QStringList fieldWords(const ircodec::ProtocolInfo &info)
{
    if (info.fields.empty())
        return {QStringLiteral("ADDRESS"), QStringLiteral("COMMAND")};
    QStringList out;
    for (const ircodec::FieldInfo &f : info.fields)
        out << fieldName(QString::fromLatin1(f.name)).toUpper();
    return out;
}

QString protocolText(const ircodec::Code &code)
{
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code.protocol);
    // An unknown protocol is still shown, named "?".
    const QString name = info ? QString::fromLatin1(info->label) : QStringLiteral("?");
    const QString fields = QString::fromStdString(ircodec::fieldText(code));
    QStringList parts;
    // A code given as bytes keeps its byte text as it stands, after "bytes " instead of "bytes=".
    if (fields.startsWith(QLatin1String("bytes="))) {
        parts << QStringLiteral("bytes ") + fields.mid(6);
    } else {
        // Kaseikyo's manufacturer code comes as two bytes M and N; a
        // protocol named field by field gives each field on its own.
        const bool ownFields = info && !info->fields.empty();
        // M is held until the N after it arrives, and both print as one value with N as the high
        // byte. For example, M=0x34 and N=0x12 give "manufacturer 0x1234".
        std::optional<quint32> m;
        for (const QString &field : fields.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            const QStringView letter = QStringView(field).first(eq);
            // Values in the codec's field text are read as decimal, then shown in hex.
            const quint32 value = field.mid(eq + 1).toUInt();
            if (letter == u"M" && !ownFields)
                m = value;
            else if (letter == u"N" && m)
                parts << QStringLiteral("manufacturer ") + hexValue(value << 8 | *m);
            else
                parts << fieldName(letter) + QLatin1Char(' ') + hexValue(value);
        }
    }
    return name + QStringLiteral(" — ") + parts.join(QStringLiteral(", "));
}

int frameCount(const ircodec::Durations &durations)
{
    // An empty list has no frames; any other list has at least one.
    if (durations.empty())
        return 0;
    int frames = 1;
    // A space at the very end closes the last frame and starts none.
    for (std::size_t i = 1; i + 1 < durations.size(); i += 2) {
        // For example, 9000 4500 560 40000 9000 2250 560 has one long space inside it, at index 3,
        // so it counts 2 frames.
        if (durations[i] >= kFrameGapUs)
            ++frames;
    }
    return frames;
}

QString carrierText(int carrierHz)
{
    // Four significant digits, with trailing zeros dropped: 38000 gives "38 kHz" and 36700 gives
    // "36.7 kHz".
    return QStringLiteral("%1 kHz").arg(carrierHz / 1000.0, 0, 'g', 4);
}

QString rawText(const ircodec::Signal &signal, int blocks)
{
    const int n = int(signal.durations.size());
    const int frames = frameCount(signal.durations);
    // Each block is 8 bytes, so 12 blocks print as 96 bytes. Each count gets its plural "s" unless
    // it is exactly 1.
    return QStringLiteral("raw — %1 duration%2 in %3 frame%4, carrier %5, %6 block%7 (%8 bytes) of the remote's memory")
        .arg(n)
        .arg(n == 1 ? "" : "s")
        .arg(frames)
        .arg(frames == 1 ? "" : "s")
        .arg(carrierText(signal.carrierHz))
        .arg(blocks)
        .arg(blocks == 1 ? "" : "s")
        .arg(blocks * 8);
}

} // namespace codenotation
