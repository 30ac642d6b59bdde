#include "rawcode.h"

#include "bitstream.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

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

// Fewest classes for the durations of `d` at `first`, `first` + 2, …:
// sweep the distinct values upwards, each class taking every value its
// first member's reach meets. The class of each duration goes to
// `classOf` at its place; the class values, rising, are returned.
std::vector<int> classify(DurationSpan d, std::size_t first, std::vector<std::uint32_t> &classOf)
{
    // The distinct values and how often each occurs, through a small open
    // hash table; each duration's place first notes its value's entry.
    struct Member
    {
        int us;
        std::uint32_t count;
        std::uint32_t cls;
    };
    // At least twice as many slots as durations hashed; a common signal's
    // table lies on the stack.
    std::size_t size = 64;
    while (size < d.size())
        size *= 2;
    constexpr std::size_t kStackSlots = 1024;
    std::array<std::int32_t, kStackSlots> stackSlots;
    std::vector<std::int32_t> heapSlots;
    std::span<std::int32_t> table;
    if (size <= kStackSlots) {
        table = std::span(stackSlots).first(size);
    } else {
        heapSlots.resize(size);
        table = heapSlots;
    }
    std::fill(table.begin(), table.end(), -1);
    std::vector<Member> members;
    members.reserve(std::min<std::size_t>(d.size() / 2 + 1, 256));
    const std::size_t mask = size - 1;
    for (std::size_t i = first; i < d.size(); i += 2) {
        const int us = d[i];
        std::size_t at = (std::uint32_t(us) * 2654435761u >> 7) & mask;
        while (table[at] >= 0 && members[std::size_t(table[at])].us != us)
            at = (at + 1) & mask;
        if (table[at] < 0) {
            table[at] = std::int32_t(members.size());
            members.push_back({us, 0, 0});
        }
        ++members[std::size_t(table[at])].count;
        classOf[i] = std::uint32_t(table[at]);
    }
    std::vector<std::uint32_t> rising(members.size());
    for (std::size_t k = 0; k < rising.size(); ++k)
        rising[k] = std::uint32_t(k);
    std::sort(rising.begin(), rising.end(),
              [&members](std::uint32_t a, std::uint32_t b) { return members[a].us < members[b].us; });
    const auto member = [&](std::size_t k) -> Member & { return members[rising[k]]; };

    std::vector<int> values;
    std::size_t i = 0;
    while (i < rising.size()) {
        const int lo = member(i).us;
        const int reach = lo + classRadius(lo);
        std::size_t j = i;
        while (j + 1 < rising.size() && member(j + 1).us - classRadius(member(j + 1).us) <= reach)
            ++j;
        const int hi = member(j).us;
        long long sum = 0;
        long long count = 0;
        for (std::size_t k = i; k <= j; ++k) {
            sum += static_cast<long long>(member(k).us) * member(k).count;
            count += member(k).count;
            member(k).cls = std::uint32_t(values.size());
        }
        values.push_back(classValue(lo, hi, double(sum) / double(count), count == 1));
        i = j + 1;
    }
    for (std::size_t k = first; k < d.size(); k += 2)
        classOf[k] = members[classOf[k]].cls;
    return values;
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
    if (d.empty())
        return std::nullopt;
    if (d.size() % 2 == 0)
        d = d.first(d.size() - 1); // nothing follows the last mark

    // Every duration as its class index; segments are the runs between gaps.
    std::vector<std::uint32_t> classes(d.size());
    const std::vector<int> markValues = classify(d, 0, classes);
    const std::vector<int> spaceValues = classify(d, 1, classes);
    if (markValues.size() > kMaxClasses || spaceValues.size() > kMaxClasses)
        return std::nullopt;
    const int markBits = indexBits(markValues.size());
    const int spaceBits = indexBits(spaceValues.size());

    struct Segment
    {
        std::size_t begin, end; // in `classes`
    };
    auto same = [&classes](Segment a, Segment b) {
        return std::equal(classes.begin() + std::ptrdiff_t(a.begin), classes.begin() + std::ptrdiff_t(a.end),
                          classes.begin() + std::ptrdiff_t(b.begin), classes.begin() + std::ptrdiff_t(b.end));
    };

    std::vector<Segment> distinct;
    std::vector<std::size_t> order;
    std::vector<std::uint32_t> gaps;
    auto play = [&](Segment segment) {
        auto it = std::find_if(distinct.begin(), distinct.end(), [&](Segment s) { return same(s, segment); });
        order.push_back(std::size_t(it - distinct.begin()));
        if (it == distinct.end())
            distinct.push_back(segment);
    };
    // Once more segments differ than can be told apart, the search stops:
    // each new segment would be compared with every earlier one.
    std::size_t begin = 0;
    for (std::size_t i = 1; i < d.size() && distinct.size() <= kMaxClasses; i += 2) {
        if (d[i] >= kSegmentGapUs) {
            play({begin, i});
            gaps.push_back(classes[i]);
            begin = i + 1;
        }
    }
    if (distinct.size() <= kMaxClasses)
        play({begin, d.size()});
    if (distinct.size() > kMaxClasses) {
        // Too varied to share segments: one segment holds everything.
        distinct.assign(1, {0, d.size()});
        order.assign(1, 0);
        gaps.clear();
    }
    if (order.size() > kMaxCount)
        return std::nullopt;

    BitWriter w;
    w.reserve(d.size() + 2 * (markValues.size() + spaceValues.size()) + kBlockBytes);
    w.put(std::uint32_t(markValues.size()), 8);
    w.put(std::uint32_t(spaceValues.size()), 8);
    for (int v : markValues)
        w.put(toFloat12(v), kValueBits);
    for (int v : spaceValues)
        w.put(toFloat12(v), kValueBits);
    w.put(std::uint32_t(distinct.size()), 8);
    for (const Segment &segment : distinct) {
        const std::size_t markCount = (segment.end - segment.begin + 1) / 2;
        if (markCount > kMaxCount)
            return std::nullopt;
        w.put(std::uint32_t(markCount), kCountBits);
        for (std::size_t i = segment.begin; i < segment.end; ++i)
            w.put(std::uint32_t(classes[i]), (i - segment.begin) % 2 == 0 ? markBits : spaceBits);
    }
    const int segmentBits = indexBits(distinct.size());
    w.put(std::uint32_t(order.size()), kCountBits);
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0)
            w.put(std::uint32_t(gaps[i - 1]), spaceBits);
        w.put(std::uint32_t(order[i]), segmentBits);
    }

    std::vector<std::uint8_t> data = std::move(w).bytes();
    data.resize((data.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes, 0);
    if (data.size() > std::size_t(kMaxBlocks) * kBlockBytes)
        return std::nullopt;
    return data;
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
