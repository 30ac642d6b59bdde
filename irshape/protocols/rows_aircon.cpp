// Air conditioners' long frames, read as fixed-length codes.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// Fujitsu_Aircon: {38.4k,413}<1,-1|1,-3>(8,-4,A0:8,A1:8,A2:8,A3:8,A4:8,A5:8,
// A6:8,A7:8,wOn:4,A:4,B:4,C:4,D:4,E:4,tOff:11,fOff:1,tOn:11,fOn:1,A14:8,
// A15:8,1,-104.3m)* {A0=20,A1=99,A2=0,A3=16,A4=16,A5=254,A6=9,A7=48,
// A14=32,A15=256-(16*A+wOn+(16*C+B)+(16*E+D)+tOff:8+(tOff:3:8+fOff*8+
// 16*tOn:4)+(tOn:7:4+128*fOn)+80)%256} [A:0..15,B:0..15,C:0..15,D:0..15,
// E:0..15,fOff:0..1,fOn:0..1,tOff:0..1024,tOn:0..1024,wOn:0..1]
// (IRP Fujitsu_Aircon). Fields as wide as the frame sends them.
constexpr int kFujitsuUnit = 413;
// Each width is the field's width in the frame below, so tOff and tOn take 11 bits even though the
// IRP's ranges stop at 1024, and wOn takes 4 bits for a range of 0..1.
constexpr FieldInfo kFujitsuFields[] = {{"A", 4},    {"B", 4},   {"C", 4},     {"D", 4},    {"E", 4},
                                        {"fOff", 1}, {"fOn", 1}, {"tOff", 11}, {"tOn", 11}, {"wOn", 4}};
// The enumerators follow kFujitsuFields' order, and Check comes one past them as a slot that no
// field names.
enum FujitsuSlot { A, B, C, D, E, FOff, FOn, TOff, TOn, WOn, Check };
// The eight leading constants are the IRP's A0 to A7 and 32 is A14; the Check slot carries A15.
// wOn is sent before A, although A comes first among the fields.
constexpr Item kFujitsuFrame[] = {mark(8 * kFujitsuUnit),
                                  space(4 * kFujitsuUnit),
                                  constant(20, 8),
                                  constant(99, 8),
                                  constant(0, 8),
                                  constant(16, 8),
                                  constant(16, 8),
                                  constant(254, 8),
                                  constant(9, 8),
                                  constant(48, 8),
                                  bits(WOn, 4),
                                  bits(A, 4),
                                  bits(B, 4),
                                  bits(C, 4),
                                  bits(D, 4),
                                  bits(E, 4),
                                  bits(TOff, 11),
                                  bits(FOff, 1),
                                  bits(TOn, 11),
                                  bits(FOn, 1),
                                  constant(32, 8),
                                  bits(Check, 8),
                                  mark(kFujitsuUnit),
                                  gap(104300)};

void fujitsuCheck(Slots &s)
{
    // Adds the field bytes: tOff's low 8 bits, then its bits 8 to 10 joined with fOff and tOn's
    // low 4 bits, then tOn's bits 4 to 10 joined with fOn.
    const std::uint64_t sum = 16 * s[A] + s[WOn] + (16 * s[C] + s[B]) + (16 * s[E] + s[D]) + (s[TOff] & 0xFF)
        + ((s[TOff] >> 8 & 7) + s[FOff] * 8 + 16 * (s[TOn] & 15)) + ((s[TOn] >> 4 & 127) + 128 * s[FOn]) + 80;
    // The mask turns a sum that is a multiple of 256 into 0 instead of 256; with every slot zero,
    // the sum is 80 and the check is 176.
    s[Check] = (256 - sum % 256) & 0xFF;
}

} // namespace

// derivedSlots marks Check as filled in by fujitsuCheck rather than taken from the code.
constinit const Row kFujitsuAircon{
    .info = {ProtocolId::FujitsuAircon, "fujitsu-aircon", "Fujitsu_Aircon", 38400, 0, 0, 0, 0, 1, kFujitsuFields},
    .coding = pulseDistance(kFujitsuUnit, kFujitsuUnit, 3 * kFujitsuUnit),
    .repeat = kFujitsuFrame,
    .derivedSlots = 1u << Check,
    .derive = fujitsuCheck,
    .tolerance = unitTolerance(kFujitsuUnit),
};

} // namespace ircodec::shape
