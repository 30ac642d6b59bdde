#include "replay.h"

#include "timing.h"

#include <algorithm>
#include <cstdlib>

namespace ircodec {

namespace {

// Spaces this long or longer part frames: longer than any space inside a
// frame of the known protocols (NEC's 4.5 ms leader space, RC5X's pause).
constexpr int kFrameGapUs = 6000;
// A press held long enough for every kind of repeat frame a protocol sends.
constexpr int kHeldMs = 400;

// The frames of `d`: bursts cut at spaces of kFrameGapUs or more.
std::vector<Burst> framesOf(DurationSpan d)
{
    return splitBursts(d, kFrameGapUs - 1);
}

int tolerance(int capturedUs)
{
    return std::max(kReplayToleranceUs, int(long(capturedUs) * kReplayTolerancePermille / 1000));
}

// Every duration of `sent` stands for the one of `captured` at its place.
bool sameDurations(DurationSpan captured, DurationSpan sent)
{
    if (captured.size() != sent.size())
        return false;
    for (std::size_t i = 0; i < captured.size(); i += 2) {
        // The excesses under which the mark fits, then those under which
        // the space after it fits too.
        const int markTolerance = tolerance(captured[i]);
        int low = std::max(0, captured[i] - sent[i] - markTolerance);
        int high = std::min(kReplayMaxExcessUs, captured[i] - sent[i] + markTolerance);
        if (low > high)
            return false;
        if (i + 1 < captured.size()) {
            const int spaceTolerance = tolerance(captured[i + 1]);
            low = std::max(low, sent[i + 1] - captured[i + 1] - spaceTolerance);
            high = std::min(high, sent[i + 1] - captured[i + 1] + spaceTolerance);
            if (low > high)
                return false;
        }
    }
    return true;
}

DurationSpan part(DurationSpan d, std::size_t begin, std::size_t end)
{
    return d.subspan(begin, end - begin);
}

} // namespace

bool codeReplays(DurationSpan captured, const Code &code)
{
    const std::vector<Burst> frames = framesOf(captured);
    if (frames.empty())
        return false;
    const ProtocolInfo *info = protocolInfo(code.protocol);
    const bool toggles = info && info->toggles;

    // The capture's first frames against a whole press, of either toggle.
    std::vector<Durations> sent;
    std::size_t pressFrames = 0;
    for (const bool toggle : {false, true}) {
        if (toggle && !toggles)
            break;
        Durations press = renderProtocol(code, 0, toggle).durations;
        const std::vector<Burst> own = framesOf(press);
        const std::size_t k = std::min(own.size(), frames.size());
        if (k > 0 && sameDurations(part(captured, 0, frames[k - 1].end), part(press, 0, own[k - 1].end)))
            pressFrames = k;
        sent.push_back(std::move(press));
        if (pressFrames > 0)
            break;
    }
    if (pressFrames == 0)
        return false;
    if (pressFrames == frames.size())
        return true;

    // Every further frame: a frame the code's remote sends.
    if (toggles && sent.size() == 1)
        sent.push_back(renderProtocol(code, 0, true).durations);
    sent.push_back(renderProtocol(code, kHeldMs, false).durations);
    if (toggles)
        sent.push_back(renderProtocol(code, kHeldMs, true).durations);
    std::vector<DurationSpan> known;
    for (const Durations &s : sent)
        for (const Burst &f : framesOf(s))
            known.push_back(part(s, f.begin, f.end));
    for (std::size_t i = pressFrames; i < frames.size(); ++i) {
        const DurationSpan frame = part(captured, frames[i].begin, frames[i].end);
        const bool last = i + 1 == frames.size();
        const bool fits = std::any_of(known.begin(), known.end(), [&](DurationSpan k) {
            return sameDurations(frame, k)
                || (last && frame.size() < k.size() && sameDurations(frame, k.first(frame.size())));
        });
        if (!fits)
            return false;
    }
    return true;
}

} // namespace ircodec
