#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Hex text: every value exchanged with the remote is text made of
// hexadecimal digit pairs, one pair per byte. 16-bit values in the remote's
// memory are stored low byte first; an address travels as its four
// upper-case digits split into a high and a low pair.
namespace hextext {

// The value of a run of hexadecimal digits (either case); nothing for an
// empty text, a non-digit or a value that does not fit 32 bits.
std::optional<quint32> value(QByteArrayView digits);

// The message for digits that are not a hexadecimal number.
QString notHexMessage(QByteArrayView digits);

// Byte k (from 0) of a stretch: characters 2k and 2k+1. Nothing when the
// text is too short or the pair is not hex.
std::optional<quint32> byteAt(QByteArrayView text, int k);

// The 16-bit value of bytes k and k+1, low byte first.
std::optional<quint32> wordAt(QByteArrayView text, int k);

// v in upper-case hexadecimal with at least `digits` digits.
QByteArray upper(quint32 v, int digits);

struct AddressPair
{
    QByteArray high; // first two of the four digits
    QByteArray low;  // last two
};

// The address as four upper-case digits split into its two pairs; nothing
// for an address above FFFF.
std::optional<AddressPair> splitAddress(quint32 address);

// True when the text is an even number of hexadecimal digits (either case).
bool isHexPairs(QByteArrayView text);

} // namespace hextext
