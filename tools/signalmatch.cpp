/*
 * Decides whether an emitted signal stands for a captured one. durationMismatch compares
 * equal-length duration lists pairwise, letting each mark carry a receiver excess that the
 * following space gives back. pressMismatch splits the capture into frames at long spaces and
 * matches its first frames against a whole press. After that, every later frame must be one the
 * code's remote sends. Both return an empty string on a match and a reason otherwise.
 */
#include "signalmatch.h"

#include "irtooltexts.h"

#include <algorithm>

namespace signalmatch {

namespace {

// Grows with the captured duration but never drops below kMinToleranceUs.
int tolerance(int capturedUs)
{
    return std::max(kMinToleranceUs, capturedUs * kTolerancePercent / 100);
}

struct Range
{
    int low;
    int high;
    bool empty() const { return low > high; }
    Range operator&(const Range &o) const { return {std::max(low, o.low), std::min(high, o.high)}; }
};

// The mark excesses under which a captured duration stands for the emitted
// one: a mark loses the excess, the space after it gains it.
Range markExcesses(int captured, int emitted)
{
    const int t = tolerance(captured);
    return {captured - emitted - t, captured - emitted + t};
}

Range spaceExcesses(int captured, int emitted)
{
    const int t = tolerance(captured);
    return {emitted - captured - t, emitted - captured + t};
}

struct Frame
{
    std::size_t begin;
    std::size_t end; // past the last mark
};

// Spaces of at least kFrameGapUs split frames. A frame's end excludes its gap and a trailing space
// is dropped, so [m,s,m,gap,m,s,m] gives frames [0,3) and [4,7).
std::vector<Frame> framesOf(const Durations &d)
{
    std::vector<Frame> frames;
    std::size_t begin = 0;
    for (std::size_t i = 1; i < d.size(); i += 2) {
        if (d[i] >= kFrameGapUs) {
            frames.push_back({begin, i});
            begin = i + 1;
        }
    }
    if (begin < d.size()) {
        std::size_t end = d.size();
        if ((end - begin) % 2 == 0)
            --end; // a trailing space
        frames.push_back({begin, end});
    }
    return frames;
}

Durations part(const Durations &d, std::size_t begin, std::size_t end)
{
    return Durations(d.begin() + std::ptrdiff_t(begin), d.begin() + std::ptrdiff_t(end));
}

} // namespace

QString durationMismatch(const Durations &captured, const Durations &emitted)
{
    if (emitted.size() != captured.size())
        return irtooltext::durationCountMismatch(emitted.size(), captured.size());
    // With a tolerance of 50, emitted 560/560 against captured 620/500 gives mark excesses 10..110
    // and space excesses 10..110. These overlap, so the pair matches when kMaxMarkExcessUs is at
    // least 10.
    const Range receiver{0, kMaxMarkExcessUs};
    for (std::size_t i = 0; i < captured.size(); i += 2) {
        const Range mark = markExcesses(captured[i], emitted[i]) & receiver;
        if (mark.empty())
            return irtooltext::durationMismatch(i, emitted[i], captured[i]);
        if (i + 1 < captured.size() && (mark & spaceExcesses(captured[i + 1], emitted[i + 1])).empty())
            return irtooltext::durationMismatch(i + 1, emitted[i + 1], captured[i + 1]);
    }
    return {};
}

QString pressMismatch(const Durations &captured, const std::vector<Durations> &presses,
                      const std::vector<Durations> &repeats, int releaseFrames)
{
    const std::vector<Frame> frames = framesOf(captured);
    if (frames.empty() || presses.empty())
        return irtooltext::nothingToCompare();

    // The capture's first frames against a whole press.
    std::size_t pressFrames = 0;
    QString firstReason;
    for (const Durations &press : presses) {
        const std::vector<Frame> own = framesOf(press);
        const std::size_t k = std::min(own.size(), frames.size());
        // A key held longer than the press: more repeats before the frames
        // sent on release.
        for (std::size_t n = k; n > 0 && n + std::size_t(releaseFrames) >= k && pressFrames == 0; --n) {
            const QString why = durationMismatch(part(captured, 0, frames[n - 1].end), part(press, 0, own[n - 1].end));
            if (why.isEmpty())
                pressFrames = n;
            else if (firstReason.isEmpty())
                firstReason = irtooltext::firstPress(why);
        }
        if (pressFrames)
            break;
    }
    if (pressFrames == 0)
        return firstReason;

    // Every further frame: a frame the code's remote sends.
    std::vector<Durations> known;
    // Every frame of every press and repeat is known. Each captured frame after the press must
    // match one, and the capture's last frame may instead match the start of a longer known frame.
    for (const auto *sent : {&presses, &repeats})
        for (const Durations &s : *sent)
            for (const Frame &f : framesOf(s))
                known.push_back(part(s, f.begin, f.end));
    for (std::size_t i = pressFrames; i < frames.size(); ++i) {
        const Durations frame = part(captured, frames[i].begin, frames[i].end);
        const bool last = i + 1 == frames.size();
        const bool sent = std::any_of(known.begin(), known.end(), [&](const Durations &k) {
            if (durationMismatch(frame, k).isEmpty())
                return true;
            // The end of the capture may cut the last frame short.
            return last && frame.size() < k.size() && durationMismatch(frame, part(k, 0, frame.size())).isEmpty();
        });
        if (!sent)
            return irtooltext::unknownFrame(i + 1, frame.size(), frames[i].begin);
    }
    return {};
}

} // namespace signalmatch
