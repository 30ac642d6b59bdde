#pragma once

// The protocol families, one row each: its decoder, its renderer and the
// protocols it reads and writes. A decoder returns the code when every
// burst of the signal belongs to the family; a renderer gives the nominal
// signal of a press held for holdMs, with the toggle bit of the press where
// the protocol has one (a decoder ignores it).

#include "../protocol.h"

#include <optional>
#include <span>

namespace ircodec {

struct Family
{
    std::optional<Code> (*decode)(DurationSpan d);
    Durations (*render)(const Code &code, int holdMs, bool toggle);
    std::span<const ProtocolId> ids;
};

// Each family's row, defined next to its code.
extern const Family kNecFamily;
extern const Family kKaseikyoFamily;
extern const Family kRc6Family;
extern const Family kRc5Family;
extern const Family kSircFamily;
extern const Family kJvcFamily;
extern const Family kSharpFamily;
extern const Family kRcaFamily;
extern const Family kProtonFamily;
extern const Family kNec42Family;

// The families in the order a signal is tried against them: the strictest
// framing first.
inline constexpr const Family *kFamilies[] = {&kNecFamily,    &kKaseikyoFamily, &kRc6Family,   &kRc5Family,
                                              &kSircFamily,   &kJvcFamily,      &kSharpFamily, &kRcaFamily,
                                              &kProtonFamily, &kNec42Family};

// The family that renders `id`; null for none.
const Family *familyOf(ProtocolId id);

// Frames of a press held for holdMs: one per period begun, at least `least`.
inline int framesHeld(int holdMs, int periodUs, int least)
{
    const long frames = 1 + long(holdMs) * 1000 / periodUs;
    return int(frames < least ? least : frames);
}

} // namespace ircodec
