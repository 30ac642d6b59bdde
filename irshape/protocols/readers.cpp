#include "readers.h"

#include "rows.h"

#include <array>
#include <vector>

namespace ircodec {

namespace {

Reader family(const Family &f)
{
    return Reader{&f, nullptr};
}

Reader row(const shape::Row &r)
{
    return Reader{nullptr, &r, shape::plan(r)};
}

} // namespace

std::span<const Reader> readers()
{
    // Precedence, strictest fit first:
    // - Pioneer before NEC: the same frame, told apart only by the carrier
    //   (40 kHz against 38) and the maker's device numbers A0h to AFh,
    //   which only Pioneer's row takes; two-part Pioneer codes before
    //   single ones, whose row takes only one frame repeated.
    // - NEC2 before NEC's family: NEC2 takes only captures that repeat the
    //   whole frame and send no ditto, which NEC's family would read as a
    //   press whose later frames its remote sends, though it sends dittos.
    // - NECx after NEC's family, whose Samsung32 reads its frames where the
    //   address repeats (S = D) and keeps them in a key record; NECx-f16
    //   after NECx, as it takes any fourth byte, the command's complement
    //   too.
    // - SharpDVD after Kaseikyo's family, which reads its frames as the
    //   maker code 5AAAh and keeps them in a key record.
    // - Akai and Mitsubishi last: without a leader, their frames begin
    //   with a bit.
    // - SIRC's family before MCE and the bi-phase families, none of which
    //   reads a SIRC frame: a SIRC capture is read before two grid
    //   searches that cannot take it.
    // - MCE before RC6's family: its frame is RC6 mode 6 with 32 bits of
    //   vendor 80h, which the family would keep as a code that never
    //   toggles, though the remote flips a bit of the data on each press.
    // - Teac-K, Mitsubishi-K and Fujitsu before Kaseikyo's family: a frame
    //   of their maker's code is read by the maker's layout and check, where
    //   the family's generic nibble check may hold by chance. JVC-48 and
    //   Denon-K after it: their xor byte is the family's own check, which
    //   keeps them in a key record.
    // - NECx1 after NECx: its first frame is NECx's (or Samsung32's) and
    //   only the short repeat frame tells it.
    // One reader a line.
    // clang-format off
    static const std::vector<Reader> all{
        row(shape::kPioneer2Part),
        row(shape::kPioneer),
        row(shape::kNec2),
        family(kNecFamily),
        row(shape::kNecx),
        row(shape::kNecxF16),
        row(shape::kNec48),
        row(shape::kTeacK),
        row(shape::kMitsubishiK),
        row(shape::kFujitsu),
        family(kKaseikyoFamily),
        row(shape::kSharpDvd),
        family(kSircFamily),
        row(shape::kMce),
        family(kRc6Family),
        family(kRc5Family),
        family(kJvcFamily),
        family(kSharpFamily),
        family(kRcaFamily),
        family(kProtonFamily),
        family(kNec42Family),
        row(shape::kBose),
        row(shape::kDyson),
        row(shape::kSamsung36),
        row(shape::kGiCable),
        row(shape::kSamsungSmtG),
        row(shape::kPanasonicOld),
        row(shape::kEmerson),
        row(shape::kPaceMss),
        row(shape::kBlaupunkt),
        row(shape::kRc6M),
        // Bi-phase rows and RECS80: none reads what an earlier reader reads.
        row(shape::kRc6M28),
        row(shape::kTdc38),
        row(shape::kZaptor),
        row(shape::kCanalSatLd),
        row(shape::kNrc17),
        row(shape::kNrc16),
        row(shape::kRecs80),
        row(shape::kDirecTv),
        row(shape::kAkai),
        row(shape::kMitsubishi),
        row(shape::kF12x),
        row(shape::kGrundig16),
        row(shape::kNokia),
        row(shape::kNokia12),
        row(shape::kNokia32),
        row(shape::kXiaomi),
        row(shape::kSejin),
        row(shape::kEpson),
        row(shape::kPctv),
        row(shape::kZenith),
        row(shape::kFujitsuAircon),
        // Read last: no reader before takes their frames, and signals the
        // others take never come to them.
        row(shape::kNecx1),
        row(shape::kJvc48),
        row(shape::kDenonK),
        row(shape::kFujitsu56),
        row(shape::kPanasonic2),
        row(shape::kJvc56),
        row(shape::kIoDataN),
        row(shape::kSim2),
        row(shape::kSony8),
        row(shape::kF32),
        row(shape::kLutron),
    };
    // clang-format on
    return all;
}

namespace shape {

std::span<const Row *const> rows()
{
    static const std::vector<const Row *> all = [] {
        std::vector<const Row *> v;
        for (const Reader &r : readers())
            if (r.row)
                v.push_back(r.row);
        return v;
    }();
    return all;
}

const Row *rowOf(ProtocolId id)
{
    static const std::array<const Row *, 256> byNumber = [] {
        std::array<const Row *, 256> a{};
        for (const Row *r : rows())
            a[std::uint8_t(r->info.id)] = r;
        return a;
    }();
    return byNumber[std::uint8_t(id)];
}

} // namespace shape

} // namespace ircodec
