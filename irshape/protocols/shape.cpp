#include "shape.h"

#include "coding.h"

#include <algorithm>
#include <cstdlib>

namespace ircodec::shape {

namespace {

// Where the reading of one frame stands: the duration the open run is
// matched against, the run's nominal length and level, the receiver excesses
// that every run so far allows, and the frame's nominal time so far.
struct Cursor
{
    std::size_t i = 0;
    long run = 0;
    int level = -1; // 1 mark, 0 space, -1 nothing yet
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

class Reader
{
public:
    Reader(const Row &row, DurationSpan d)
        : m_row(row)
        , m_d(d)
        , m_budget(long(d.size()) * 16 + 256)
    {
    }

    // Reads frame `items` from duration `at`; the index of the next frame's
    // first duration (or the end) when the frame fits.
    std::optional<std::size_t> frame(std::span<const Item> items, std::size_t at)
    {
        m_items = items;
        Cursor c;
        c.i = at;
        if (!step(0, 0, c))
            return std::nullopt;
        return m_next;
    }

    const Slots &values() const { return m_value; }
    const Slots &known() const { return m_known; }

private:
    const BitCoding &codingOf(const Item &item) const { return item.coding ? m_row.wideCoding : m_row.coding; }

    ChunkOrder orderOf(const Item &item) const
    {
        const int width = codingOf(item).symbols == 4 ? 2 : 1;
        return ChunkOrder{width, item.bits / width, m_row.msbFirst != item.reversed};
    }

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

    // The level the items go on with after chunk `chunk` of item
    // `itemIndex`, where every choice of bits begins the same way: 1 mark,
    // 0 space, -1 where it depends on the bits.
    int levelAfter(std::size_t itemIndex, int chunk) const
    {
        const Item &item = m_items[itemIndex];
        if ((item.kind == ItemKind::Bits || item.kind == ItemKind::Constant) && chunk + 1 < orderOf(item).count)
            return firstLevel(codingOf(item));
        if (itemIndex + 1 >= m_items.size())
            return 0;
        const Item &next = m_items[itemIndex + 1];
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
        return firstLevel(codingOf(next));
    }

    static int firstLevel(const BitCoding &coding)
    {
        const int level = coding.symbol[0][0] > 0 ? 1 : 0;
        for (int k = 1; k < coding.symbols; ++k)
            if ((coding.symbol[std::size_t(k)][0] > 0 ? 1 : 0) != level)
                return -1;
        return level;
    }

    bool feed(Cursor &c, int us) const
    {
        const int level = us > 0 ? 1 : 0;
        const long length = std::abs(us);
        c.elapsed += length;
        if (c.level == -1) {
            // A frame begins with its first mark: silence before it is the gap.
            if (level == 1) {
                c.level = 1;
                c.run = length;
            }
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
        c.level = -1;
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
        if (c.level != -1 && !endFrame(c, 0, true))
            return false;
        m_next = c.i;
        return true;
    }

    bool step(std::size_t itemIndex, int chunk, Cursor c)
    {
        if (--m_budget < 0)
            return false;
        if (itemIndex == m_items.size())
            return finish(c);
        const Item &item = m_items[itemIndex];
        switch (item.kind) {
        case ItemKind::Duration:
            return feed(c, item.us) && step(itemIndex + 1, 0, c);
        case ItemKind::Extent:
            return c.level != -1 && endFrame(c, std::max<long>(0, item.us - c.elapsed), itemIndex + 1 == m_items.size())
                && step(itemIndex + 1, 0, c);
        case ItemKind::Gap:
            return c.level != -1 && endFrame(c, item.us, itemIndex + 1 == m_items.size()) && step(itemIndex + 1, 0, c);
        case ItemKind::Constant:
        case ItemKind::Bits:
            break;
        }
        const ChunkOrder order = orderOf(item);
        if (chunk == order.count) {
            if (m_row.accept && item.kind == ItemKind::Bits && !m_row.accept(m_value, m_known))
                return false;
            return step(itemIndex + 1, 0, c);
        }
        const BitCoding &coding = codingOf(item);
        const int low = order.lowBit(item, chunk);
        const std::uint64_t mask = (std::uint64_t(1) << order.width) - 1;
        if (item.kind == ItemKind::Constant) {
            const auto symbol = std::size_t((item.value >> (low - item.shift)) & mask);
            return feedSymbol(c, coding.symbol[symbol]) && step(itemIndex, chunk + 1, c);
        }
        std::uint64_t &value = m_value[item.slot];
        std::uint64_t &known = m_known[item.slot];
        const std::uint64_t at = mask << low;
        const int after = levelAfter(itemIndex, chunk);
        for (std::uint64_t symbol = 0; symbol <= mask; ++symbol) {
            const std::uint64_t bitsRead = (item.invert ? ~symbol & mask : symbol) << low;
            if ((value ^ bitsRead) & known & at)
                continue;
            Cursor next = c;
            if (!feedSymbol(next, coding.symbol[symbol]))
                continue;
            // Where what follows changes the level whatever it is, the open
            // run is whole: a symbol it does not fit is given up at once.
            if (after >= 0 && after != next.level) {
                Cursor closed = next;
                if (!close(closed))
                    continue;
            }
            const std::uint64_t added = at & ~known;
            value = (value & ~added) | (bitsRead & added);
            known |= added;
            if (step(itemIndex, chunk + 1, next))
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
    std::span<const Item> m_items;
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
        const BitCoding &coding = item.coding ? row.wideCoding : row.coding;
        const int width = coding.symbols == 4 ? 2 : 1;
        const int count = item.bits / width;
        const bool downward = row.msbFirst != item.reversed;
        const std::uint64_t mask = (std::uint64_t(1) << width) - 1;
        for (int k = 0; k < count; ++k) {
            const int offset = (downward ? count - 1 - k : k) * width;
            std::uint64_t v = item.kind == ItemKind::Constant ? item.value >> offset
                                                              : slots[item.slot] >> (item.shift + offset);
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

// The nominal lengths the first mark of a list of items may take: its
// leading marks, with the first mark of the bits after them where they
// begin with one; nothing where the list begins with a space or bits that
// may begin with a space.
struct MarkRange
{
    long least;
    long most;
};
std::optional<MarkRange> firstMarkRange(const Row &row, std::span<const Item> items)
{
    long lead = 0;
    for (const Item &item : items) {
        if (item.kind == ItemKind::Duration && item.us > 0) {
            lead += item.us;
            continue;
        }
        if (item.kind != ItemKind::Bits && item.kind != ItemKind::Constant)
            break;
        const BitCoding &coding = item.coding ? row.wideCoding : row.coding;
        long least = -1, most = -1;
        for (int k = 0; k < coding.symbols; ++k) {
            long run = lead;
            for (int us : coding.symbol[std::size_t(k)]) {
                if (us <= 0)
                    break;
                run += us;
            }
            if (run == 0)
                return std::nullopt;
            least = least < 0 ? run : std::min(least, run);
            most = std::max(most, run);
        }
        return MarkRange{least, most};
    }
    if (lead == 0)
        return std::nullopt;
    return MarkRange{lead, lead};
}

// Whether a signal's first mark may be the first mark of the row's first
// frame: a test before reading that costs a few comparisons.
bool firstMarkMayFit(const Row &row, int firstMarkUs)
{
    const auto range = firstMarkRange(row, row.intro.empty() ? row.repeat : row.intro);
    if (!range)
        return true;
    const auto limit = [&](long nominal) {
        return std::max<long>(row.tolerance.us, nominal * row.tolerance.percent / 100);
    };
    return firstMarkUs >= range->least - limit(range->least) + kMinMarkExcessUs
        && firstMarkUs <= range->most + limit(range->most) + kMaxMarkExcessUs;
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
    if (d.empty() || d.size() % 2 == 0 || !firstMarkMayFit(row, d[0]) || (row.leastFramesRead > 1 && !leadInAgain(d)))
        return std::nullopt;
    if (!row.variants.empty()) {
        for (const Row *variant : row.variants) {
            const auto read = decode(*variant, d);
            if (!read)
                continue;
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
        const auto next = reader.frame(row.intro, at);
        if (!next)
            return std::nullopt;
        at = *next;
        frames += frameCount(row.intro);
    }
    int repeats = 0;
    while (at < d.size()) {
        if (const auto next = reader.frame(row.repeat, at)) {
            if (*next == d.size() && row.endingMayBeLastRepeat && !row.ending.empty()) {
                if (const auto end = reader.frame(row.ending, at); !end || *end != d.size())
                    return std::nullopt;
            }
            at = *next;
            ++repeats;
            frames += frameCount(row.repeat);
            continue;
        }
        if (row.introMayRepeat && repeats > 0) {
            if (const auto next = reader.frame(row.intro, at)) {
                at = *next;
                frames += frameCount(row.intro);
                continue;
            }
        }
        if (!row.ending.empty()) {
            if (const auto next = reader.frame(row.ending, at); next && *next == d.size()) {
                frames += frameCount(row.ending);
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
