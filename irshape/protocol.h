#pragma once

#include "irsignal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ircodec {

// Protocols the remote renders by itself. The number is the first byte of
// the code id (the id is the number followed by 0000); every number stays
// below 22h, where stored codes begin.
enum class ProtocolId : std::uint8_t {
    Nec = 0x01,
    NecExt = 0x02,
    NecF16 = 0x03,
    Samsung32 = 0x04,
    Rc5 = 0x05,
    Rc5x = 0x06,
    Rc6 = 0x07,
    Sirc12 = 0x08,
    Sirc15 = 0x09,
    Sirc20 = 0x0A,
    Jvc = 0x0B,
    JvcNoLeader = 0x0C,
    Kaseikyo = 0x0D,
    KaseikyoXor = 0x0E,
    Panasonic = 0x0F,
    Sharp = 0x10,
    SharpSingle = 0x11,
    Denon = 0x12,
    DenonSingle = 0x13,
    Rca = 0x14,
    Rc6Mode6Bits20 = 0x15,
    Rc6Mode6Bits32 = 0x16,
    Proton = 0x17,
    Nec42 = 0x18,
    // Numbers up to 21h render from the key record alone, like the ones
    // above; further ones are kept in the custom code area as a coded form
    // (protocol number and fields, see codedform.h).
    Blaupunkt = 0x19,
    F12x = 0x1A,
    Pioneer2Part = 0x1B,
    DirecTv = 0x1C,
    Samsung36 = 0x1D,
    Grundig16 = 0x1E,
    Pioneer = 0x1F,
    Dyson = 0x20,
    GiCable = 0x21,
    // Coded forms: 22h onward.
    Nec2 = 0x22,
    Nec48 = 0x23,
    SamsungSmtG = 0x24,
    SharpDvd = 0x25,
    Bose = 0x26,
    PanasonicOld = 0x27,
    Tdc38 = 0x28,
    Epson = 0x29,
    PaceMss = 0x2A,
    FujitsuAircon = 0x2B,
    Zenith = 0x2C,
    Zaptor = 0x2D,
    Pctv = 0x2E,
    CanalSatLd = 0x2F,
    Nokia32 = 0x30,
    Nokia = 0x31,
    Xiaomi = 0x32,
    Rc6M = 0x33,
    Mce = 0x34,
    Sejin = 0x35,
    Nrc17 = 0x36,
    Emerson = 0x37,
    Akai = 0x38,
    // NEC-shaped and other pulse rows: 40h to 4Fh.
    NecX = 0x40,
    NecXF16 = 0x41,
    Mitsubishi = 0x42,
    // Bi-phase rows and their relatives: 50h onward.
    Rc6M28 = 0x50,
    Nrc16 = 0x51,
    Recs80 = 0x52,
    // Coded forms of the symbols group's protocols.
    Nokia12 = 0x60,
    // Kaseikyo's makers, then smaller protocols: 70h to 7Fh.
    TeacK = 0x70,
    MitsubishiK = 0x71,
    Fujitsu = 0x72,
    Fujitsu56 = 0x73,
    Panasonic2 = 0x74,
    Jvc56 = 0x75,
    Jvc48 = 0x76,
    DenonK = 0x77,
    NecX1 = 0x78,
    IoDataN = 0x79,
    Sim2 = 0x7A,
    Sony8 = 0x7B,
    F32 = 0x7C,
    Lutron = 0x7D,
};

// The first protocol number the remote cannot render from a key record.
constexpr std::uint8_t kFirstCodedProtocol = 0x22;

// The most fields a protocol has.
constexpr int kMaxFields = 10;

// A recognised code: the protocol and its fields. The protocols the remote
// has always known keep two, A and B, into which they pack their fields (told
// by fieldText); the others have one value per field of their definition
// (ProtocolInfo::fields): the first in `a`, the second in `b`, the rest in
// `more`.
struct Code
{
    ProtocolId protocol;
    std::uint32_t a = 0;
    std::uint32_t b = 0;
    std::array<std::uint32_t, kMaxFields - 2> more{};

    friend bool operator==(const Code &, const Code &) = default;
};

// Field i of a code (0: a, 1: b, then `more`).
constexpr std::uint32_t fieldValue(const Code &code, int i)
{
    return i == 0 ? code.a : i == 1 ? code.b : code.more[std::size_t(i - 2)];
}
constexpr void setFieldValue(Code &code, int i, std::uint32_t v)
{
    (i == 0 ? code.a : i == 1 ? code.b : code.more[std::size_t(i - 2)]) = v;
}

// A field of a protocol's definition: its name as decoders of real captures
// print it ("D", "F", "OBC") and its width in bits.
struct FieldInfo
{
    const char *name;
    int bits;
};

struct ProtocolInfo
{
    ProtocolId id;
    const char *key;   // short name on command lines: "nec", "rc5", "sirc12"
    const char *label; // the name decoders of real captures use: "NEC", "SIRC"
    int carrierHz;
    int aBytes; // width of field A in the key record
    int bBytes;
    std::uint32_t aMax; // largest value of each field
    std::uint32_t bMax;
    // A toggle of the frame advances on every new press (and stays while a
    // key is held), so that a receiver tells two presses from one held key:
    // how many values it takes in turn (1: no toggle, 2: a flipped bit, 3 for
    // a count 0, 1, 2).
    int pressStates = 1;
    // The fields of a protocol named field by field; empty for one whose
    // two fields are A and B as the key record holds them.
    std::span<const FieldInfo> fields = {};

    bool toggles() const { return pressStates > 1; }
    // Kept in the custom code area rather than in the key record.
    bool coded() const { return std::uint8_t(id) >= kFirstCodedProtocol; }
    // How many fields the notation of a code gives.
    int fieldCount() const { return fields.empty() ? 2 : int(fields.size()); }
};

// Every protocol, in the order decoders are tried.
std::span<const ProtocolInfo> protocols();
const ProtocolInfo *protocolInfo(ProtocolId id);
const ProtocolInfo *protocolInfo(std::uint8_t number);
const ProtocolInfo *protocolByKey(std::string_view key);

// The code a signal carries in one of the known protocols. Every frame of
// the signal must belong to the code (repeats and second halves included),
// timed as the protocol's receivers check it; short receiver spikes are
// read through, and a last frame cut short is left out.
std::optional<Code> decodeProtocol(DurationSpan d);

// The code the remote may keep for a signal instead of the signal itself:
// decodeProtocol's, without reading through spikes, and only when the
// code's own signal gives back every duration of the source (codeReplays).
std::optional<Code> recogniseProtocol(DurationSpan d);

// The signal of a key press held for `holdMs` (0: the shortest press the
// protocol knows), nominal timing. `press` counts the presses of the key:
// a protocol's toggle takes its value from it (press modulo pressStates).
Signal renderProtocol(const Code &code, int holdMs = 0, unsigned press = 0);

// How many frames a press of the protocol sends on release, after the
// frames sent while the key is held (0 for most protocols).
int releaseFrames(ProtocolId id);

// Whether every field of a code lies within its protocol's range.
bool fieldsInRange(const Code &code);

// The fields as decoders of real captures name them: "D=4 F=8",
// "M=2 N=32 D=128 S=0 F=25", "bytes=00 0B BB 4A" (NEC-f16).
std::string fieldText(const Code &code);

} // namespace ircodec
