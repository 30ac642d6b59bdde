#pragma once

#include "irsignal.h"

#include <cstdint>
#include <optional>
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
};

// A recognised code: the protocol and its two fields. How the protocol's
// fields map onto A and B is told by fieldText.
struct Code
{
    ProtocolId protocol;
    std::uint32_t a = 0;
    std::uint32_t b = 0;

    friend bool operator==(const Code &, const Code &) = default;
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
    // A bit of the frame flips on every new press (and stays while a key is
    // held), so that a receiver tells two presses from one held key.
    bool toggles = false;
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
// protocol knows), nominal timing, with `toggle` as the press's toggle bit
// where the protocol has one.
Signal renderProtocol(const Code &code, int holdMs = 0, bool toggle = false);

// The fields as decoders of real captures name them: "D=4 F=8",
// "M=2 N=32 D=128 S=0 F=25", "bytes=00 0B BB 4A" (NEC-f16).
std::string fieldText(const Code &code);

} // namespace ircodec
