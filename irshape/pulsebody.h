#pragma once

#include "irsignal.h"

#include <optional>
#include <string>
#include <string_view>

namespace ircodec {

// A pulse body: durations in microseconds as four-digit hex words; frames
// separated by "FEFE", the gap in milliseconds, "EDED"; closed by
// "FEFE0014EDED" (one frame) or "EDED" (more).

// The durations of a body, the gaps between its frames put back as spaces.
// Nothing when the text is not such a body.
std::optional<Durations> parsePulseBody(std::string_view body);

// The body the pulse encoding would write for `d`: spaces of `gapFromUs` or
// more become frame gaps, in whole milliseconds.
std::string formatPulseBody(DurationSpan d, int gapFromUs = 10923);

} // namespace ircodec
