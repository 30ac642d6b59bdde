#pragma once

// One decoder and one renderer per protocol family. A decoder returns the
// code when every burst of the signal belongs to it; a renderer gives the
// nominal signal of a press held for holdMs, with the toggle bit of the
// press where the protocol has one (a decoder ignores it).

#include "../protocol.h"

#include <optional>

namespace ircodec {

std::optional<Code> decodeNecFamily(DurationSpan d);
Durations renderNecFamily(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeRc5Family(DurationSpan d);
Durations renderRc5Family(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeRc6(DurationSpan d);
Durations renderRc6(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeSirc(DurationSpan d);
Durations renderSirc(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeJvc(DurationSpan d);
Durations renderJvc(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeKaseikyo(DurationSpan d);
Durations renderKaseikyo(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeSharpFamily(DurationSpan d);
Durations renderSharpFamily(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeRca(DurationSpan d);
Durations renderRca(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeProton(DurationSpan d);
Durations renderProton(const Code &code, int holdMs, bool toggle);

std::optional<Code> decodeNec42(DurationSpan d);
Durations renderNec42(const Code &code, int holdMs, bool toggle);

// Frames of a press held for holdMs: one per period begun, at least `least`.
inline int framesHeld(int holdMs, int periodUs, int least)
{
    const long frames = 1 + long(holdMs) * 1000 / periodUs;
    return int(frames < least ? least : frames);
}

} // namespace ircodec
