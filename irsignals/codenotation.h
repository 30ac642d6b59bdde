#pragma once

#include "irsignal.h"
#include "protocol.h"

#include <QString>
#include <QStringList>
#include <QStringView>

// What a key's code is, in words a user of infrared tools reads:
//   "NEC — address 0x04, command 0x08"
//   "raw — 68 durations in 2 frames, carrier 38 kHz, 12 blocks (96 bytes) of the remote's memory"
namespace codenotation {

// Spaces this long or longer end a frame (the raw packing cuts its segments
// at the same length).
constexpr int kFrameGapUs = 5000;

// A recognised protocol with its fields in that protocol's usual notation.
QString protocolText(const ircodec::Code &code);

// What a field of a protocol's definition is to its users: "address" (D),
// "subaddress" (S), "command" (F), "extension" (E), otherwise its letters.
QString fieldName(QStringView letter);

// The fields of a code as `key:0xF1:0xF2...` writes them: hex digits, upper
// case, one entry per field. The protocols the remote has always known give
// A and B as wide as the key record holds them; the others each field of
// their definition, two digits per started byte.
QStringList fieldDigits(const ircodec::Code &code);

// The words naming a protocol's fields in a usage line: "ADDRESS",
// "COMMAND" for A and B of the protocols the remote has always known,
// otherwise each field's name upper-cased ("SUBADDRESS", "OEM1").
QStringList fieldWords(const ircodec::ProtocolInfo &info);

// A code stored in the custom code area: the signal it renders and the
// blocks it takes.
QString rawText(const ircodec::Signal &signal, int blocks);

// Frames of a signal: runs of durations between spaces of kFrameGapUs or more.
int frameCount(const ircodec::Durations &durations);

// "38 kHz", "36.7 kHz".
QString carrierText(int carrierHz);

} // namespace codenotation
