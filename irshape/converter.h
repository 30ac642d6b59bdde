#pragma once

#include "codetext.h"
#include "irsignal.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ircodec {

// The converted text of a pulse body: a protocol code when the signal is one,
// otherwise the packed raw code; "" when the body is malformed or the signal
// does not fit the remote.
std::string convertPulseBody(std::string_view body);
// The same, written over `out`, whose buffer is reused.
void convertPulseBody(std::string_view body, std::string &out);

// The converted text of a signal (durations in microseconds); "" when it
// does not fit the remote.
std::string convertDurations(DurationSpan d);
void convertDurations(DurationSpan d, std::string &out);

// The signal a code renders as: a protocol id with its fields, or a stored
// code with its data (hex, whole blocks). holdMs adds protocol repeats;
// `press` numbers the press, whose toggle a protocol that has one follows.
std::optional<Signal> renderCode(std::string_view id, std::string_view a, std::string_view b, std::string_view dataHex,
                                 int holdMs = 0, unsigned press = 0);

} // namespace ircodec
