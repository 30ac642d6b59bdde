#include "pulsebody.h"

#include "hexdigits.h"

#include <algorithm>

namespace ircodec {

namespace {

constexpr std::string_view kGapOpen = "FEFE";
constexpr std::string_view kGapClose = "EDED";
constexpr int kWordChars = 4;
// A gap is known to the millisecond, truncated: put it in the middle.
constexpr int kGapRoundingUs = 500;

} // namespace

std::optional<Durations> parsePulseBody(std::string_view body)
{
    if (body.empty() || body.size() % kWordChars != 0)
        return std::nullopt;
    const std::size_t words = body.size() / kWordChars;
    auto word = [&](std::size_t i) { return body.substr(i * kWordChars, kWordChars); };

    Durations d;
    d.reserve(words);
    bool closed = false;
    auto addSpace = [&](int us) {
        if (d.size() % 2 == 0)
            d.back() = addDurations(d.back(), us); // a frame that ended with a space, or two gaps in a row
        else
            d.push_back(us);
    };
    for (std::size_t i = 0; i < words && !closed; ++i) {
        const std::string_view w = word(i);
        if (w == kGapOpen) {
            if (i + 2 >= words || word(i + 2) != kGapClose || d.empty())
                return std::nullopt;
            const int gap = hexWordValue(word(i + 1).data());
            if (gap < 0)
                return std::nullopt;
            if (i + 3 == words) {
                closed = true; // the single-frame close carries no gap
            } else {
                addSpace(gap * 1000 + kGapRoundingUs);
                i += 2;
            }
        } else if (w == kGapClose) {
            if (i + 1 != words)
                return std::nullopt;
            closed = true;
        } else {
            const int v = hexWordValue(w.data());
            if (v < 0)
                return std::nullopt;
            d.push_back(v);
        }
    }
    if (!closed || d.empty())
        return std::nullopt;
    if (d.size() % 2 == 0)
        d.pop_back(); // what follows the last mark is the end of the signal
    return d;
}

std::string formatPulseBody(DurationSpan d, int gapFromUs)
{
    std::string out;
    int frames = 1;
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i % 2 == 1 && d[i] >= gapFromUs && i + 1 < d.size()) {
            out += kGapOpen;
            out += hexWord(unsigned(d[i] / 1000));
            out += kGapClose;
            ++frames;
        } else {
            out += hexWord(unsigned(std::min(d[i], 0xFFFF)));
        }
    }
    out += frames == 1 ? std::string("FEFE0014EDED") : std::string(kGapClose);
    return out;
}

} // namespace ircodec
