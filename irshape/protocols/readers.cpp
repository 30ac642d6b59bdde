#include "readers.h"

#include "rows.h"

#include <vector>

namespace ircodec {

namespace {

Reader family(const Family &f)
{
    return Reader{&f, nullptr};
}

Reader row(const shape::Row &r)
{
    return Reader{nullptr, &r};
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
    //   whole frame, which NEC's family would read as a press whose later
    //   frames its remote sends, though it sends dittos.
    // One reader a line.
    // clang-format off
    static const std::vector<Reader> all{
        row(shape::kPioneer2Part),
        row(shape::kPioneer),
        row(shape::kNec2),
        family(kNecFamily),
        family(kKaseikyoFamily),
        family(kRc6Family),
        family(kRc5Family),
        family(kSircFamily),
        family(kJvcFamily),
        family(kSharpFamily),
        family(kRcaFamily),
        family(kProtonFamily),
        family(kNec42Family),
        row(shape::kBose),
        row(shape::kDyson),
        row(shape::kBlaupunkt),
        row(shape::kRc6M),
        row(shape::kDirecTv),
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
    for (const Row *r : rows())
        if (r->info.id == id)
            return r;
    return nullptr;
}

} // namespace shape

} // namespace ircodec
