/*
 * Holds the protocol table and the entry points that decode, recognise and render codes. The
 * kProtocols rows and the shape rows are merged once into a list sorted by id, and protocolInfo
 * finds entries in that list through a 256-entry table built on first use. Decoding tries each
 * reader in order, then a copy without glitches, then the signal without a cut last frame.
 * Recognition accepts only a code that codeReplays confirms against the capture. Rendering uses a
 * shape row when the id has one, and the protocol's family otherwise.
 */
#include "protocol.h"

#include "protocols/families.h"
#include "protocols/readers.h"
#include "replay.h"
#include "timing.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

namespace ircodec {

namespace {

// Each row gives the id, key, label, carrier in Hz, the widths of A and B in bytes, and the masks
// of A and B.
constexpr std::array kProtocols{
    ProtocolInfo{ProtocolId::Nec, "nec", "NEC", 38000, 1, 1, 0xFF, 0xFF},
    ProtocolInfo{ProtocolId::NecExt, "necext", "NECext", 38000, 2, 1, 0xFFFF, 0xFF},
    ProtocolInfo{ProtocolId::NecF16, "nec-f16", "NEC-f16", 38000, 2, 2, 0xFFFF, 0xFFFF},
    ProtocolInfo{ProtocolId::Samsung32, "samsung32", "Samsung32", 38000, 1, 1, 0xFF, 0xFF},
    ProtocolInfo{ProtocolId::Rc5, "rc5", "RC5", 36000, 1, 1, 0x1F, 0x7F, 2},
    ProtocolInfo{ProtocolId::Rc5x, "rc5x", "RC5X", 36000, 1, 2, 0x1F, 0x7F3F, 2},
    ProtocolInfo{ProtocolId::Rc6, "rc6", "RC6", 36000, 1, 1, 0xFF, 0xFF, 2},
    ProtocolInfo{ProtocolId::Sirc12, "sirc12", "SIRC", 40000, 1, 1, 0x1F, 0x7F},
    ProtocolInfo{ProtocolId::Sirc15, "sirc15", "SIRC15", 40000, 1, 1, 0xFF, 0x7F},
    ProtocolInfo{ProtocolId::Sirc20, "sirc20", "SIRC20", 40000, 2, 1, 0xFF1F, 0x7F},
    ProtocolInfo{ProtocolId::Jvc, "jvc", "JVC", 38000, 1, 1, 0xFF, 0xFF},
    ProtocolInfo{ProtocolId::JvcNoLeader, "jvc-noleader", "JVC", 38000, 1, 1, 0xFF, 0xFF},
    ProtocolInfo{ProtocolId::Kaseikyo, "kaseikyo", "Kaseikyo", 37000, 4, 2, 0xFF0FFFFF, 0x0FFF},
    ProtocolInfo{ProtocolId::KaseikyoXor, "kaseikyo-xor", "Kaseikyo", 37000, 4, 1, 0xFFFFFFFF, 0xFF},
    ProtocolInfo{ProtocolId::Panasonic, "panasonic", "Panasonic", 37000, 2, 1, 0xFFFF, 0xFF},
    ProtocolInfo{ProtocolId::Sharp, "sharp", "Sharp", 38000, 1, 1, 0x1F, 0xFF},
    ProtocolInfo{ProtocolId::SharpSingle, "sharp-single", "Sharp{1}", 38000, 1, 1, 0x1F, 0xFF},
    ProtocolInfo{ProtocolId::Denon, "denon", "Denon", 38000, 1, 1, 0x1F, 0xFF},
    ProtocolInfo{ProtocolId::DenonSingle, "denon-single", "Denon{1}", 38000, 1, 1, 0x1F, 0xFF},
    ProtocolInfo{ProtocolId::Rca, "rca", "RCA", 58000, 1, 1, 0xF, 0xFF},
    ProtocolInfo{ProtocolId::Rc6Mode6Bits20, "rc6-6-20", "RC6-6-20", 36000, 2, 1, 0xFFF, 0xFF},
    ProtocolInfo{ProtocolId::Rc6Mode6Bits32, "rc6-6-32", "RC6-6-32", 36000, 2, 2, 0xFFFF, 0xFFFF},
    ProtocolInfo{ProtocolId::Proton, "proton", "Proton", 38000, 1, 1, 0xFF, 0xFF},
    ProtocolInfo{ProtocolId::Nec42, "nec42", "NEC42", 38000, 2, 1, 0x1FFF, 0xFF},
};

std::optional<Code> firstDecode(DurationSpan d)
{
    // The order of readers() decides which protocol wins when more than one decodes the same
    // durations.
    for (const Reader &reader : readers())
        if (auto code = reader.decode(d))
            return code;
    return std::nullopt;
}

// Every protocol: the families' ones, then the rows'.
const std::vector<ProtocolInfo> &allProtocols()
{
    // Built once on first call; the sort by id orders the list whatever order the two sources
    // give.
    static const std::vector<ProtocolInfo> all = [] {
        std::vector<ProtocolInfo> v(kProtocols.begin(), kProtocols.end());
        for (const shape::Row *row : shape::rows())
            v.push_back(row->info);
        std::sort(v.begin(), v.end(), [](const ProtocolInfo &x, const ProtocolInfo &y) { return x.id < y.id; });
        return v;
    }();
    return all;
}

// A signal cut short may end in a frame shorter than its first one: the
// signal without that last frame. Nothing when it does not end so.
std::optional<DurationSpan> withoutCutFrame(DurationSpan d)
{
    constexpr int kFrameGapUs = 10000;
    std::size_t firstGap = 0, lastGap = 0;
    // Odd indexes are spaces; a space of 10 ms or more counts as a gap between frames.
    for (std::size_t i = 1; i < d.size(); i += 2) {
        if (d[i] >= kFrameGapUs) {
            if (firstGap == 0)
                firstGap = i;
            lastGap = i;
        }
    }
    // With gaps at 67 and 135 in 140 durations, the tail after the last gap has 4 durations, fewer
    // than the 67 before the first gap, so the first 135 are kept. With no gap, or a last frame at
    // least as long as the first, nothing is returned.
    if (lastGap == 0 || d.size() - lastGap - 1 >= firstGap)
        return std::nullopt;
    return d.first(lastGap);
}

std::string format(const char *pattern, auto... values)
{
    char buffer[96];
    // snprintf cuts text longer than 95 characters, so the buffer always ends in a terminator.
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

} // namespace

const Family *familyOf(ProtocolId id)
{
    for (const Family *family : kFamilies)
        if (std::find(family->ids.begin(), family->ids.end(), id) != family->ids.end())
            return family;
    return nullptr;
}

std::span<const ProtocolInfo> protocols()
{
    return allProtocols();
}

const ProtocolInfo *protocolInfo(ProtocolId id)
{
    return protocolInfo(std::uint8_t(id));
}

const ProtocolInfo *protocolInfo(std::uint8_t number)
{
    // Asked for every code rendered or checked: one look-up by number.
    static const std::array<const ProtocolInfo *, 256> byNumber = [] {
        // Numbers with no protocol stay null, so any uint8_t is a valid index.
        std::array<const ProtocolInfo *, 256> a{};
        for (const ProtocolInfo &p : allProtocols())
            a[std::uint8_t(p.id)] = &p;
        return a;
    }();
    return byNumber[number];
}

const ProtocolInfo *protocolByKey(std::string_view key)
{
    for (const ProtocolInfo &p : allProtocols())
        if (key == p.key)
            return &p;
    return nullptr;
}

std::optional<Code> decodeProtocol(DurationSpan d)
{
    if (d.empty())
        return std::nullopt;
    if (auto code = firstDecode(d))
        return code;
    // A receiver spike splitting a space: read the signal without it.
    const Durations clean = withoutGlitches(d);
    // The readers run again only when withoutGlitches changed the signal's length.
    if (clean.size() != d.size()) {
        if (auto code = firstDecode(clean))
            return code;
    }
    // The last resort: read the signal without a short final frame.
    if (const auto whole = withoutCutFrame(d))
        return firstDecode(*whole);
    return std::nullopt;
}

std::optional<Code> recogniseProtocol(DurationSpan d)
{
    if (d.empty())
        return std::nullopt;
    const auto whole = withoutCutFrame(d);
    // The first reader whose code gives back the capture: a receiver reads
    // more than the code's own signal gives back, and a signal timed off a
    // protocol's nominal figures may be another protocol's, or is kept as it
    // came.
    for (const Reader &reader : readers()) {
        // Each reader tries the full capture first and then the trimmed one. A code that fails
        // codeReplays lets the next reader try.
        auto code = reader.decode(d);
        if (!code && whole)
            code = reader.decode(*whole);
        if (code && codeReplays(d, *code))
            return code;
    }
    return std::nullopt;
}

Signal renderProtocol(const Code &code, int holdMs, unsigned press)
{
    const ProtocolInfo *info = protocolInfo(code.protocol);
    if (!info)
        return {};
    // Shape rows come first. Families get the toggle from press parity, so press 3 gives true.
    if (const shape::Row *row = shape::rowOf(code.protocol))
        return Signal{info->carrierHz, shape::render(*row, code, holdMs, press)};
    const Family *family = familyOf(code.protocol);
    if (!family)
        return {};
    return Signal{info->carrierHz, family->render(code, holdMs, press % 2 != 0)};
}

int releaseFrames(ProtocolId id)
{
    const shape::Row *row = shape::rowOf(id);
    // Protocols without a shape row report no release frames.
    return row ? shape::frameCount(row->ending) : 0;
}

bool fieldsInRange(const Code &code)
{
    const ProtocolInfo *info = protocolInfo(code.protocol);
    if (!info)
        return false;
    // Protocols without named fields check A and B against their masks: A 0x20 against a mask of
    // 0x1F fails.
    if (info->fields.empty())
        return !(code.a & ~info->aMax) && !(code.b & ~info->bMax);
    // All kMaxFields slots are checked, and slots past the protocol's fields count as 0 bits, so
    // they must be zero. A 32-bit field is skipped, because shifting by 32 is undefined.
    for (int i = 0; i < kMaxFields; ++i) {
        const int bits = i < int(info->fields.size()) ? info->fields[std::size_t(i)].bits : 0;
        if (bits < 32 && (fieldValue(code, i) >> bits) != 0)
            return false;
    }
    return true;
}

std::string fieldText(const Code &code)
{
    // Named fields become "name=value" in table order, separated by spaces.
    if (const ProtocolInfo *info = protocolInfo(code.protocol); info && !info->fields.empty()) {
        std::string text;
        for (std::size_t i = 0; i < info->fields.size(); ++i) {
            if (i)
                text += ' ';
            text += info->fields[i].name;
            text += '=';
            text += std::to_string(fieldValue(code, int(i)));
        }
        return text;
    }
    const std::uint32_t a = code.a, b = code.b;
    switch (code.protocol) {
    case ProtocolId::NecExt:
        // A holds the device in its low byte and the subdevice above it: A 0x6F98 gives D=152
        // S=111.
        return format("D=%u S=%u F=%u", a & 0xFF, a >> 8, b);
    case ProtocolId::NecF16:
        return format("bytes=%02X %02X %02X %02X", a & 0xFF, a >> 8, b & 0xFF, b >> 8);
    case ProtocolId::Rc5x:
        return format("D=%u S=%u F=%u", a, b >> 8, b & 0xFF);
    case ProtocolId::Sirc20:
        return format("D=%u S=%u F=%u", a & 0xFF, a >> 8, b);
    case ProtocolId::Kaseikyo:
        // A holds M, N, D and S from its low byte up; B holds F in its low byte and E above it.
        return format("M=%u N=%u D=%u S=%u F=%u E=%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF, a >> 24, b & 0xFF,
                      b >> 8);
    case ProtocolId::KaseikyoXor:
        return format("M=%u N=%u D=%u S=%u F=%u", a & 0xFF, (a >> 8) & 0xFF, (a >> 16) & 0xFF, a >> 24, b);
    case ProtocolId::Panasonic:
        // M and N are fixed for Panasonic; A packs D low and S high.
        return format("M=2 N=32 D=%u S=%u F=%u", a & 0xFF, a >> 8, b);
    case ProtocolId::Rc6Mode6Bits20:
        // The low nibble of A is S and the bits above it are D.
        return format("D=%u S=%u F=%u", a >> 4, a & 0xF, b);
    case ProtocolId::Rc6Mode6Bits32:
        return format("D=%u F=%u", a, b);
    case ProtocolId::Nec42:
        return format("D=%u S=%u F=%u", a & 0xFF, a >> 8, b);
    default:
        return format("D=%u F=%u", a, b);
    }
}

} // namespace ircodec
