#include "coding.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <utility>

namespace ircodec {

std::optional<DistanceBits> readDistanceBits(DurationSpan d, std::size_t at, int count, const PulseDistance &t,
                                             BitOrder order)
{
    if (at + 2 * std::size_t(count) > d.size())
        return std::nullopt;
    // Every protocol's frame fits the stack buffer; a longer count the heap.
    std::array<int, 64> stackExcesses;
    std::vector<int> heapExcesses;
    std::span<int> excesses;
    if (std::size_t(count) <= stackExcesses.size()) {
        excesses = std::span(stackExcesses).first(std::size_t(count));
    } else {
        heapExcesses.resize(std::size_t(count));
        excesses = heapExcesses;
    }
    for (int i = 0; i < count; ++i)
        excesses[std::size_t(i)] = d[at + 2 * std::size_t(i)] - t.markUs;
    const auto excess = medianExcess(excesses);
    if (!excess)
        return std::nullopt;
    std::uint64_t v = 0;
    for (int i = 0; i < count; ++i) {
        const int bit = t.bit(d[at + 2 * std::size_t(i)], d[at + 2 * std::size_t(i) + 1], *excess);
        if (bit < 0)
            return std::nullopt;
        if (order == BitOrder::LsbFirst)
            v |= std::uint64_t(bit) << i;
        else
            v = (v << 1) | std::uint64_t(bit);
    }
    return DistanceBits{v, *excess};
}

void SignalBuilder::mark(int us)
{
    if (us <= 0)
        return;
    if (m_d.size() % 2 == 1)
        m_d.back() += us;
    else
        m_d.push_back(us);
    m_elapsed += us;
}

void SignalBuilder::space(int us)
{
    if (us <= 0 || m_d.empty())
        return; // a signal starts with its first mark
    if (m_d.size() % 2 == 0)
        m_d.back() += us;
    else
        m_d.push_back(us);
    m_elapsed += us;
}

void SignalBuilder::distanceBits(std::uint64_t v, int count, const PulseDistance &t, BitOrder order)
{
    for (int i = 0; i < count; ++i) {
        const int shift = order == BitOrder::LsbFirst ? i : count - 1 - i;
        mark(t.markUs);
        space(((v >> shift) & 1) ? t.oneSpaceUs : t.zeroSpaceUs);
    }
}

void SignalBuilder::biphaseBit(bool firstHalfMark, int halfUs)
{
    if (firstHalfMark) {
        mark(halfUs);
        space(halfUs);
    } else {
        space(halfUs);
        mark(halfUs);
    }
}

void SignalBuilder::beginFrame()
{
    m_frameStart = m_elapsed;
}

void SignalBuilder::endFrame(int periodUs, int minGapUs)
{
    const long used = m_elapsed - m_frameStart;
    space(int(std::max<long>(minGapUs, periodUs - used)));
}

void SignalBuilder::endFrameWithGap(int gapUs)
{
    space(gapUs);
}

Durations SignalBuilder::finish()
{
    Durations out = std::move(m_d);
    m_d.clear();
    m_elapsed = m_frameStart = 0;
    if (!out.empty() && out.size() % 2 == 0)
        out.pop_back();
    return out;
}

namespace {

// Rounding error of one candidate excess, or -1 when a duration is off grid
// or the error reaches `giveUpAt`, where the candidate can no longer be the
// best one.
long gridError(DurationSpan d, int unit, int maxUnits, int offPercent, int excess, long giveUpAt,
               std::vector<bool> *levels)
{
    long error = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        const bool isMark = i % 2 == 0;
        const int us = isMark ? d[i] - excess : d[i] + excess;
        if (us <= 0)
            return -1;
        const int units = (us + unit / 2) / unit; // nearest, halves up
        const int off = std::abs(us - units * unit);
        if (units < 1 || units > maxUnits || off * 100 > unit * offPercent)
            return -1;
        error += off;
        if (error >= giveUpAt)
            return -1;
        if (levels) {
            for (int k = 0; k < units; ++k)
                levels->push_back(isMark);
        }
    }
    return error;
}

} // namespace

std::optional<std::vector<bool>> biphaseLevels(DurationSpan d, const BiphaseShape &shape)
{
    const int unit = shape.unit;
    const int maxUnits = shape.maxUnits;
    const int fewestLevels = shape.fewestLevels;
    const int mostLevels = shape.mostLevels;
    const int off = shape.offGridPercent;
    // Transmitter clocks stray by a few percent (ceramic resonators: up to
    // about 8 %); receivers add their mark excess, which real captures show
    // from slightly negative (carrier-period quantising) to +240 µs.
    constexpr int kClockPercents[] = {100, 96, 104, 92, 108};
    constexpr int kExcesses[] = {0, 40, 80, 120, 160, 200, 240, -40, -80};
    constexpr long kNoLimit = std::numeric_limits<long>::max();
    // Every duration takes at least one unit.
    if (d.empty() || d.size() > std::size_t(mostLevels))
        return std::nullopt;
    // A duration that no clock and excess can put on the grid rules every
    // candidate out at once.
    const int slowest = unit * 108 / 100;
    const int fastest = unit * 92 / 100;
    const int shortest = fastest * (100 - off) / 100 - 240 - 1;
    const int longest = slowest * (100 * maxUnits + off) / 100 + 240 + 1;
    // Nor one whose first mark no clock and excess makes as many units as
    // the caller takes.
    if (long(d[0]) + 80 + 1 < long(fastest) * (100 * shape.firstUnits.low - off) / 100
        || long(d[0]) - 240 - 1 > long(slowest) * (100 * shape.firstUnits.high + off) / 100)
        return std::nullopt;
    long long total = 0;
    for (int us : d) {
        if (us < shortest || us > longest)
            return std::nullopt;
        total += us;
    }
    // Nor can any put a signal of this length on as many units as the
    // caller takes: each duration lies within `off` % of a unit of the grid,
    // and the excess moves the total by one mark's at most.
    const long long n = static_cast<long long>(d.size());
    if ((total + 80) * 100 + off * n * fastest + 100LL * fastest < 100LL * fewestLevels * fastest
        || (total - 240) * 100 - off * n * slowest - 100LL * slowest > 100LL * mostLevels * slowest)
        return std::nullopt;
    int bestUnit = unit;
    int bestExcess = 0;
    double bestError = -1;
    for (int percent : kClockPercents) {
        const int u = unit * percent / 100;
        for (int excess : kExcesses) {
            // A candidate whose error so far already exceeds the best one's
            // (scaled to its unit, with a microsecond to spare) cannot win.
            const long giveUpAt = bestError < 0 ? kNoLimit : long(bestError * u) + 2;
            const long e = gridError(d, u, maxUnits, off, excess, giveUpAt, nullptr);
            if (e >= 0 && (bestError < 0 || double(e) / u < bestError)) {
                bestError = double(e) / u;
                bestUnit = u;
                bestExcess = excess;
            }
        }
    }
    if (bestError < 0)
        return std::nullopt;
    std::vector<bool> levels;
    levels.reserve(d.size() * 2);
    gridError(d, bestUnit, maxUnits, off, bestExcess, kNoLimit, &levels);
    return levels;
}

std::optional<int> medianExcess(std::span<int> excesses)
{
    if (excesses.empty())
        return 0;
    std::nth_element(excesses.begin(), excesses.begin() + std::ptrdiff_t(excesses.size() / 2), excesses.end());
    const int excess = excesses[excesses.size() / 2];
    if (excess < kMinMarkExcessUs || excess > kMaxMarkExcessUs)
        return std::nullopt;
    return excess;
}

} // namespace ircodec
