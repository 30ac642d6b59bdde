#pragma once

#include <cstdint>

// The records of the remote's memory, as every part of the program reads and
// writes them: the key record, the block of the custom code area, the
// directory slot and the known code entry, with the bits their bytes carry.
// Plain C++, so that the conversion library, which carries no Qt, shares it.
//
// Key record, 22 bytes:
//   0     flags: kFlagHoldsCode, kFlagLearned, kFlagNotCode (80 assigned,
//         C0 learned; a record holds a code when 80 is set and 20 clear)
//   1     00
//   2     kCustomCodeMark when the code lies in the custom code area
//   3-5   code id
//   6-21  fields A and B (the id tells their widths)
// Directory slot, 6 bytes:
//   0-2   code id
//   3     first block, low 8 bits
//   4     kSlotInUse; bits 0-6: first block, high 7 bits
//   5     number of blocks
// Known code entry, 6 bytes: code id, then 3 unused bytes.
namespace remoteformat {

// The custom code area is used and read in blocks of this many bytes.
constexpr int kBlockBytes = 8;

constexpr int kKeyRecordBytes = 22;
constexpr int kFlagsByte = 0;
constexpr int kCustomMarkByte = 2;
// Flags, 00 and the custom-code mark come before the code id.
constexpr int kRecordHeaderBytes = 3;
constexpr int kCodeIdByte = kRecordHeaderBytes;
constexpr int kCodeIdBytes = 3;

constexpr std::uint8_t kFlagHoldsCode = 0x80;
constexpr std::uint8_t kFlagLearned = 0x40;
constexpr std::uint8_t kFlagNotCode = 0x20;
constexpr std::uint8_t kCustomCodeMark = 0x80;

// Whether a key record's flags say it holds a code (assigned or learned).
constexpr bool holdsCode(unsigned flags)
{
    return (flags & (kFlagHoldsCode | kFlagNotCode)) == kFlagHoldsCode;
}

constexpr int kDirectorySlotBytes = 6;
constexpr int kSlotFirstBlockLowByte = 3;
constexpr int kSlotFirstBlockHighByte = 4;
constexpr int kSlotBlockCountByte = 5;
constexpr std::uint8_t kSlotInUse = 0x80;

constexpr int kKnownCodeEntryBytes = 6;

} // namespace remoteformat
