/*
 * Parses and formats the hexadecimal digit text used in remote traffic. value folds digits into a
 * 64-bit accumulator and stops as soon as the result leaves 32 bits. byteAt and wordAt cut
 * two-character pairs out of a stretch and parse them with value, and splitAddress formats with
 * upper.
 */
#include "hextext.h"

namespace hextext {

namespace {

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<quint32> value(QByteArrayView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 v = 0;
    for (char c : digits) {
        const int d = digitValue(c);
        if (d < 0)
            return std::nullopt;
        v = v * 16 + quint64(d);
        // Checked after each digit, so the accumulator never overflows and leading zeros are
        // allowed. "000000001" gives 1, while "100000000" fails at its ninth digit.
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return quint32(v);
}

QString notHexMessage(QByteArrayView digits)
{
    QString shown;
    for (char c : digits)
        shown += (c >= 0x20 && c < 0x7F) ? QChar(c) : QChar(u'?');
    return QStringLiteral("'$%1' is not a valid hexadecimal number").arg(shown);
}

std::optional<quint32> byteAt(QByteArrayView text, int k)
{
    // For example, k = 2 needs at least 6 characters and reads characters 4 and 5.
    if (k < 0 || text.size() < 2 * qsizetype(k) + 2)
        return std::nullopt;
    return value(text.sliced(2 * k, 2));
}

std::optional<quint32> wordAt(QByteArrayView text, int k)
{
    const auto low = byteAt(text, k);
    const auto high = byteAt(text, k + 1);
    if (!low || !high)
        return std::nullopt;
    // For example, "3412" at k = 0 gives low 0x34 and high 0x12, so 0x1234.
    return *high * 256 + *low;
}

QByteArray upper(quint32 v, int digits)
{
    // rightJustified pads but does not cut, so a wider value keeps all its digits.
    return QByteArray::number(v, 16).toUpper().rightJustified(digits, '0');
}

std::optional<AddressPair> splitAddress(quint32 address)
{
    if (address > 0xFFFF)
        return std::nullopt;
    const QByteArray text = upper(address, 4);
    // For example, 0x1A3 becomes "01A3", giving high "01" and low "A3".
    return AddressPair{text.left(2), text.mid(2, 2)};
}

bool isHexPairs(QByteArrayView text)
{
    if (text.size() % 2 != 0)
        return false;
    for (char c : text)
        if (digitValue(c) < 0)
            return false;
    return true;
}

} // namespace hextext
