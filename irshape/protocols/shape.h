#pragma once

// Protocols of a common shape as rows of one table. A row gives the
// protocol's bit coding (two symbols, one bit each, or four symbols of two
// bits), its frames as a list of items (marks, spaces, fields, constants,
// checks) and how a press sends them: an intro frame once, a repeat frame
// while the key is held, an ending frame on release. One engine reads and
// writes every row:
//   - reading matches the items against the durations level by level: a
//     run of marks (or spaces) the items give back to back is one duration
//     of the signal, compared once the level changes, so bi-phase halves
//     that merge are taken like any other duration. Where a bit's symbol
//     is open (its space ends only when the next mark begins), the reader
//     takes the first symbol under which the rest of the frame fits. Every
//     duration must fit its nominal length, less one receiver excess that
//     lengthens every mark of the frame and shortens every space by as
//     much; the frame must be followed by a gap or the end of the signal.
//     A field read twice (repeats, complements) must read the same; checks
//     must hold.
//   - writing lays the items out at nominal timing.

#include "../protocol.h"
#include "../timing.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace ircodec::shape {

// The values a row reads and writes: the protocol's fields first (in the
// order of ProtocolInfo::fields), then the row's own slots (checks,
// toggles, values fixed by the protocol).
constexpr int kMaxSlots = 20;
using Slots = std::array<std::uint64_t, kMaxSlots>;

// One symbol of a bit coding: up to four durations in µs, marks positive,
// spaces negative, 0 after the last.
using Symbol = std::array<int, 4>;

struct BitCoding
{
    // 2: a symbol per bit (0, 1); 4: a symbol per two bits (00, 01, 10, 11).
    int symbols = 2;
    std::array<Symbol, 4> symbol{};
};

// The common codings.
constexpr BitCoding pulseDistance(int markUs, int zeroSpaceUs, int oneSpaceUs)
{
    return BitCoding{2, {Symbol{markUs, -zeroSpaceUs}, Symbol{markUs, -oneSpaceUs}}};
}
constexpr BitCoding pulseWidth(int zeroMarkUs, int oneMarkUs, int spaceUs)
{
    return BitCoding{2, {Symbol{zeroMarkUs, -spaceUs}, Symbol{oneMarkUs, -spaceUs}}};
}
// Bi-phase: each bit two halves of `halfUs`, one with the carrier and one
// without; `oneMarkFirst` says which way round a one goes.
constexpr BitCoding biphase(int halfUs, bool oneMarkFirst)
{
    const Symbol markFirst{halfUs, -halfUs};
    const Symbol spaceFirst{-halfUs, halfUs};
    return BitCoding{2, {oneMarkFirst ? spaceFirst : markFirst, oneMarkFirst ? markFirst : spaceFirst}};
}

enum class ItemKind : std::uint8_t {
    Duration, // a mark (us > 0) or a space (us < 0)
    Bits,     // `bits` bits of slot `slot` from bit `shift`, complemented with `invert`
    Constant, // `bits` bits of `value`
    Extent,   // a space that ends the frame `us` after its start
    Gap,      // a space of `us` between frames: at least a share of it, however long
};

struct Item
{
    ItemKind kind = ItemKind::Duration;
    int us = 0;
    std::uint8_t slot = 0;
    std::uint8_t bits = 0;
    std::uint8_t shift = 0;
    bool invert = false;
    // Bits of this item go out in the order opposite to the row's.
    bool reversed = false;
    // The coding of these bits: 0 the row's, 1 its second (RC6's wide trailer bit).
    std::uint8_t coding = 0;
    std::uint64_t value = 0;
};

// Items are written with these.
constexpr Item mark(int us)
{
    return Item{ItemKind::Duration, us};
}
constexpr Item space(int us)
{
    return Item{ItemKind::Duration, -us};
}
constexpr Item bits(int slot, int count, int shift = 0)
{
    return Item{ItemKind::Bits, 0, std::uint8_t(slot), std::uint8_t(count), std::uint8_t(shift)};
}
constexpr Item inverted(int slot, int count, int shift = 0)
{
    Item i = bits(slot, count, shift);
    i.invert = true;
    return i;
}
constexpr Item reversedBits(int slot, int count)
{
    Item i = bits(slot, count);
    i.reversed = true;
    return i;
}
constexpr Item wideBits(int slot, int count)
{
    Item i = bits(slot, count);
    i.coding = 1;
    return i;
}
constexpr Item constant(std::uint64_t value, int count)
{
    Item i{ItemKind::Constant};
    i.bits = std::uint8_t(count);
    i.value = value;
    return i;
}
constexpr Item extent(int us)
{
    return Item{ItemKind::Extent, us};
}
constexpr Item gap(int us)
{
    return Item{ItemKind::Gap, us};
}

// How far a duration may stray once the receiver's excess is taken out:
// 35 % of the protocol's unit, or 12 % of a longer duration. Less than half
// a unit, so that with an excess of up to kMaxMarkExcessUs one unit is
// never read as two.
constexpr Tolerance unitTolerance(int unitUs)
{
    return Tolerance{unitUs * 35 / 100, 12};
}

struct Row
{
    ProtocolInfo info;
    BitCoding coding;
    BitCoding wideCoding; // for items with coding 1
    bool msbFirst = false;
    std::span<const Item> intro;  // sent once at the start of a press; may be empty
    std::span<const Item> repeat; // sent while the key is held
    std::span<const Item> ending; // sent once on release; may be empty
    // Repeat frames a press sends at least.
    int leastRepeats = 1;
    // A capture may send the intro frame again between repeats: a remote
    // that repeats its whole press while the key is held.
    bool introMayRepeat = false;
    // Frames a capture must show to be read as the row's: 2 for a protocol
    // told from another only by how its frames repeat.
    int leastFramesRead = 1;
    // Slots the row computes from the fields (checks and the like), and the
    // function that computes them: reading checks them, writing fills them.
    std::uint32_t derivedSlots = 0;
    void (*derive)(Slots &s) = nullptr;
    // Values of the fields the protocol takes (device numbers of a maker,
    // say); every value when null. Asked as soon as an item is read, with
    // the bits read so far (`known`; a value's other bits mean nothing), it
    // refuses only values it can tell.
    bool (*accept)(const Slots &values, const Slots &known) = nullptr;
    // A row whose frame sends several fields as one word (two-bit symbols
    // that straddle fields): writing packs the word in `derive`, reading
    // takes the fields and the toggle back out of it here, values and the
    // bits known of them alike, before the checks.
    void (*unpack)(Slots &values, Slots &known) = nullptr;
    // A press ends with the ending frame, but a capture may stop before it:
    // the capture's last frame, read as a repeat, is read as the ending too
    // (the release code is then the held one's).
    bool endingMayBeLastRepeat = false;
    // A protocol whose frame length is one of its fields (Zenith's count of
    // bits): one row per length, the first field naming it (variantValue);
    // the row of the protocol reads and writes through them, its other
    // fields being the variant's.
    std::span<const Row *const> variants = {};
    std::uint32_t variantValue = 0;
    // The slot of the press toggle, or -1: its value is the press number
    // modulo info.pressStates.
    int toggleSlot = -1;
    // Tolerance of a duration: `us`, or `percent` of its nominal length
    // when that is more (unitTolerance).
    Tolerance tolerance{200, 12};
    // A frame is followed by at least this share (percent) of its nominal
    // gap (a Gap item, or the space an Extent leaves), or by the end of the
    // signal.
    int leastGapPercent = 50;
    // Spaces at least this long part the row's frames where a capture is
    // checked against the code's own signal; 0 for the usual 6 ms. For rows
    // whose frames may follow each other more closely.
    int frameGapUs = 0;
};

// A row made ready for reading: its frames worked out once into the steps
// their reading takes. Readers of the table hold one each.
struct Plan;
std::shared_ptr<const Plan> plan(const Row &row);

// The code the signal carries in the row's protocol: every frame of the
// signal is one of the row's frames in the order a press sends them.
std::optional<Code> decode(const Plan &plan, DurationSpan d);
// The same for a row read once (its plan is made for the call).
std::optional<Code> decode(const Row &row, DurationSpan d);

// The nominal signal of a press held for holdMs, the toggle set from `press`.
Durations render(const Row &row, const Code &code, int holdMs, unsigned press);

// How many frames a list of items makes.
int frameCount(std::span<const Item> items);

// Every row, in the order a signal is tried against them.
std::span<const Row *const> rows();
const Row *rowOf(ProtocolId id);

} // namespace ircodec::shape
