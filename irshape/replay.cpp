#include "replay.h"

#include "protocols/shape.h"
#include "scratch.h"
#include "timing.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ircodec {

namespace {

// Spaces this long or longer part frames: longer than any space inside a
// frame of the known protocols (NEC's 4.5 ms leader space, RC5X's pause).
constexpr int kFrameGapUs = 6000;
// A press held long enough for every kind of repeat frame a protocol sends.
constexpr int kHeldMs = 400;
// The most values a protocol's toggle takes in turn.
constexpr int kMostPressStates = 4;

// The frames of `d`, one at a time: bursts cut at spaces of `gapUs`
// or more.
BurstCursor framesOf(DurationSpan d, int gapUs)
{
    return BurstCursor(d, gapUs - 1);
}

// Spaces that part the frames of a code's protocol: kFrameGapUs, or a
// row's own where its frames may follow each other more closely.
int frameGapOf(ProtocolId id)
{
    const shape::Row *row = shape::rowOf(id);
    return row && row->frameGapUs > 0 ? row->frameGapUs : kFrameGapUs;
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
    const int gapUs = frameGapOf(code.protocol);
    Scratch<Burst, 32> frameSpace(captured.size() / 2 + 1);
    std::size_t frameCount = 0;
    for (BurstCursor cursor = framesOf(captured, gapUs); const auto frame = cursor.next();)
        frameSpace[frameCount++] = *frame;
    const auto frames = frameSpace.span().first(frameCount);
    if (frames.empty())
        return false;
    const ProtocolInfo *info = protocolInfo(code.protocol);
    const unsigned pressStates = info ? unsigned(std::clamp(info->pressStates, 1, kMostPressStates)) : 1;

    // What the code's remote sends, rendered as far as needed: a press of
    // each toggle value, then a held key of each.
    struct Sending
    {
        int holdMs;
        unsigned press;
    };
    std::array<Sending, 2 * kMostPressStates> sendings;
    std::size_t sendingCount = 0;
    for (const int holdMs : {0, kHeldMs})
        for (unsigned press = 0; press < pressStates; ++press)
            sendings[sendingCount++] = {holdMs, press};
    std::array<Durations, 2 * kMostPressStates> sent;
    std::size_t rendered = 0;
    const auto render = [&] {
        sent[rendered] = renderProtocol(code, sendings[rendered].holdMs, sendings[rendered].press).durations;
        return DurationSpan(sent[rendered++]);
    };

    // The capture's first frames against a whole press, of any toggle; a
    // capture of a key held longer than the press has more repeats before
    // the frames the press sends on release.
    const std::size_t released = std::size_t(releaseFrames(code.protocol));
    std::size_t pressFrames = 0;
    while (pressFrames == 0 && rendered < sendingCount && sendings[rendered].holdMs == 0) {
        const DurationSpan press = render();
        std::array<std::size_t, 8> ends{};
        std::size_t k = 0;
        for (BurstCursor own = framesOf(press, gapUs); k < frames.size() && k < ends.size();) {
            const auto frame = own.next();
            if (!frame)
                break;
            ends[k++] = frame->end;
        }
        for (std::size_t n = k; n > 0 && n + released >= k && pressFrames == 0; --n) {
            if (sameDurations(part(captured, 0, frames[n - 1].end), part(press, 0, ends[n - 1])))
                pressFrames = n;
        }
    }
    if (pressFrames == 0)
        return false;

    // Every further frame: a frame the code's remote sends; the last one
    // may be cut short.
    const auto isSentFrame = [&](DurationSpan frame, bool last) {
        const auto among = [&](DurationSpan s) {
            for (BurstCursor own = framesOf(s, gapUs); const auto f = own.next();) {
                const DurationSpan k = part(s, f->begin, f->end);
                if (sameDurations(frame, k)
                    || (last && frame.size() < k.size() && sameDurations(frame, k.first(frame.size()))))
                    return true;
            }
            return false;
        };
        for (std::size_t r = 0; r < rendered; ++r)
            if (among(sent[r]))
                return true;
        while (rendered < sendingCount)
            if (among(render()))
                return true;
        return false;
    };
    for (std::size_t i = pressFrames; i < frames.size(); ++i) {
        if (!isSentFrame(part(captured, frames[i].begin, frames[i].end), i + 1 == frames.size()))
            return false;
    }
    return true;
}

} // namespace ircodec
