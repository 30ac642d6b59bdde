// Protocols whose symbols carry two bits each.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// DirecTV: {40k,600,msb}<1,-1|1,-2|2,-1|2,-2>([10][5],-2,D:4,F:8,C:4,1,-50)+
// {C=7*(F:2:6)+5*(F:2:4)+3*(F:2:2)+(F:2)}: a 10-unit leader on the first
// frame, 5 units on repeats (IRP DirecTV).
constexpr int kDirecTvUnit = 600;
// Field order puts D in slot 0 and F in slot 1; the frames send them in that order, and the check
// goes in slot 2, which only direcTvCheck fills.
constexpr FieldInfo kDirecTvFields[] = {{"D", 4}, {"F", 8}};
constexpr int kDirecTvCheck = 2;
// Used as the row's intro, so decode reads this 10-unit-leader frame once before any repeat frame.
constexpr Item kDirecTvFirst[] = {
    mark(10 * kDirecTvUnit), space(2 * kDirecTvUnit), bits(0, 4), bits(1, 8), bits(kDirecTvCheck, 4),
    mark(kDirecTvUnit),      gap(50 * kDirecTvUnit)};
// Since leastRepeats is 0 and an intro exists, render sends this frame only while the signal is
// shorter than the hold, so a zero hold gives the first frame alone.
constexpr Item kDirecTvRepeat[] = {
    mark(5 * kDirecTvUnit), space(2 * kDirecTvUnit), bits(0, 4), bits(1, 8), bits(kDirecTvCheck, 4),
    mark(kDirecTvUnit),     gap(50 * kDirecTvUnit)};

// Also used by decode: it recomputes the check from F and rejects the signal where it differs in
// bits that were read.
void direcTvCheck(Slots &s)
{
    const std::uint64_t f = s[1];
    // Weighs F's two-bit pairs from the top by 7, 5, 3 and 1, keeping four bits; F = 0xB4 gives
    // pairs 2, 3, 1, 0, so 14 + 15 + 3 + 0 = 32, and 32 & 15 = 0.
    s[kDirecTvCheck] = (7 * (f >> 6 & 3) + 5 * (f >> 4 & 3) + 3 * (f >> 2 & 3) + (f & 3)) & 15;
}

// The short name the DirecTV coding below is written with.
constexpr int u = kDirecTvUnit;

// Grundig16: {35.7k,578,msb}<-4,2|-3,1,-1,1|-2,1,-2,1|-1,1,-3,1>(806u,
// -2960u,1346u,T:1,F:8,D:7,-100)*[D:0..127,F:0..255,T@:0..1=0]
// (IRP Grundig16). T, F and D go out as one 16-bit word of two-bit
// symbols; T is the press toggle.
constexpr int kGrundigUnit = 578;
constexpr FieldInfo kGrundigFields[] = {{"D", 7}, {"F", 8}};
// Toggle and packed word take the slots after D (0) and F (1).
constexpr int kGrundigToggle = 2, kGrundigWord = 3;
// The leader is given in microseconds, not units; the 16-bit word goes out as eight two-bit
// symbols, highest first.
constexpr Item kGrundigFrame[] = {mark(806), space(2960), mark(1346), bits(kGrundigWord, 16), gap(100 * kGrundigUnit)};

void grundigWord(Slots &s)
{
    // T lands at bit 15, F at bits 7 to 14, D at bits 0 to 6; T = 1, F = 0x12, D = 0x05 gives
    // 0x8000 | 0x900 | 0x05 = 0x8905.
    s[kGrundigWord] = s[kGrundigToggle] << 15 | s[1] << 7 | s[0];
}

// Decode reads only the word slot, so this spreads both its values and its known bits back over D,
// F and T; decode's full-field check then holds only where the word's bits were read.
void grundigFields(Slots &v, Slots &known)
{
    for (Slots *s : {&v, &known}) {
        (*s)[0] = (*s)[kGrundigWord] & 0x7F;
        (*s)[1] = (*s)[kGrundigWord] >> 7 & 0xFF;
        (*s)[kGrundigToggle] = (*s)[kGrundigWord] >> 15 & 1;
    }
}

// The short name the Grundig16 coding is written with.
constexpr int g = kGrundigUnit;

// Nokia's protocols count in periods of the 36 kHz carrier (1p = 27.8 µs):
// {36k,1p,msb}<6,-10|6,-16|6,-22|6,-28>, a 15,-10 leader and a 6-period
// stop mark, frames ^100m (IRP Nokia, Nokia12, Nokia32). Symbols differ by
// 6 periods, the unit the tolerance is taken from.
constexpr int kNokiaMark = 167;   // 6p
// The space grows by one step per symbol value: 278, 445, 612, 779 µs.
constexpr int kNokiaStep = 167;   // 6p between one symbol's space and the next
constexpr int kNokiaLeader = 417; // 15p
constexpr int kNokiaSpace0 = 278; // 10p
// Used as an extent: frame start to next frame start, so the gap is what remains after the frame's
// own nominal time.
constexpr int kNokiaFrameUs = 100000;
// Shared by the three Nokia rows; four symbols means each one carries two bits.
constexpr BitCoding kNokiaCoding{4,
                                 {Symbol{kNokiaMark, -kNokiaSpace0}, Symbol{kNokiaMark, -(kNokiaSpace0 + kNokiaStep)},
                                  Symbol{kNokiaMark, -(kNokiaSpace0 + 2 * kNokiaStep)},
                                  Symbol{kNokiaMark, -(kNokiaSpace0 + 3 * kNokiaStep)}}};

// Nokia: (15,-10,D:8,S:8,F:8,6,^100m)* [D:0..255,S:0..255,F:0..255].
constexpr FieldInfo kNokiaFields[] = {{"D", 8}, {"S", 8}, {"F", 8}};
constexpr Item kNokiaFrame[] = {mark(kNokiaLeader), space(kNokiaSpace0), bits(0, 8),           bits(1, 8),
                                bits(2, 8),         mark(kNokiaMark),    extent(kNokiaFrameUs)};

// Nokia12: (15,-10,D:4,F:8,6,^100m)* [D:0..15,F:0..255].
constexpr FieldInfo kNokia12Fields[] = {{"D", 4}, {"F", 8}};
constexpr Item kNokia12Frame[] = {mark(kNokiaLeader), space(kNokiaSpace0), bits(0, 4),
                                  bits(1, 8),         mark(kNokiaMark),    extent(kNokiaFrameUs)};

// Nokia32: ((15,-10,D:8,S:8,T:1,X:7,F:8,6,^100m)*,T=1-T)
// [D:0..255,S:0..255,F:0..255,T@:0..1=0,X:0..127]: T and X share a byte.
constexpr FieldInfo kNokia32Fields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"X", 7}};
// Toggle and shared byte follow the four field slots D, S, F, X (0 to 3).
constexpr int kNokia32Toggle = 4, kNokia32Byte = 5;
// The T/X byte goes between S and F, hence the slot order 0, 1, 5, 2.
constexpr Item kNokia32Frame[] = {mark(kNokiaLeader),    space(kNokiaSpace0), bits(0, 8),       bits(1, 8),
                                  bits(kNokia32Byte, 8), bits(2, 8),          mark(kNokiaMark), extent(kNokiaFrameUs)};

void nokia32Byte(Slots &s)
{
    // T goes to bit 7 and X to bits 0 to 6; T = 1, X = 0x05 gives 0x85.
    s[kNokia32Byte] = s[kNokia32Toggle] << 7 | s[3];
}

// The reverse of nokia32Byte, applied to the known bits too so X and T count as read only where
// the byte's bits were.
void nokia32Fields(Slots &v, Slots &known)
{
    for (Slots *s : {&v, &known}) {
        (*s)[3] = (*s)[kNokia32Byte] & 0x7F;
        (*s)[kNokia32Toggle] = (*s)[kNokia32Byte] >> 7 & 1;
    }
}

// Xiaomi: {36k,290,msb}<2,-2|2,-3|2,-4|2,-5>(1000u,-2,D:8,F:8,C:4,2,^30m)*
// {C=(D:4:4^D:4^F:4:4^F:4)} [D:0..255,F:0..255] (IRP Xiaomi).
constexpr int kXiaomiUnit = 290;
constexpr FieldInfo kXiaomiFields[] = {{"D", 8}, {"F", 8}};
// The check takes the slot after D and F.
constexpr int kXiaomiCheck = 2;
constexpr Item kXiaomiFrame[] = {mark(1000),   space(2 * kXiaomiUnit), bits(0, 8),
                                 bits(1, 8),   bits(kXiaomiCheck, 4),  mark(2 * kXiaomiUnit),
                                 extent(30000)};

void xiaomiCheck(Slots &s)
{
    // XORs the four nibbles of D and F, keeping the low four bits; D = 0x12, F = 0x34 gives 1 ^ 2
    // ^ 3 ^ 4 = 4.
    s[kXiaomiCheck] = (s[0] >> 4 ^ s[0] ^ s[1] >> 4 ^ s[1]) & 15;
}

// The short name the Xiaomi coding is written with.
constexpr int x = kXiaomiUnit;

// Sejin-1-38: {38.8k,310,msb}<-1|1>(<8:4|4:4|2:4|1:4>(3,3:2,D:8,F:8,S:8,
// E:4,C:4,-77))* {C = D:4 + D:4:4 + F:4 + F:4:4 + S:4 + S:4:4 + E}
// [D:0..255,S:0..255,F:0..255,E:0..15=0] (IRP Sejin-1-38): each pair of
// bits one mark of a unit in one of four places.
constexpr int kSejinUnit = 310;
constexpr FieldInfo kSejinFields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 4}};
constexpr int kSejinCheck = 4;
// Slots hold D, S, F, E, but the frame sends D, F, S, E in the definition's order; constant(3, 2)
// sends the value 3 as one symbol.
constexpr Item kSejinFrame[] = {mark(3 * kSejinUnit), constant(3, 2), bits(0, 8),           bits(2, 8),
                                bits(1, 8),           bits(3, 4),     bits(kSejinCheck, 4), gap(77 * kSejinUnit)};

void sejinCheck(Slots &s)
{
    const std::uint64_t d = s[0], sub = s[1], f = s[2];
    // Sums the two nibbles of each of D, S and F, plus E, modulo 16; D = 0x12, S = 0, F = 0x34, E
    // = 0 gives 2 + 1 + 4 + 3 = 10.
    s[kSejinCheck] = ((d & 15) + (d >> 4) + (f & 15) + (f >> 4) + (sub & 15) + (sub >> 4) + s[3]) & 15;
}

// The short name the Sejin coding is written with.
constexpr int j = kSejinUnit;

// Epson: {38.4k,577}<2,-1|1,-2|1,-1|2,-2>((4,-1,D:8,T1:2,OBC:6,T2:2,S:8,1,
// -75m)*,(4,-1,D:8,~F1:2,OBC:6,~F2:2,S:8,1,-250m)) [D:0..255,S:0..255,
// OBC:0..63,T1:0..3,T2:0..3,F1:0..3,F2:0..3] (IRP Epson). A capture that
// ends without the last frame gives F1 = ~T1, F2 = ~T2.
constexpr int kEpsonUnit = 577;
// Slots run D 0, S 1, OBC 2, T1 3, T2 4, F1 5, F2 6.
constexpr FieldInfo kEpsonFields[] = {{"D", 8}, {"S", 8}, {"OBC", 6}, {"T1", 2}, {"T2", 2}, {"F1", 2}, {"F2", 2}};
constexpr Item kEpsonHeld[] = {mark(4 * kEpsonUnit), space(kEpsonUnit), bits(0, 8),       bits(3, 2), bits(2, 6),
                               bits(4, 2),           bits(1, 8),        mark(kEpsonUnit), gap(75000)};
// Where a held frame reaches the signal's end, decode reads the same durations again as this
// frame, so F1 and F2 come out as the inverse of the bits sent for T1 and T2.
constexpr Item kEpsonLast[] = {mark(4 * kEpsonUnit), space(kEpsonUnit), bits(0, 8),       inverted(5, 2), bits(2, 6),
                               inverted(6, 2),       bits(1, 8),        mark(kEpsonUnit), gap(250000)};

// The short name the Epson coding is written with.
constexpr int e = kEpsonUnit;

} // namespace

constinit const Row kDirecTv{
    .info = {ProtocolId::DirecTv, "directv", "DirecTV", 40000, 0, 0, 0, 0, 1, kDirecTvFields},
    .coding = {4, {Symbol{u, -u}, Symbol{u, -2 * u}, Symbol{2 * u, -u}, Symbol{2 * u, -2 * u}}},
    .msbFirst = true,
    .intro = kDirecTvFirst,
    .repeat = kDirecTvRepeat,
    .leastRepeats = 0,
    .derivedSlots = 1u << kDirecTvCheck,
    .derive = direcTvCheck,
    .tolerance = unitTolerance(kDirecTvUnit),
};

// No intro, so every frame is a repeat; render sets the toggle slot from the press count modulo
// the row's press states before derive packs the word.
constinit const Row kGrundig16{
    .info = {ProtocolId::Grundig16, "grundig16", "Grundig16", 35700, 0, 0, 0, 0, 2, kGrundigFields},
    .coding = {4,
               {Symbol{-4 * g, 2 * g}, Symbol{-3 * g, g, -g, g}, Symbol{-2 * g, g, -2 * g, g},
                Symbol{-g, g, -3 * g, g}}},
    .msbFirst = true,
    .repeat = kGrundigFrame,
    .derivedSlots = 1u << kGrundigWord,
    .derive = grundigWord,
    .unpack = grundigFields,
    .toggleSlot = kGrundigToggle,
    .tolerance = unitTolerance(kGrundigUnit),
};

// The tolerance comes from the 6-period step between symbols, not from the longer leader.
constinit const Row kNokia{
    .info = {ProtocolId::Nokia, "nokia", "Nokia", 36000, 0, 0, 0, 0, 1, kNokiaFields},
    .coding = kNokiaCoding,
    .msbFirst = true,
    .repeat = kNokiaFrame,
    .tolerance = unitTolerance(kNokiaStep),
};

constinit const Row kNokia12{
    .info = {ProtocolId::Nokia12, "nokia12", "Nokia12", 36000, 0, 0, 0, 0, 1, kNokia12Fields},
    .coding = kNokiaCoding,
    .msbFirst = true,
    .repeat = kNokia12Frame,
    .tolerance = unitTolerance(kNokiaStep),
};

constinit const Row kNokia32{
    .info = {ProtocolId::Nokia32, "nokia32", "Nokia32", 36000, 0, 0, 0, 0, 2, kNokia32Fields},
    .coding = kNokiaCoding,
    .msbFirst = true,
    .repeat = kNokia32Frame,
    .derivedSlots = 1u << kNokia32Byte,
    .derive = nokia32Byte,
    .unpack = nokia32Fields,
    .toggleSlot = kNokia32Toggle,
    .tolerance = unitTolerance(kNokiaStep),
};

constinit const Row kXiaomi{
    .info = {ProtocolId::Xiaomi, "xiaomi", "Xiaomi", 36000, 0, 0, 0, 0, 1, kXiaomiFields},
    .coding = {4, {Symbol{2 * x, -2 * x}, Symbol{2 * x, -3 * x}, Symbol{2 * x, -4 * x}, Symbol{2 * x, -5 * x}}},
    .msbFirst = true,
    .repeat = kXiaomiFrame,
    .derivedSlots = 1u << kXiaomiCheck,
    .derive = xiaomiCheck,
    .tolerance = unitTolerance(kXiaomiUnit),
};

// Only symbol 0 begins with a mark, so reading cannot close a run ahead of these choices.
constinit const Row kSejin{
    .info = {ProtocolId::Sejin, "sejin", "Sejin-1-38", 38800, 0, 0, 0, 0, 1, kSejinFields},
    .coding = {4, {Symbol{j, -3 * j}, Symbol{-j, j, -2 * j}, Symbol{-2 * j, j, -j}, Symbol{-3 * j, j}}},
    .msbFirst = true,
    .repeat = kSejinFrame,
    .derivedSlots = 1u << kSejinCheck,
    .derive = sejinCheck,
    .tolerance = unitTolerance(kSejinUnit),
};

// Without msbFirst, Epson's fields go out lowest bits first.
constinit const Row kEpson{
    .info = {ProtocolId::Epson, "epson", "Epson", 38400, 0, 0, 0, 0, 1, kEpsonFields},
    .coding = {4, {Symbol{2 * e, -e}, Symbol{e, -2 * e}, Symbol{e, -e}, Symbol{2 * e, -2 * e}}},
    .repeat = kEpsonHeld,
    .ending = kEpsonLast,
    .endingMayBeLastRepeat = true,
    .tolerance = unitTolerance(kEpsonUnit),
};

} // namespace ircodec::shape
