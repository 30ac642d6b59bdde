#include "shape.h"

#include "coding.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace ircodec::shape {

namespace {

// A frame's reading before its first mark, and after a run closed ahead of
// the next one (where what follows is known to change the level).
constexpr int kNothingYet = -1;
constexpr int kClosed = -2;

// Where the reading of one frame stands: the duration the open run is
// matched against, the run's nominal length and level, the receiver excesses
// that every run so far allows, and the frame's nominal time so far.
struct Cursor
{
    std::size_t i = 0;
    long run = 0;
    int level = kNothingYet; // or 1 a mark open, 0 a space open
    int lowExcess = kMinMarkExcessUs;
    int highExcess = kMaxMarkExcessUs;
    long elapsed = 0;
};

// Chunks of an item in the order they go out: the lowest bit of each chunk
// and its width (1 or 2 bits).
struct ChunkOrder
{
    int width;
    int count;
    bool downward;

    int lowBit(const Item &item, int k) const
    {
        const int step = downward ? count - 1 - k : k;
        return item.shift + step * width;
    }
};

const BitCoding &codingOf(const Row &row, const Item &item)
{
    return item.coding ? row.wideCoding : row.coding;
}

ChunkOrder orderOf(const Row &row, const Item &item)
{
    const int width = codingOf(row, item).symbols == 4 ? 2 : 1;
    return ChunkOrder{width, item.bits / width, row.msbFirst != item.reversed};
}

// The level every symbol of a coding begins with: 1 mark, 0 space, -1 where
// it depends on the symbol.
int firstLevel(const BitCoding &coding)
{
    const int level = coding.symbol[0][0] > 0 ? 1 : 0;
    for (int k = 1; k < coding.symbols; ++k)
        if ((coding.symbol[std::size_t(k)][0] > 0 ? 1 : 0) != level)
            return -1;
    return level;
}

// The level the items go on with after chunk `chunk` of item `at`, where
// every choice of bits begins the same way: 1 mark, 0 space, -1 where it
// depends on the bits.
int levelAfter(const Row &row, std::span<const Item> items, std::size_t at, int chunk)
{
    const Item &item = items[at];
    if ((item.kind == ItemKind::Bits || item.kind == ItemKind::Constant) && chunk + 1 < orderOf(row, item).count)
        return firstLevel(codingOf(row, item));
    if (at + 1 >= items.size())
        return 0;
    const Item &next = items[at + 1];
    switch (next.kind) {
    case ItemKind::Duration:
        return next.us > 0 ? 1 : 0;
    case ItemKind::Extent:
    case ItemKind::Gap:
        return 0;
    case ItemKind::Bits:
    case ItemKind::Constant:
        break;
    }
    return firstLevel(codingOf(row, next));
}

// One step of reading a list of items, worked out once per row: an item of
// durations or of a frame's end, a chunk of bits (a choice of symbols, or
// the one symbol of a constant), the end of a field (where the row's accept
// is asked), the end of the list.
struct Step
{
    enum class Kind : std::uint8_t { Duration, Extent, Gap, Choice, Fixed, ItemEnd, Finish };
    Kind kind = Kind::Finish;
    bool last = false;               // Extent, Gap: the list's last item
    bool asks = false;               // ItemEnd: a field's, so the row's accept is asked
    bool invert = false;             // Choice
    std::int8_t after = 0;           // Choice: the level after the chunk (levelAfter)
    std::int8_t opens = 0;           // Choice: the level every symbol begins with, or -1
    std::uint8_t slot = 0;           // Choice
    std::uint8_t low = 0;            // Choice: the chunk's lowest bit in the slot
    std::uint8_t mask = 0;           // Choice: 1 or 3, the symbols' highest value
    int us = 0;                      // Duration, Extent, Gap
    const Symbol *symbols = nullptr; // Choice: the coding's; Fixed: the one sent
};

std::vector<Step> stepsOf(const Row &row, std::span<const Item> items)
{
    std::vector<Step> steps;
    for (std::size_t at = 0; at < items.size(); ++at) {
        const Item &item = items[at];
        const bool last = at + 1 == items.size();
        switch (item.kind) {
        case ItemKind::Duration:
            steps.push_back(Step{.kind = Step::Kind::Duration, .us = item.us});
            continue;
        case ItemKind::Extent:
            steps.push_back(Step{.kind = Step::Kind::Extent, .last = last, .us = item.us});
            continue;
        case ItemKind::Gap:
            steps.push_back(Step{.kind = Step::Kind::Gap, .last = last, .us = item.us});
            continue;
        case ItemKind::Constant:
        case ItemKind::Bits:
            break;
        }
        const BitCoding &coding = codingOf(row, item);
        const ChunkOrder order = orderOf(row, item);
        const std::uint64_t mask = (std::uint64_t(1) << order.width) - 1;
        for (int chunk = 0; chunk < order.count; ++chunk) {
            const int low = order.lowBit(item, chunk);
            if (item.kind == ItemKind::Constant) {
                const auto symbol = std::size_t((item.value >> (low - item.shift)) & mask);
                steps.push_back(Step{.kind = Step::Kind::Fixed, .symbols = &coding.symbol[symbol]});
                continue;
            }
            steps.push_back(Step{.kind = Step::Kind::Choice,
                                 .invert = item.invert,
                                 .after = std::int8_t(levelAfter(row, items, at, chunk)),
                                 .opens = std::int8_t(firstLevel(coding)),
                                 .slot = item.slot,
                                 .low = std::uint8_t(low),
                                 .mask = std::uint8_t(mask),
                                 .symbols = coding.symbol.data()});
        }
        steps.push_back(Step{.kind = Step::Kind::ItemEnd, .asks = item.kind == ItemKind::Bits});
    }
    steps.push_back(Step{});
    return steps;
}

// The nominal lengths the first mark of a list of items may take: its
// leading marks, with the first mark of each symbol of the bits after them
// where they begin with one; none where the list begins with a space or
// bits that may begin with a space (any first mark may then fit).
std::vector<long> firstMarks(const Row &row, std::span<const Item> items)
{
    long lead = 0;
    for (const Item &item : items) {
        if (item.kind == ItemKind::Duration && item.us > 0) {
            lead += item.us;
            continue;
        }
        if (item.kind != ItemKind::Bits && item.kind != ItemKind::Constant)
            break;
        const BitCoding &coding = codingOf(row, item);
        std::vector<long> marks;
        for (int k = 0; k < coding.symbols; ++k) {
            long run = lead;
            for (int us : coding.symbol[std::size_t(k)]) {
                if (us <= 0)
                    break;
                run += us;
            }
            if (run == 0)
                return {};
            marks.push_back(run);
        }
        return marks;
    }
    if (lead == 0)
        return {};
    return {lead};
}

// The first marks of a row's signals, as the lengths a receiver may give
// them: a test before reading that costs a few comparisons.
struct FirstMarks
{
    int count = 0; // none: any first mark may fit
    std::array<std::pair<long, long>, 4> range{};

    bool mayFit(int us) const
    {
        if (count == 0)
            return true;
        for (int k = 0; k < count; ++k)
            if (us >= range[std::size_t(k)].first && us <= range[std::size_t(k)].second)
                return true;
        return false;
    }
};

FirstMarks firstMarksOf(const Row &row)
{
    FirstMarks fit;
    for (long nominal : firstMarks(row, row.intro.empty() ? row.repeat : row.intro)) {
        const long limit = std::max<long>(row.tolerance.us, nominal * row.tolerance.percent / 100);
        fit.range[std::size_t(fit.count++)] = {nominal - limit + kMinMarkExcessUs, nominal + limit + kMaxMarkExcessUs};
    }
    return fit;
}

// The first marks of any of several rows (a protocol's lengths), or none
// where they are too many to list.
FirstMarks unionOf(std::span<const FirstMarks> each)
{
    FirstMarks all;
    for (const FirstMarks &marks : each) {
        if (marks.count == 0)
            return {};
        for (int k = 0; k < marks.count; ++k) {
            const auto range = marks.range[std::size_t(k)];
            if (std::find(all.range.begin(), all.range.begin() + all.count, range) != all.range.begin() + all.count)
                continue;
            if (all.count == int(all.range.size()))
                return {};
            all.range[std::size_t(all.count++)] = range;
        }
    }
    return all;
}

// The durations a row's first frame takes, and the longest space inside
// it, where every frame of the row ends in a gap longer than any space the
// frame holds: the first space longer than that ends the frame, and a
// signal whose first frame has a count of durations the row cannot make
// is none of the row's. Worked out over every choice of symbols.
struct FrameLength
{
    bool known = false;
    long longestInside = 0; // a space the receiver may stretch from inside the frame
    std::size_t least = 0, most = 0;
    // The frame's leader, marks and spaces of its own that no bit merges
    // with: its spaces are where they are, however long.
    std::size_t leaderRuns = 0;

    bool mayFit(DurationSpan d) const
    {
        if (!known)
            return true;
        std::size_t end = leaderRuns + 1;
        while (end < d.size() && d[end] <= longestInside) {
            end += 2;
            if (end > most)
                return false;
        }
        end = std::min(end, d.size());
        return end >= least && end <= most;
    }
};

FrameLength frameLengthOf(const Row &row, const std::vector<Step> &steps)
{
    // Every way the frame may have gone so far, by the level it ends on:
    // its count of mark runs, the longest space it may still be in, its
    // nominal time.
    struct Way
    {
        bool reached = false;
        int leastMarks = 0, mostMarks = 0;
        long openSpace = 0;
        long elapsed = 0;
    };
    using Ways = std::array<Way, 3>; // before the first mark, in a space, in a mark
    constexpr std::size_t kBefore = 0, kSpace = 1, kMark = 2;
    // A leader of marks and spaces in turn, ending on a space that the
    // first bit's mark closes, is read as it is: its spaces are not searched
    // for the frame's end.
    std::size_t leaderRuns = 0;
    Way leader;
    while (leaderRuns + 1 < steps.size() && steps[leaderRuns].kind == Step::Kind::Duration && steps[leaderRuns].us > 0
           && steps[leaderRuns + 1].kind == Step::Kind::Duration && steps[leaderRuns + 1].us < 0) {
        leader.elapsed += steps[leaderRuns].us - steps[leaderRuns + 1].us;
        ++leader.leastMarks;
        ++leader.mostMarks;
        leaderRuns += 2;
    }
    if (leaderRuns > 0) {
        const Step &next = steps[leaderRuns];
        const bool opensWithMark = (next.kind == Step::Kind::Duration && next.us > 0)
            || (next.kind == Step::Kind::Choice && next.opens == 1)
            || (next.kind == Step::Kind::Fixed && (*next.symbols)[0] > 0);
        if (!opensWithMark)
            leaderRuns = 0;
    }
    Ways ways{};
    if (leaderRuns > 0) {
        leader.reached = true;
        ways[kSpace] = leader; // its last space closed by the first bit, not searched
    } else {
        ways[kBefore].reached = true;
    }
    long longestSpace = 0;
    const auto walk = [&](std::size_t from, const Way &way, std::span<const int> durations, Ways &into) {
        std::size_t level = from;
        Way w = way;
        for (int us : durations) {
            if (us == 0)
                break;
            const long length = std::abs(us);
            w.elapsed += length;
            if (us > 0) {
                if (level != kMark) {
                    if (level == kSpace)
                        longestSpace = std::max(longestSpace, w.openSpace);
                    ++w.leastMarks;
                    ++w.mostMarks;
                }
                level = kMark;
            } else if (level != kBefore) {
                w.openSpace = level == kSpace ? w.openSpace + length : length;
                level = kSpace;
            }
        }
        Way &to = into[level];
        if (!to.reached) {
            to = w;
            return;
        }
        to.leastMarks = std::min(to.leastMarks, w.leastMarks);
        to.mostMarks = std::max(to.mostMarks, w.mostMarks);
        to.openSpace = std::max(to.openSpace, w.openSpace);
        to.elapsed = std::max(to.elapsed, w.elapsed);
    };
    for (const Step &step : std::span(steps).subspan(leaderRuns)) {
        if (step.kind == Step::Kind::Extent || step.kind == Step::Kind::Gap) {
            if (ways[kBefore].reached)
                return {};
            long mostElapsed = 0;
            int leastMarks = std::numeric_limits<int>::max(), mostMarks = 0;
            for (std::size_t level : {kSpace, kMark}) {
                if (!ways[level].reached)
                    continue;
                mostElapsed = std::max(mostElapsed, ways[level].elapsed);
                leastMarks = std::min(leastMarks, ways[level].leastMarks);
                mostMarks = std::max(mostMarks, ways[level].mostMarks);
            }
            // The reader takes a space as the frame's end when it is at least
            // this long (with the receiver's largest excess), and one inside
            // the frame when it is at most this long (with the smallest).
            const long leastGap = step.kind == Step::Kind::Gap ? step.us : std::max<long>(0, step.us - mostElapsed);
            const long shortestEnd = leastGap * row.leastGapPercent / 100 - kMaxMarkExcessUs;
            const long limit = std::max<long>(row.tolerance.us, longestSpace * row.tolerance.percent / 100);
            const long longestInside = longestSpace + limit - kMinMarkExcessUs;
            if (shortestEnd <= longestInside)
                return {};
            return FrameLength{true, longestInside, std::size_t(2 * leastMarks - 1), std::size_t(2 * mostMarks - 1),
                               leaderRuns};
        }
        Ways next{};
        for (std::size_t level = 0; level < ways.size(); ++level) {
            if (!ways[level].reached)
                continue;
            switch (step.kind) {
            case Step::Kind::Duration:
                walk(level, ways[level], std::span<const int>(&step.us, 1), next);
                break;
            case Step::Kind::Fixed:
                walk(level, ways[level], *step.symbols, next);
                break;
            case Step::Kind::Choice:
                for (int symbol = 0; symbol <= step.mask; ++symbol)
                    walk(level, ways[level], step.symbols[symbol], next);
                break;
            default:
                next[level] = ways[level];
                break;
            }
        }
        ways = next;
    }
    return {};
}

} // namespace

// A row as its reading goes: the steps of each of its frames, their counts
// of frames, the first marks a signal of the row may begin with, and the
// plans of its variants.
struct Plan
{
    const Row *row = nullptr;
    std::vector<Step> intro, repeat, ending;
    int introFrames = 0, repeatFrames = 0, endingFrames = 0;
    FirstMarks first;
    FrameLength firstFrame;
    std::vector<Plan> variants;
};

std::shared_ptr<const Plan> plan(const Row &row)
{
    auto p = std::make_shared<Plan>();
    p->row = &row;
    p->intro = stepsOf(row, row.intro);
    p->repeat = stepsOf(row, row.repeat);
    p->ending = stepsOf(row, row.ending);
    p->introFrames = frameCount(row.intro);
    p->repeatFrames = frameCount(row.repeat);
    p->endingFrames = frameCount(row.ending);
    std::vector<FirstMarks> firstOfVariants;
    for (const Row *variant : row.variants) {
        p->variants.push_back(*plan(*variant));
        firstOfVariants.push_back(p->variants.back().first);
    }
    p->first = row.variants.empty() ? firstMarksOf(row) : unionOf(firstOfVariants);
    p->firstFrame = frameLengthOf(row, row.intro.empty() ? p->repeat : p->intro);
    return p;
}

namespace {

class Reader
{
public:
    Reader(const Row &row, DurationSpan d)
        : m_row(row)
        , m_d(d)
        , m_budget(long(d.size()) * 16 + 256)
    {
    }

    // Reads a frame from duration `at`; the index of the next frame's first
    // duration (or the end) when the frame fits.
    std::optional<std::size_t> frame(const std::vector<Step> &steps, std::size_t at)
    {
        m_steps = steps.data();
        Cursor c;
        c.i = at;
        if (!step(0, c))
            return std::nullopt;
        return m_next;
    }

    const Slots &values() const { return m_value; }
    const Slots &known() const { return m_known; }

private:
    // Closes the open run: its duration must fit the run's nominal length
    // under an excess every earlier run allows.
    bool close(Cursor &c) const
    {
        if (c.i >= m_d.size() || (c.i % 2 == 0) != (c.level == 1))
            return false;
        const long actual = m_d[c.i];
        const long nominal = c.run;
        const long limit = std::max<long>(m_row.tolerance.us, nominal * m_row.tolerance.percent / 100);
        const long off = c.level == 1 ? actual - nominal : nominal - actual;
        c.lowExcess = int(std::max<long>(c.lowExcess, off - limit));
        c.highExcess = int(std::min<long>(c.highExcess, off + limit));
        if (c.lowExcess > c.highExcess)
            return false;
        ++c.i;
        return true;
    }

    bool feed(Cursor &c, int us) const
    {
        const int level = us > 0 ? 1 : 0;
        const long length = std::abs(us);
        c.elapsed += length;
        if (c.level == kNothingYet) {
            // A frame begins with its first mark: silence before it is the gap.
            if (level == 1) {
                c.level = 1;
                c.run = length;
            }
            return true;
        }
        if (c.level == kClosed) {
            c.level = level;
            c.run = length;
            return true;
        }
        if (c.level == level) {
            c.run += length;
            return true;
        }
        if (!close(c))
            return false;
        c.level = level;
        c.run = length;
        return true;
    }

    bool feedSymbol(Cursor &c, const Symbol &symbol) const
    {
        for (int us : symbol) {
            if (us == 0)
                break;
            if (!feed(c, us))
                return false;
        }
        return true;
    }

    // A frame's end: its last mark closed, then a space of at least the
    // row's share of the nominal gap (with the frame's open space), or the
    // end of the signal where the frame may be the last one. The cursor is
    // left at the next frame's first mark.
    bool endFrame(Cursor &c, long gapUs, bool mayBeLast) const
    {
        if (c.level == 1) {
            if (!close(c))
                return false;
        } else {
            gapUs += c.run;
        }
        c.level = kNothingYet;
        c.run = 0;
        c.elapsed = 0;
        if (c.i >= m_d.size())
            return mayBeLast;
        if (c.i % 2 == 0 || long(m_d[c.i]) + c.highExcess < gapUs * m_row.leastGapPercent / 100
            || c.i + 1 >= m_d.size())
            return false;
        ++c.i;
        return true;
    }

    bool finish(Cursor c)
    {
        if (c.level != kNothingYet && !endFrame(c, 0, true))
            return false;
        m_next = c.i;
        return true;
    }

    // Reads from step `k` on: steps that leave no choice one after another,
    // a choice of symbols by trying each in turn.
    bool step(std::size_t k, Cursor c)
    {
        for (;; ++k) {
            if (--m_budget < 0)
                return false;
            const Step &s = m_steps[k];
            switch (s.kind) {
            case Step::Kind::Duration:
                if (!feed(c, s.us))
                    return false;
                continue;
            case Step::Kind::Extent:
                if (c.level == kNothingYet || !endFrame(c, std::max<long>(0, s.us - c.elapsed), s.last))
                    return false;
                continue;
            case Step::Kind::Gap:
                if (c.level == kNothingYet || !endFrame(c, s.us, s.last))
                    return false;
                continue;
            case Step::Kind::Fixed:
                if (!feedSymbol(c, *s.symbols))
                    return false;
                continue;
            case Step::Kind::ItemEnd:
                if (s.asks && m_row.accept && !m_row.accept(m_value, m_known))
                    return false;
                continue;
            case Step::Kind::Finish:
                return finish(c);
            case Step::Kind::Choice:
                return choose(k, c);
            }
        }
    }

    // Closes the open run for good: what follows is known to begin with the
    // other level.
    bool closeAhead(Cursor &c) const
    {
        if (!close(c))
            return false;
        c.level = kClosed;
        c.run = 0;
        return true;
    }

    bool choose(std::size_t k, Cursor c)
    {
        const Step &s = m_steps[k];
        // A run every symbol ends is closed once, not once per symbol.
        if (s.opens >= 0 && c.level >= 0 && c.level != s.opens && !closeAhead(c))
            return false;
        std::uint64_t &value = m_value[s.slot];
        std::uint64_t &known = m_known[s.slot];
        const std::uint64_t at = std::uint64_t(s.mask) << s.low;
        for (std::uint64_t symbol = 0; symbol <= s.mask; ++symbol) {
            const std::uint64_t bitsRead = (s.invert ? ~symbol & s.mask : symbol) << s.low;
            if ((value ^ bitsRead) & known & at)
                continue;
            Cursor next = c;
            if (!feedSymbol(next, s.symbols[symbol]))
                continue;
            // Where what follows changes the level whatever it is, the open
            // run is whole: a symbol it does not fit is given up at once.
            if (s.after >= 0 && s.after != next.level && !closeAhead(next))
                continue;
            const std::uint64_t added = at & ~known;
            value = (value & ~added) | (bitsRead & added);
            known |= added;
            if (step(k + 1, next))
                return true;
            known &= ~added;
            if (m_budget < 0)
                return false;
        }
        return false;
    }

    const Row &m_row;
    DurationSpan m_d;
    long m_budget;
    const Step *m_steps = nullptr;
    std::size_t m_next = 0;
    Slots m_value{};
    Slots m_known{};
};

void writeItems(SignalBuilder &s, const Row &row, std::span<const Item> items, const Slots &slots)
{
    s.beginFrame();
    for (const Item &item : items) {
        switch (item.kind) {
        case ItemKind::Duration:
            if (item.us > 0)
                s.mark(item.us);
            else
                s.space(-item.us);
            continue;
        case ItemKind::Extent:
            s.endFrame(item.us, 0);
            s.beginFrame();
            continue;
        case ItemKind::Gap:
            s.space(item.us);
            s.beginFrame();
            continue;
        case ItemKind::Constant:
        case ItemKind::Bits:
            break;
        }
        const BitCoding &coding = codingOf(row, item);
        const ChunkOrder order = orderOf(row, item);
        const std::uint64_t mask = (std::uint64_t(1) << order.width) - 1;
        for (int k = 0; k < order.count; ++k) {
            const int low = order.lowBit(item, k);
            std::uint64_t v = item.kind == ItemKind::Constant ? item.value >> (low - item.shift)
                                                              : slots[item.slot] >> low;
            if (item.invert)
                v = ~v;
            for (int us : coding.symbol[std::size_t(v & mask)]) {
                if (us > 0)
                    s.mark(us);
                else if (us < 0)
                    s.space(-us);
                else
                    break;
            }
        }
    }
}

// Whether the signal's first mark and space come again after a gap, as a
// capture that repeats its frame shows: a cheap test before reading a row
// that must see its frame repeated.
bool leadInAgain(DurationSpan d)
{
    constexpr int kGapUs = 5000;
    constexpr int kPercent = 15;
    for (std::size_t i = 1; i + 2 < d.size(); i += 2)
        if (d[i] >= kGapUs && within(d[i + 1], d[0], kPercent) && within(d[i + 2], d[1], kPercent))
            return true;
    return false;
}

int fieldCountOf(const Row &row)
{
    return int(row.info.fields.size());
}

} // namespace

int frameCount(std::span<const Item> items)
{
    int frames = 0;
    bool open = false;
    for (const Item &item : items) {
        const bool ends = item.kind == ItemKind::Gap || item.kind == ItemKind::Extent;
        frames += ends;
        open = !ends;
    }
    return frames + (open ? 1 : 0);
}

std::optional<Code> decode(const Row &row, DurationSpan d)
{
    return decode(*plan(row), d);
}

std::optional<Code> decode(const Plan &plan, DurationSpan d)
{
    const Row &row = *plan.row;
    if (d.empty() || d.size() % 2 == 0 || !plan.first.mayFit(d[0]) || !plan.firstFrame.mayFit(d)
        || (row.leastFramesRead > 1 && !leadInAgain(d)))
        return std::nullopt;
    if (!plan.variants.empty()) {
        for (const Plan &variantPlan : plan.variants) {
            const auto read = decode(variantPlan, d);
            if (!read)
                continue;
            const Row *variant = variantPlan.row;
            Code code{row.info.id};
            Slots values{};
            values[0] = variant->variantValue;
            setFieldValue(code, 0, variant->variantValue);
            for (int f = 0; f < fieldCountOf(*variant) && f + 1 < fieldCountOf(row); ++f) {
                values[std::size_t(f + 1)] = fieldValue(*read, f);
                setFieldValue(code, f + 1, fieldValue(*read, f));
            }
            Slots known;
            known.fill(~std::uint64_t(0));
            if (row.accept && !row.accept(values, known))
                return std::nullopt;
            return code;
        }
        return std::nullopt;
    }
    Reader reader(row, d);
    std::size_t at = 0;
    int frames = 0;
    if (!row.intro.empty()) {
        const auto next = reader.frame(plan.intro, at);
        if (!next)
            return std::nullopt;
        at = *next;
        frames += plan.introFrames;
    }
    int repeats = 0;
    while (at < d.size()) {
        if (const auto next = reader.frame(plan.repeat, at)) {
            if (*next == d.size() && row.endingMayBeLastRepeat && !row.ending.empty()) {
                if (const auto end = reader.frame(plan.ending, at); !end || *end != d.size())
                    return std::nullopt;
            }
            at = *next;
            ++repeats;
            frames += plan.repeatFrames;
            continue;
        }
        if (row.introMayRepeat && repeats > 0) {
            if (const auto next = reader.frame(plan.intro, at)) {
                at = *next;
                frames += plan.introFrames;
                continue;
            }
        }
        if (!row.ending.empty()) {
            if (const auto next = reader.frame(plan.ending, at); next && *next == d.size()) {
                frames += plan.endingFrames;
                break;
            }
        }
        return std::nullopt;
    }
    if ((row.intro.empty() && repeats == 0) || frames < row.leastFramesRead)
        return std::nullopt;

    Slots values = reader.values();
    Slots known = reader.known();
    if (row.unpack)
        row.unpack(values, known);
    // Checks hold where their bits were read.
    Slots computed = values;
    if (row.derive)
        row.derive(computed);
    for (int s = 0; s < kMaxSlots; ++s) {
        if (!(row.derivedSlots >> s & 1))
            continue;
        if ((computed[std::size_t(s)] ^ values[std::size_t(s)]) & known[std::size_t(s)])
            return std::nullopt;
    }
    // Every field was read in full.
    for (int f = 0; f < fieldCountOf(row); ++f) {
        const int width = row.info.fields[std::size_t(f)].bits;
        const std::uint64_t all = width >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << width) - 1;
        if ((known[std::size_t(f)] & all) != all)
            return std::nullopt;
    }
    if (row.accept && !row.accept(values, known))
        return std::nullopt;
    Code code{row.info.id};
    for (int f = 0; f < fieldCountOf(row); ++f)
        setFieldValue(code, f, std::uint32_t(values[std::size_t(f)]));
    return code;
}

Durations render(const Row &row, const Code &code, int holdMs, unsigned press)
{
    if (!row.variants.empty()) {
        for (const Row *variant : row.variants) {
            if (variant->variantValue != fieldValue(code, 0))
                continue;
            Code own{variant->info.id};
            for (int f = 0; f < fieldCountOf(*variant) && f + 1 < fieldCountOf(row); ++f)
                setFieldValue(own, f, fieldValue(code, f + 1));
            return render(*variant, own, holdMs, press);
        }
        return {};
    }
    Slots slots{};
    for (int f = 0; f < fieldCountOf(row); ++f)
        slots[std::size_t(f)] = fieldValue(code, f);
    if (row.toggleSlot >= 0)
        slots[std::size_t(row.toggleSlot)] = press % unsigned(std::max(1, row.info.pressStates));
    if (row.derive)
        row.derive(slots);

    SignalBuilder s;
    if (!row.intro.empty())
        writeItems(s, row, row.intro, slots);
    const long holdUs = long(holdMs) * 1000;
    const int least = std::max(row.leastRepeats, row.intro.empty() ? 1 : 0);
    for (int sent = 0; sent < least || s.elapsed() < holdUs; ++sent)
        writeItems(s, row, row.repeat, slots);
    if (!row.ending.empty())
        writeItems(s, row, row.ending, slots);
    return s.finish();
}

} // namespace ircodec::shape
