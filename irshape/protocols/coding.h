#pragma once

// Shared pieces of the protocol families: reading and writing bits of the
// common codings, and building a signal frame by frame.

#include "../protocol.h"
#include "../timing.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

namespace ircodec {

enum class BitOrder { LsbFirst, MsbFirst };

// Pulse-distance bits and the receiver's mark excess they were read with.
struct DistanceBits
{
    std::uint64_t value;
    int excess;
};

// `count` pulse-distance bits from the mark at `at`: mark, space, mark, …
// The excess is estimated from the bits' marks.
std::optional<DistanceBits> readDistanceBits(DurationSpan d, std::size_t at, int count, const PulseDistance &t,
                                             BitOrder order = BitOrder::LsbFirst);

// A signal under construction; consecutive marks (or spaces) merge.
class SignalBuilder
{
public:
    // Room for a held press of any protocol, so that building one
    // allocates once.
    SignalBuilder() { m_d.reserve(256); }

    void mark(int us);
    void space(int us);
    void distanceBits(std::uint64_t v, int count, const PulseDistance &t, BitOrder order = BitOrder::LsbFirst);
    // Bi-phase bit: two half-bit levels of `halfUs` each.
    void biphaseBit(bool firstHalfMark, int halfUs);

    // Starts a frame: later frames are spaced from this one.
    void beginFrame();
    // Ends a frame: the space that makes it last `periodUs` from its start,
    // at least `minGapUs`.
    void endFrame(int periodUs, int minGapUs);
    // A fixed space after the frame.
    void endFrameWithGap(int gapUs);

    // Time from the first mark to the end of what is built.
    long elapsed() const { return m_elapsed; }

    // The durations, the space after the last frame dropped; the builder
    // is left empty.
    Durations finish();

private:
    Durations m_d;
    long m_elapsed = 0;
    long m_frameStart = 0;
};

// The frame every burst of `d` (cut at spaces longer than `minGapUs`) reads
// as: `read` takes a burst and gives an optional frame, `same(frame, first)`
// says whether a later frame repeats the first. Nothing when there is no
// burst, a burst does not read, or a frame differs from the first.
template<typename Read, typename Same = std::equal_to<>>
std::invoke_result_t<Read &, DurationSpan> sameFrameInEveryBurst(DurationSpan d, int minGapUs, Read read,
                                                                 Same same = {})
{
    std::invoke_result_t<Read &, DurationSpan> first;
    BurstCursor bursts(d, minGapUs);
    while (const auto burst = bursts.next()) {
        const auto frame = read(d.subspan(burst->begin, burst->size()));
        if (!frame || (first && !same(*frame, *first)))
            return std::nullopt;
        if (!first)
            first = frame;
    }
    return first;
}

// What a bi-phase frame's levels may look like: its unit, the longest
// duration in units, how many levels it takes, and how many units its first
// mark takes; and how far (percent of a unit) a duration, once clock and
// excess are allowed for, may lie off the grid.
struct BiphaseShape
{
    int unit;
    int maxUnits;
    int fewestLevels;
    int mostLevels;
    struct
    {
        int low;
        int high;
    } firstUnits;
    int offGridPercent;
};

// Half-unit levels of a bi-phase signal (true = carrier on): each duration
// taken as a whole number (1..maxUnits) of units after marks are shortened
// and spaces lengthened by the receiver excess that fits best. Nothing when
// the durations do not sit on the grid, or when no grid could give the
// shape's count of levels or units of the first mark (the caller takes no
// other).
std::optional<std::vector<bool>> biphaseLevels(DurationSpan d, const BiphaseShape &shape);

// The receiver's mark excess from the excesses of single marks: their
// median; nothing when it lies beyond what receivers do.
std::optional<int> medianExcess(std::span<int> excesses);

// Tolerances of the protocols, as receivers check them: half a unit, as the
// Linux kernel's decoders take bit marks and spaces, or 12.5 % of a longer
// duration, as they take NEC's 8-unit leader space (within one unit).
constexpr Tolerance receiverTolerance(int unitUs)
{
    return Tolerance{unitUs / 2, 12};
}

} // namespace ircodec
