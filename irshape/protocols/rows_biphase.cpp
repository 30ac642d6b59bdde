// Bi-phase protocols: each bit two equal halves, one with the carrier.
#include "rows.h"

#include "coding.h"

namespace ircodec::shape {

namespace {

// Blaupunkt: {30.3k,512}<-1,1|1,-1>(1,-5,1023:10,-44,(1,-5,1:1,F:6,D:3,
// -236)+,1,-5,1023:10,-44): a start frame, the code frame while held, the
// start frame again on release (IRP Blaupunkt).
constexpr int kBlaupunktUnit = 512;
constexpr FieldInfo kBlaupunktFields[] = {{"F", 6}, {"D", 3}};
constexpr Item kBlaupunktStart[] = {mark(kBlaupunktUnit), space(5 * kBlaupunktUnit), constant(1023, 10),
                                    gap(44 * kBlaupunktUnit)};
constexpr Item kBlaupunktCode[] = {mark(kBlaupunktUnit), space(5 * kBlaupunktUnit), constant(1, 1),
                                   bits(0, 6),           bits(1, 3),                gap(236 * kBlaupunktUnit)};

// RC6 in any mode with 32 bits: {36k,444,msb}<-1,1|1,-1>((6,-2,1:1,M:3,
// <-2,2|2,-2>(T:1),OEM1:8,OEM2:8,D:8,F:8,^107m)*,T=1-T) (IRP RC6-M-32).
constexpr int kRc6Unit = 444;
constexpr FieldInfo kRc6MFields[] = {{"OEM1", 8}, {"OEM2", 8}, {"D", 8}, {"F", 8}, {"M", 3}};
constexpr int kRc6MToggle = 5;
constexpr Item kRc6MFrame[] = {mark(6 * kRc6Unit), space(2 * kRc6Unit), constant(1, 1),   bits(4, 3),
                               wideBits(kRc6MToggle, 1), bits(0, 8),    bits(1, 8),       bits(2, 8),
                               bits(3, 8),         extent(107000)};

} // namespace

constinit const Row kBlaupunkt{
    .info = {ProtocolId::Blaupunkt, "blaupunkt", "Blaupunkt", 30300, 0, 0, 0, 0, 1, kBlaupunktFields},
    .coding = biphase(kBlaupunktUnit, true),
    .intro = kBlaupunktStart,
    .repeat = kBlaupunktCode,
    .ending = kBlaupunktStart,
    .tolerance = unitTolerance(kBlaupunktUnit),
};

constinit const Row kRc6M{
    .info = {ProtocolId::Rc6M, "rc6-m", "RC6-M-32", 36000, 0, 0, 0, 0, 2, kRc6MFields},
    .coding = biphase(kRc6Unit, true),
    .wideCoding = biphase(2 * kRc6Unit, true),
    .msbFirst = true,
    .repeat = kRc6MFrame,
    .toggleSlot = kRc6MToggle,
    .tolerance = unitTolerance(kRc6Unit),
};

} // namespace ircodec::shape
