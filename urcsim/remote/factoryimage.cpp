/*
 * Builds a 64 KiB memory image as it leaves the factory. Starting from zeroes, it fills the
 * information block, the header, the map descriptor, the key code list, the records of the factory
 * keys and the known code list, all at factorylayout's fixed addresses. putWord stores 16-bit
 * values low byte first and putId stores three-byte code ids high byte first.
 */
#include "factoryimage.h"

#include "factorylayout.h"

using namespace factorylayout;

namespace factoryimage {

namespace {

// Codes the remote renders by itself: one per protocol number, PP0000.
constexpr int kFirstKnownProtocol = 0x01;
// 21h - 01h + 1 = 33 known codes, ids 010000 through 210000.
constexpr int kLastKnownProtocol = 0x21;

struct FactoryKey
{
    int index;
    quint32 codeId;
    QByteArray fields; // field A, then field B
};

// Keys assigned at the factory: a TV's power, numbers and volume. Codes
// are protocol numbers of the conversion library (01 NEC, 08 SIRC12) with
// their fields.
const FactoryKey kFactoryKeys[] = {
    {0, 0x010000, QByteArray::fromHex("0408")},  {1, 0x010000, QByteArray::fromHex("0411")},
    {2, 0x010000, QByteArray::fromHex("0404")},  {3, 0x010000, QByteArray::fromHex("0405")},
    {16, 0x080000, QByteArray::fromHex("0115")}, {17, 0x080000, QByteArray::fromHex("0112")},
};

// Only the low 16 bits are kept, low byte first: the stored allocation address 1C00 + 0400 = 2000
// is written as 00 20.
void putWord(QByteArray &image, quint32 address, quint32 value)
{
    image[address] = char(value & 0xFF);
    image[address + 1] = char(value >> 8 & 0xFF);
}

// A code id is three bytes, high byte first: 080000 is written as 08 00 00.
void putId(QByteArray &image, quint32 address, quint32 id)
{
    image[address] = char(id >> 16 & 0xFF);
    image[address + 1] = char(id >> 8 & 0xFF);
    image[address + 2] = char(id & 0xFF);
}

} // namespace

QByteArray primaryIdentity()
{
    return QByteArrayLiteral("HLV718-00071801");
}

QByteArray otherIdentity()
{
    return QByteArrayLiteral("HLV718-00093377");
}

QByteArray build(const QByteArray &identity)
{
    QByteArray image(kMemorySize, '\0');

    // leftJustified with truncation pads a short identity with zero bytes and cuts a long one at
    // 15, so the replacement is exactly 15 bytes and the image keeps its size.
    image.replace(kInfoBlockAddress + kIdentityOffset, kIdentitySize,
                  identity.leftJustified(kIdentitySize, '\0', true));
    image[kInfoBlockAddress + kVersionOffset] = char(kVersionMajor);
    image[kInfoBlockAddress + kVersionOffset + 1] = char(kVersionMinor);
    image[kInfoBlockAddress + kModelOffset] = char(kModelHigh);
    image[kInfoBlockAddress + kModelOffset + 1] = char(kModelLow);

    putWord(image, kHeaderAddress + kHeaderDescriptorOffset, kDescriptorAddress);
    putWord(image, kHeaderAddress + kHeaderAddressOffsetOffset, kAddressOffset);
    image[kHeaderAddress + kHeaderSelectorOffset] = char(kMemorySelector);

    const quint32 d = kDescriptorAddress;
    putWord(image, d + kDescKeyRecordCount, kKeyCount);
    image[d + kDescDirectorySlotCount] = char(kDirectorySlotCount);
    putWord(image, d + kDescCustomBlockCount, kCustomBlockCount);
    putWord(image, d + kDescKeyTable, kStoredKeyTable);
    putWord(image, d + kDescKnownCodes, kStoredKnownCodes);
    putWord(image, d + kDescAllocation, kStoredAllocation);
    putWord(image, d + kDescCustomArea, kStoredCustomArea);

    image[kKeyCodeListAddress] = char(kKeyCount);
    for (int i = 0; i < kKeyCount; ++i)
        image[kKeyCodeListAddress + 1 + i] = char(keyCode(i));

    for (const FactoryKey &key : kFactoryKeys) {
        const quint32 at = kKeyTableAddress + quint32(kKeyRecordSize * key.index);
        // Only byte 0 (the flag), bytes 3-5 (the id) and the fields from byte 6 are set; byte 2
        // stays 00, so no factory key points into the custom area.
        image[at] = char(kFlagHoldsCode);
        putId(image, at + 3, key.codeId);
        image.replace(at + 6, key.fields.size(), key.fields);
    }

    const int known = kLastKnownProtocol - kFirstKnownProtocol + 1;
    putWord(image, kKnownCodesAddress, known);
    for (int i = 0; i < known; ++i)
        putId(image, kKnownCodesAddress + 2 + quint32(kKnownCodeEntrySize * i), quint32(kFirstKnownProtocol + i) << 16);
    return image;
}

} // namespace factoryimage
