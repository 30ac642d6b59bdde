#include "rawcode.h"

#include "bitstream.h"
#include "scratch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace ircodec {

namespace {

constexpr int kSegmentGapUs = 5000;
constexpr int kValueBits = 12;
constexpr int kCountBits = 12;
constexpr std::uint32_t kMaxCount = (1u << kCountBits) - 1;
constexpr int kMaxClasses = 255;

int indexBits(std::size_t n)
{
    int bits = 0;
    while ((std::size_t(1) << bits) < n)
        ++bits;
    return bits;
}

// Gaps between frames arrive rounded to the millisecond and are classed on
// their own terms.
constexpr int kGapsFromUs = 10900;

// How far a class value may sit from a member: a rendered duration stays
// within max(80 µs, 10 %) of the signal it was learned from, with room
// for the receiver's jitter of a few microseconds. Gaps get 9.5 % less
// the millisecond rounding.
int valueRadius(int us)
{
    if (us >= kGapsFromUs)
        return int(std::min<long long>(us * 95LL / 1000 - 550, 1 << 30));
    return std::max(76, us * 95 / 1000);
}

// How far a stored copy's duration may sit from a new capture's: the raw
// form's promise of max(80 µs, 10 %), less the jitter of the capture.
int copyReach(int us)
{
    if (us >= kGapsFromUs)
        return valueRadius(us);
    return std::max(78, us * 975 / 10000);
}

// How far apart the members of one class may lie around its middle: less
// than the value radius, so the class value need not sit in the exact
// middle and can be a round figure.
int classRadius(int us)
{
    if (us >= kGapsFromUs)
        return valueRadius(us);
    return std::max(64, us * 85 / 1000);
}

// The value of a class whose members run from `lo` to `hi` with mean
// `mean`. A second capture of the same signal moves every duration by a
// microsecond or two, and the mean of a class by less: the value is the
// mean rounded to the coarsest power-of-two step that keeps every member
// within reach, so both captures land on the same round figure. A class
// of one duration has no spread and takes the coarsest step outright.
int classValue(int lo, int hi, double mean, bool single)
{
    // The value nearest the middle that both ends accept, as stored.
    const auto centre = [lo, hi] {
        return fromFloat12(toFloat12(std::clamp((lo + hi) / 2, hi - valueRadius(hi), lo + valueRadius(lo))));
    };
    if (lo >= kGapsFromUs)
        return centre();
    const int radius = valueRadius(int(mean));
    const auto fits = [lo, hi](int v) { return hi - v <= valueRadius(hi) && v - lo <= valueRadius(lo); };
    const long long widest = single ? 2LL * radius : 3LL * radius / 2;
    long long step = 1;
    while (step * 2 <= widest)
        step *= 2;
    for (; step >= 1; step /= 2) {
        const int v = fromFloat12(toFloat12(int(std::llround(mean / double(step))) * int(step)));
        if (fits(v))
            return v;
    }
    return centre();
}

// Sorts keys by their upper 32 bits, rising, a byte at a time from the
// lowest, skipping bytes that all keys share; `spare` is as long as `keys`.
// The sorted keys are in whichever of the two the last pass wrote.
std::span<std::uint64_t> sortByHigh(std::span<std::uint64_t> keys, std::span<std::uint64_t> spare)
{
    if (keys.empty())
        return keys;
    std::uint32_t varying = 0;
    const auto high = [](std::uint64_t key) { return std::uint32_t(key >> 32); };
    for (std::uint64_t key : keys)
        varying |= high(key) ^ high(keys[0]);
    for (int shift = 0; shift < 32; shift += 8) {
        if ((varying >> shift & 0xFF) == 0)
            continue;
        std::array<std::uint32_t, 256> start{};
        for (std::uint64_t key : keys)
            ++start[high(key) >> shift & 0xFF];
        std::uint32_t at = 0;
        for (std::uint32_t &s : start)
            at += std::exchange(s, at);
        for (std::uint64_t key : keys)
            spare[start[high(key) >> shift & 0xFF]++] = key;
        std::swap(keys, spare);
    }
    return keys;
}

// Fewest classes for the durations of `d` at `first`, `first` + 2, …:
// sweep the values upwards, each class taking every value its first
// member's reach meets. The class of each duration goes to `classOf` at
// its place; the class values, rising, go to `values`, and their count is
// returned.
std::size_t classify(DurationSpan d, std::size_t first, std::span<std::uint32_t> classOf, std::span<int> values)
{
    // Each duration as its value above its place, sorted: equal values run
    // together, rising. The value's sign bit is flipped so that unsigned
    // order is the values' order.
    const std::size_t count = d.size() > first ? (d.size() - first + 1) / 2 : 0;
    Scratch<std::uint64_t, 256> keySpace(count);
    Scratch<std::uint64_t, 256> spare(count);
    for (std::size_t k = 0, i = first; k < count; ++k, i += 2)
        keySpace[k] = std::uint64_t(std::uint32_t(d[i]) ^ 0x8000'0000u) << 32 | std::uint32_t(i);
    const auto keys = sortByHigh(keySpace.span(), spare.span());
    const auto valueOf = [&keys](std::size_t k) { return int(std::uint32_t(keys[k] >> 32) ^ 0x8000'0000u); };

    std::size_t classes = 0;
    std::size_t k = 0;
    while (k < count) {
        const int lo = valueOf(k);
        const int reach = lo + classRadius(lo);
        long long sum = 0;
        std::size_t j = k;
        for (; j < count && valueOf(j) - classRadius(valueOf(j)) <= reach; ++j) {
            sum += valueOf(j);
            classOf[std::uint32_t(keys[j])] = std::uint32_t(classes);
        }
        const int hi = valueOf(j - 1);
        values[classes++] = classValue(lo, hi, double(sum) / double(j - k), j - k == 1);
        k = j;
    }
    return classes;
}

} // namespace

std::uint32_t toFloat12(int us)
{
    if (us < 0)
        us = 0;
    std::uint32_t v = std::uint32_t(us);
    int e = 0;
    while ((v >> e) > 255) {
        ++e;
    }
    if (e > 0) {
        std::uint32_t m = (v + (1u << (e - 1))) >> e; // rounded
        if (m > 255) {
            ++e;
            m = (v + (1u << (e - 1))) >> e;
        }
        if (e > 15)
            return 0xFFF;
        return m << 4 | std::uint32_t(e);
    }
    return v << 4;
}

int fromFloat12(std::uint32_t f)
{
    return int((f >> 4) << (f & 0xF));
}

std::optional<std::vector<std::uint8_t>> packRaw(DurationSpan d)
{
    PackedRaw packed;
    if (!packRaw(d, packed))
        return std::nullopt;
    const auto data = packed.data();
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

bool packRaw(DurationSpan d, PackedRaw &out)
{
    out.size = 0;
    if (d.empty())
        return false;
    if (d.size() % 2 == 0)
        d = d.first(d.size() - 1); // nothing follows the last mark
    // Places are kept in 32 bits: a longer signal has more segments, or
    // more marks in a segment, than the counts hold.
    if (d.size() > std::size_t(kMaxCount) * 2 * kMaxCount)
        return false;

    // Every duration as its class index; segments are the runs between gaps.
    Scratch<std::uint32_t, 512> classes(d.size());
    Scratch<int, 256> markValueSpace((d.size() + 1) / 2);
    Scratch<int, 256> spaceValueSpace(d.size() / 2);
    const auto markValues = markValueSpace.span().first(classify(d, 0, classes.span(), markValueSpace.span()));
    const auto spaceValues = spaceValueSpace.span().first(classify(d, 1, classes.span(), spaceValueSpace.span()));
    if (markValues.size() > kMaxClasses || spaceValues.size() > kMaxClasses)
        return false;
    const int markBits = indexBits(markValues.size());
    const int spaceBits = indexBits(spaceValues.size());

    struct Segment
    {
        std::uint32_t begin, end; // in `classes`
    };
    auto same = [&classes](Segment a, Segment b) {
        return std::equal(classes.begin() + a.begin, classes.begin() + a.end, classes.begin() + b.begin,
                          classes.begin() + b.end);
    };

    // One more distinct segment than can be told apart ends the search.
    std::array<Segment, kMaxClasses + 1> distinctSpace;
    std::size_t distinctCount = 0;
    const auto distinct = [&] { return std::span(distinctSpace).first(distinctCount); };
    // Segments played, and the gap's class before each one but the first.
    Scratch<std::uint32_t, 256> order(d.size() / 2 + 1);
    Scratch<std::uint32_t, 256> gaps(d.size() / 2 + 1);
    std::size_t played = 0;
    auto play = [&](Segment segment) {
        const auto known = distinct();
        const auto it = std::find_if(known.begin(), known.end(), [&](Segment s) { return same(s, segment); });
        order[played++] = std::uint32_t(it - known.begin());
        if (it == known.end())
            distinctSpace[distinctCount++] = segment;
    };
    // Once more segments differ than can be told apart, the search stops:
    // each new segment would be compared with every earlier one.
    std::uint32_t begin = 0;
    for (std::size_t i = 1; i < d.size() && distinctCount <= kMaxClasses; i += 2) {
        if (d[i] >= kSegmentGapUs) {
            play({begin, std::uint32_t(i)});
            gaps[played - 1] = classes[i];
            begin = std::uint32_t(i + 1);
        }
    }
    if (distinctCount <= kMaxClasses)
        play({begin, std::uint32_t(d.size())});
    if (distinctCount > kMaxClasses) {
        // Too varied to share segments: one segment holds everything.
        distinctSpace[0] = {0, std::uint32_t(d.size())};
        distinctCount = 1;
        order[0] = 0;
        played = 1;
    }
    if (played > kMaxCount)
        return false;

    BitWriter w(out.bytes);
    w.put(std::uint32_t(markValues.size()), 8);
    w.put(std::uint32_t(spaceValues.size()), 8);
    for (int v : markValues)
        w.put(toFloat12(v), kValueBits);
    for (int v : spaceValues)
        w.put(toFloat12(v), kValueBits);
    w.put(std::uint32_t(distinctCount), 8);
    for (const Segment &segment : distinct()) {
        const std::size_t markCount = (segment.end - segment.begin + 1) / 2;
        if (markCount > kMaxCount)
            return false;
        w.put(std::uint32_t(markCount), kCountBits);
        for (std::size_t i = segment.begin; i < segment.end; ++i)
            w.put(classes[i], (i - segment.begin) % 2 == 0 ? markBits : spaceBits);
    }
    const int segmentBits = indexBits(distinctCount);
    w.put(std::uint32_t(played), kCountBits);
    for (std::size_t i = 0; i < played; ++i) {
        if (i > 0)
            w.put(gaps[i - 1], spaceBits);
        w.put(order[i], segmentBits);
    }

    const std::size_t written = w.finish();
    const std::size_t size = (written + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
    if (size > out.bytes.size())
        return false;
    std::fill(out.bytes.begin() + std::ptrdiff_t(written), out.bytes.begin() + std::ptrdiff_t(size), 0);
    out.size = size;
    return true;
}

bool rawGivesBack(std::span<const std::uint8_t> data, DurationSpan captured)
{
    if (captured.size() % 2 == 0 && !captured.empty())
        captured = captured.first(captured.size() - 1); // nothing follows the last mark
    const auto given = unpackRaw(data);
    if (!given || given->size() != captured.size())
        return false;
    for (std::size_t i = 0; i < captured.size(); ++i) {
        if (std::abs((*given)[i] - captured[i]) > copyReach(captured[i]))
            return false;
    }
    return true;
}

std::optional<Durations> unpackRaw(std::span<const std::uint8_t> data)
{
    if (data.empty() || data.size() % kBlockBytes != 0 || data.size() > std::size_t(kMaxBlocks) * kBlockBytes)
        return std::nullopt;
    BitReader r(data);
    const auto markCount = r.get(8);
    const auto spaceCount = r.get(8);
    if (!markCount || !spaceCount || *markCount == 0)
        return std::nullopt;
    std::vector<int> markValues, spaceValues;
    for (std::uint32_t i = 0; i < *markCount + *spaceCount; ++i) {
        const auto f = r.get(kValueBits);
        if (!f)
            return std::nullopt;
        (i < *markCount ? markValues : spaceValues).push_back(fromFloat12(*f));
    }
    const int markBits = indexBits(markValues.size());
    const int spaceBits = indexBits(spaceValues.size());

    auto readIndex = [&](int bits, std::size_t count) -> std::optional<std::size_t> {
        const auto v = r.get(bits);
        if (!v || *v >= count)
            return std::nullopt;
        return std::size_t(*v);
    };

    const auto segmentCount = r.get(8);
    if (!segmentCount || *segmentCount == 0)
        return std::nullopt;
    std::vector<Durations> segments;
    for (std::uint32_t g = 0; g < *segmentCount; ++g) {
        const auto marks = r.get(kCountBits);
        if (!marks || *marks == 0)
            return std::nullopt;
        Durations segment;
        for (std::uint32_t i = 0; i < 2 * *marks - 1; ++i) {
            const bool isMark = i % 2 == 0;
            if (!isMark && spaceValues.empty())
                return std::nullopt;
            const auto k = isMark ? readIndex(markBits, markValues.size()) : readIndex(spaceBits, spaceValues.size());
            if (!k)
                return std::nullopt;
            segment.push_back(isMark ? markValues[*k] : spaceValues[*k]);
        }
        segments.push_back(std::move(segment));
    }
    const int segmentBits = indexBits(segments.size());
    const auto playedCount = r.get(kCountBits);
    if (!playedCount || *playedCount == 0)
        return std::nullopt;
    Durations out;
    for (std::uint32_t i = 0; i < *playedCount; ++i) {
        if (i > 0) {
            if (spaceValues.empty())
                return std::nullopt;
            const auto gap = readIndex(spaceBits, spaceValues.size());
            if (!gap)
                return std::nullopt;
            out.push_back(spaceValues[*gap]);
        }
        const auto s = readIndex(segmentBits, segments.size());
        if (!s)
            return std::nullopt;
        out.insert(out.end(), segments[*s].begin(), segments[*s].end());
    }
    return out;
}

} // namespace ircodec
