// Makers' protocols of the Kaseikyo family: Kaseikyo's 8,-4 leader and
// pulse-distance bits of 432 µs, least significant first, the maker's two
// code bytes, then the maker's own layout, check, gap and repeat. The
// family's reader (kaseikyo.cpp) keeps the frames it reads by its own
// checks in a key record; these rows read the rest.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

constexpr int kUnit = 432;
constexpr BitCoding kCoding = pulseDistance(kUnit, kUnit, 3 * kUnit);
constexpr Tolerance kTolerance = unitTolerance(kUnit);
// The gap after a frame of most makers: 173 units, 74.7 ms.
constexpr int kGap = 173 * kUnit;

// Teac-K: {37k,432}<1,-1|1,-3>(8,-4,67:8,83:8,X:4,D:4,S:8,F:8,T:8,1,-100,
// (8,-8,1,-100)*) {T=D+S:4:0+S:4:4+F:4:0+F:4:4} [D:0..15,S:0..255,
// F:0..255,X:0..15=1] (IRP Teac-K): one frame, then dittos while held.
constexpr FieldInfo kTeacFields[] = {{"D", 4}, {"S", 8}, {"F", 8}, {"X", 4}};
constexpr int kTeacSum = 4;
constexpr Item kTeacFrame[] = {mark(8 * kUnit),   space(4 * kUnit), constant(67, 8), constant(83, 8),
                               bits(3, 4),        bits(0, 4),       bits(1, 8),      bits(2, 8),
                               bits(kTeacSum, 8), mark(kUnit),      gap(100 * kUnit)};
constexpr Item kTeacDitto[] = {mark(8 * kUnit), space(8 * kUnit), mark(kUnit), gap(100 * kUnit)};

void teacSum(Slots &s)
{
    s[kTeacSum] = (s[0] + (s[1] & 0xF) + (s[1] >> 4) + (s[2] & 0xF) + (s[2] >> 4)) & 0xFF;
}

// Mitsubishi-K: {37k,432}<1,-1|1,-3>(8,-4,35:8,203:8,X:4,D:8,S:8,F:8,T:4,1,
// -100)* {X=6,T=-S:4:0-S:4:4-F:4:0-F:4:4+15} [D:0..255,F:0..255,S:0..255]
// (IRP Mitsubishi-K).
constexpr FieldInfo kMitsubishiKFields[] = {{"D", 8}, {"F", 8}, {"S", 8}};
constexpr int kMitsubishiKCheck = 3;
constexpr Item kMitsubishiKFrame[] = {mark(8 * kUnit),  space(4 * kUnit), constant(35, 8),
                                      constant(203, 8), constant(6, 4),   bits(0, 8),
                                      bits(2, 8),       bits(1, 8),       bits(kMitsubishiKCheck, 4),
                                      mark(kUnit),      gap(100 * kUnit)};

void mitsubishiKCheck(Slots &s)
{
    s[kMitsubishiKCheck] = (15 - (s[2] & 0xF) - (s[2] >> 4) - (s[1] & 0xF) - (s[1] >> 4)) & 0xF;
}

// Fujitsu: {37k,432}<1,-1|1,-3>(8,-4,20:8,99:8,0:4,E:4,D:8,S:8,F:8,1,-110)*
// [D:0..255,S:0..255=D,F:0..255,E:0..15=0] (IRP Fujitsu): no check byte.
constexpr FieldInfo kFujitsuFields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 4}};
constexpr Item kFujitsuFrame[] = {mark(8 * kUnit), space(4 * kUnit), constant(20, 8), constant(99, 8),
                                  constant(0, 4),  bits(3, 4),       bits(0, 8),      bits(1, 8),
                                  bits(2, 8),      mark(kUnit),      gap(110 * kUnit)};

// Fujitsu-56: {37k,432}<1,-1|1,-3>(8,-4,20:8,99:8,0:4,E:4,D:8,S:8,X:8,F:8,1,
// -110)* [D:0..255,S:0..255=D,F:0..255,E:0..15=0,X:0..255=0]
// (IRP Fujitsu-56).
constexpr FieldInfo kFujitsu56Fields[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"E", 4}, {"X", 8}};
constexpr Item kFujitsu56Frame[] = {mark(8 * kUnit), space(4 * kUnit), constant(20, 8), constant(99, 8),
                                    constant(0, 4),  bits(3, 4),       bits(0, 8),      bits(1, 8),
                                    bits(4, 8),      bits(2, 8),       mark(kUnit),     gap(110 * kUnit)};

// Panasonic2 and JVC-56: {37k,432}<1,-1|1,-3>(8,-4,M:8,N:8,D:8,S:8,X:8,F:8,
// (D^S^X^F):8,1,-173)* [D:0..255,S:0..255,F:0..255,X:0..255] with the
// maker's bytes M, N = 2, 32 (IRP Panasonic2) or 3, 1 (IRP JVC-56).
constexpr FieldInfo kDSFX[] = {{"D", 8}, {"S", 8}, {"F", 8}, {"X", 8}};
constexpr int kXor56 = 4;
constexpr Item kPanasonic2Frame[] = {mark(8 * kUnit), space(4 * kUnit), constant(2, 8), constant(32, 8),
                                     bits(0, 8),      bits(1, 8),       bits(3, 8),     bits(2, 8),
                                     bits(kXor56, 8), mark(kUnit),      gap(kGap)};
constexpr Item kJvc56Frame[] = {mark(8 * kUnit), space(4 * kUnit), constant(3, 8), constant(1, 8),
                                bits(0, 8),      bits(1, 8),       bits(3, 8),     bits(2, 8),
                                bits(kXor56, 8), mark(kUnit),      gap(kGap)};

void xor56(Slots &s)
{
    s[kXor56] = (s[0] ^ s[1] ^ s[3] ^ s[2]) & 0xFF;
}

// JVC-48: {37k,432}<1,-1|1,-3>(8,-4,3:8,1:8,D:8,S:8,F:8,(D^S^F):8,1,-173)*
// [D:0..255,S:0..255,F:0..255] (IRP JVC-48).
constexpr FieldInfo kJvc48Fields[] = {{"D", 8}, {"S", 8}, {"F", 8}};
constexpr int kJvc48Xor = 3;
constexpr Item kJvc48Frame[] = {mark(8 * kUnit), space(4 * kUnit), constant(3, 8),     constant(1, 8), bits(0, 8),
                                bits(1, 8),      bits(2, 8),       bits(kJvc48Xor, 8), mark(kUnit),    gap(kGap)};

void jvc48Xor(Slots &s)
{
    s[kJvc48Xor] = (s[0] ^ s[1] ^ s[2]) & 0xFF;
}

// Denon-K: {37k,432}<1,-1|1,-3>(8,-4,84:8,50:8,0:4,D:4,S:4,F:12,
// ((D*16)^S^(F*16)^(F:8:4)):8,1,-173)* [D:0..15,S:0..15,F:0..4095]
// (IRP Denon-K): the check is the xor of the three bytes after the maker's.
constexpr FieldInfo kDenonKFields[] = {{"D", 4}, {"S", 4}, {"F", 12}};
constexpr int kDenonKXor = 3;
constexpr Item kDenonKFrame[] = {mark(8 * kUnit),     space(4 * kUnit), constant(84, 8), constant(50, 8),
                                 constant(0, 4),      bits(0, 4),       bits(1, 4),      bits(2, 12),
                                 bits(kDenonKXor, 8), mark(kUnit),      gap(kGap)};

void denonKXor(Slots &s)
{
    s[kDenonKXor] = ((s[0] << 4) ^ s[1] ^ (s[2] << 4) ^ (s[2] >> 4)) & 0xFF;
}

} // namespace

constinit const Row kTeacK{
    .info = {ProtocolId::TeacK, "teac-k", "Teac-K", 37000, 0, 0, 0, 0, 1, kTeacFields},
    .coding = kCoding,
    .intro = kTeacFrame,
    .repeat = kTeacDitto,
    .leastRepeats = 0,
    .derivedSlots = 1u << kTeacSum,
    .derive = teacSum,
    .tolerance = kTolerance,
};

constinit const Row kMitsubishiK{
    .info = {ProtocolId::MitsubishiK, "mitsubishi-k", "Mitsubishi-K", 37000, 0, 0, 0, 0, 1, kMitsubishiKFields},
    .coding = kCoding,
    .repeat = kMitsubishiKFrame,
    .derivedSlots = 1u << kMitsubishiKCheck,
    .derive = mitsubishiKCheck,
    .tolerance = kTolerance,
};

constinit const Row kFujitsu{
    .info = {ProtocolId::Fujitsu, "fujitsu", "Fujitsu", 37000, 0, 0, 0, 0, 1, kFujitsuFields},
    .coding = kCoding,
    .repeat = kFujitsuFrame,
    .tolerance = kTolerance,
};

constinit const Row kFujitsu56{
    .info = {ProtocolId::Fujitsu56, "fujitsu-56", "Fujitsu-56", 37000, 0, 0, 0, 0, 1, kFujitsu56Fields},
    .coding = kCoding,
    .repeat = kFujitsu56Frame,
    .tolerance = kTolerance,
};

constinit const Row kPanasonic2{
    .info = {ProtocolId::Panasonic2, "panasonic2", "Panasonic2", 37000, 0, 0, 0, 0, 1, kDSFX},
    .coding = kCoding,
    .repeat = kPanasonic2Frame,
    .derivedSlots = 1u << kXor56,
    .derive = xor56,
    .tolerance = kTolerance,
};

constinit const Row kJvc56{
    .info = {ProtocolId::Jvc56, "jvc-56", "JVC-56", 37000, 0, 0, 0, 0, 1, kDSFX},
    .coding = kCoding,
    .repeat = kJvc56Frame,
    .derivedSlots = 1u << kXor56,
    .derive = xor56,
    .tolerance = kTolerance,
};

constinit const Row kJvc48{
    .info = {ProtocolId::Jvc48, "jvc-48", "JVC-48", 37000, 0, 0, 0, 0, 1, kJvc48Fields},
    .coding = kCoding,
    .repeat = kJvc48Frame,
    .derivedSlots = 1u << kJvc48Xor,
    .derive = jvc48Xor,
    .tolerance = kTolerance,
};

constinit const Row kDenonK{
    .info = {ProtocolId::DenonK, "denon-k", "Denon-K", 37000, 0, 0, 0, 0, 1, kDenonKFields},
    .coding = kCoding,
    .repeat = kDenonKFrame,
    .derivedSlots = 1u << kDenonKXor,
    .derive = denonKXor,
    .tolerance = kTolerance,
};

} // namespace ircodec::shape
