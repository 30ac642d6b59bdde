#pragma once

#include "remoteformat.h"

#include <QtGlobal>

// The virtual remote's 64 KiB memory, as the factory lays it out.
//
//   B000  information block, 48 bytes
//           0-14  identity ("HLV718-" and an eight-digit serial, ASCII)
//           32,33 firmware version 01 02      35,36 model code 10 04
//   B03C  header, 16 bytes
//           0-1   descriptor address 1000     6-7   address offset 0400
//           8     memory selector 5A (every write must name it)
//   1000  map descriptor, 40 bytes
//           0-1   key records 70              7     directory slots 80
//           8-9   custom blocks 4096
//           16-17 key table        0100 (below the offset: descriptor + 0100 = 1100)
//           24-25 known code list  1C00 (offset subtracted: 1800)
//           26-27 allocation area  2000 (1C00)
//           28-29 custom area      2400 (2000)
//           32    key code count 70, the key code list going on from here
//   1020  key code list: count, then the 70 key codes 00-07, 10-17 ... 80-85
//   1100  key table: 70 records of 22 bytes (to 1703)
//           0 flags (80 assigned, C0 learned, 00 empty)  1 00
//           2 80 when the code lies in the custom area   3-5 code id
//           6- fields A and B
//   1800  known code list: count (16 bits), entries of 6 bytes (id, 3 unused)
//   1C00  allocation area: bitmap of 512 bytes (block 0 = bit 7 of byte 0),
//         then 80 directory slots of 6 bytes (to 1FDF)
//           0-2 code id  3 first block low  4 bit 7 in use, first block high
//           5 block count
//   2000  custom code area: 4096 blocks of 8 bytes (to 9FFF)
//
// 16-bit values are stored low byte first. The handshake's reads all stay
// below FFFF and within their buffers: 6 x 80 + 512 = 992 bytes of
// allocation area, 33 known codes of at most 159.
namespace factorylayout {

constexpr int kMemorySize = 0x10000;

constexpr quint32 kInfoBlockAddress = 0xB000;
constexpr int kInfoBlockSize = 48;
constexpr int kIdentityOffset = 0;
constexpr int kIdentitySize = 15;
constexpr int kVersionOffset = 32;
constexpr quint8 kVersionMajor = 0x01;
constexpr quint8 kVersionMinor = 0x02;
constexpr int kModelOffset = 35;
constexpr quint8 kModelHigh = 0x10;
constexpr quint8 kModelLow = 0x04;

constexpr quint32 kHeaderAddress = 0xB03C;
constexpr int kHeaderSize = 16;
constexpr int kHeaderDescriptorOffset = 0;
constexpr int kHeaderAddressOffsetOffset = 6;
constexpr int kHeaderSelectorOffset = 8;
constexpr quint8 kMemorySelector = 0x5A;

constexpr quint32 kDescriptorAddress = 0x1000;
constexpr quint32 kAddressOffset = 0x0400;
constexpr int kDescriptorSize = 40;
constexpr int kDescKeyRecordCount = 0;
constexpr int kDescDirectorySlotCount = 7;
constexpr int kDescCustomBlockCount = 8;
constexpr int kDescKeyTable = 16;
constexpr int kDescKnownCodes = 24;
constexpr int kDescAllocation = 26;
constexpr int kDescCustomArea = 28;
constexpr int kDescKeyCodeList = 32;

constexpr quint32 kKeyCodeListAddress = kDescriptorAddress + kDescKeyCodeList;
constexpr int kKeyCount = 70;
constexpr quint32 kKeyTableAddress = 0x1100;
constexpr int kKeyRecordSize = remoteformat::kKeyRecordBytes;
constexpr quint32 kKnownCodesAddress = 0x1800;
constexpr int kKnownCodeEntrySize = remoteformat::kKnownCodeEntryBytes;
constexpr int kMaxKnownCodes = 159;
constexpr quint32 kAllocationAddress = 0x1C00;
constexpr int kDirectorySlotCount = 80;
constexpr int kDirectorySlotSize = remoteformat::kDirectorySlotBytes;
constexpr quint32 kCustomAreaAddress = 0x2000;
constexpr int kCustomBlockCount = 4096;
constexpr int kBlockSize = remoteformat::kBlockBytes;
constexpr int kBitmapBytes = (kCustomBlockCount + 7) / 8;

// The largest allocation area the handshake's read takes in.
constexpr int kMaxAllocationAreaBytes = 1023;

// The key record's flag byte, the custom-area mark of byte 2 and the
// directory slot's in-use bit.
using remoteformat::kCustomCodeMark;
using remoteformat::kFlagHoldsCode;
using remoteformat::kFlagLearned;
using remoteformat::kFlagNotCode;
using remoteformat::kSlotInUse;

// Key code i: high digit i / 8, low digit i % 8 (00-07, 10-17 ... 80-85).
constexpr quint8 keyCode(int index)
{
    return quint8((index / 8) << 4 | (index % 8));
}

// Addresses as the descriptor holds them: the key table relative to the
// descriptor (below the offset), the others moved up by the offset.
constexpr quint32 kStoredKeyTable = kKeyTableAddress - kDescriptorAddress;
constexpr quint32 kStoredKnownCodes = kKnownCodesAddress + kAddressOffset;
constexpr quint32 kStoredAllocation = kAllocationAddress + kAddressOffset;
constexpr quint32 kStoredCustomArea = kCustomAreaAddress + kAddressOffset;

static_assert(kStoredKeyTable < kAddressOffset);
static_assert(kKeyTableAddress + kKeyCount * kKeyRecordSize <= kKnownCodesAddress);
static_assert(kDirectorySlotCount * kDirectorySlotSize + kBitmapBytes <= kMaxAllocationAreaBytes);
static_assert(kAllocationAddress + kMaxAllocationAreaBytes < kCustomAreaAddress);
static_assert(kCustomAreaAddress + kCustomBlockCount * kBlockSize <= kInfoBlockAddress);
static_assert(kKeyCodeListAddress + 1 + kKeyCount <= kKeyTableAddress);

} // namespace factorylayout
