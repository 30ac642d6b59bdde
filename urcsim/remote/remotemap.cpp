/*
 * Reads a memory image's information block, header and map descriptor into a RemoteMap and checks
 * that every table they name lies inside the 64 KiB. The descriptor is found at the address the
 * header gives, and its stored table addresses are translated through the header's offset. The
 * checks run in order, each relying on the reads the ones before it made safe. At the first
 * failure the reason goes to error and nothing is returned.
 */
#include "remotemap.h"

#include "factorylayout.h"
#include "urcsimtexts.h"

using namespace factorylayout;

quint32 RemoteMap::keyRecordAddress(int index) const
{
    return keyTableAddress + quint32(kKeyRecordSize * index);
}

quint32 RemoteMap::directorySlotAddress(int slot) const
{
    // Directory slots follow the allocation bitmap: 4096 blocks give 512 bitmap bytes, so slot 2
    // lies at 1C00 + 512 + 2 * 6 = 1E0C.
    return allocationAddress + quint32(bitmapBytes() + kDirectorySlotSize * slot);
}

quint32 translateAddress(quint32 stored, quint32 addressOffset, quint32 descriptorAddress)
{
    // A value at or above the offset is moved down by it (2000 with offset 0400 gives 1C00); a
    // smaller one is taken relative to the descriptor (0100 with descriptor 1000 gives 1100).
    return stored >= addressOffset ? stored - addressOffset : stored + descriptorAddress;
}

quint32 readWord(const QByteArray &image, quint32 address)
{
    // Low byte first: bytes 00 10 give 1000.
    return quint8(image.at(address)) | quint32(quint8(image.at(address + 1))) << 8;
}

std::optional<RemoteMap> readRemoteMap(const QByteArray &image, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<RemoteMap> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (image.size() != kMemorySize)
        return fail(urcsimtext::imageSize(image.size(), kMemorySize));

    auto byte = [&image](quint32 a) { return quint8(image.at(a)); };
    RemoteMap m;
    m.identity = image.mid(kInfoBlockAddress + kIdentityOffset, kIdentitySize);
    m.versionMajor = byte(kInfoBlockAddress + kVersionOffset);
    m.versionMinor = byte(kInfoBlockAddress + kVersionOffset + 1);
    m.modelCode = image.mid(kInfoBlockAddress + kModelOffset, 2).toHex().toUpper();
    m.descriptorAddress = readWord(image, kHeaderAddress + kHeaderDescriptorOffset);
    m.addressOffset = readWord(image, kHeaderAddress + kHeaderAddressOffsetOffset);
    m.selector = byte(kHeaderAddress + kHeaderSelectorOffset);

    auto inside = [](quint32 from, qint64 length) { return qint64(from) + length <= kMemorySize; };
    const quint32 d = m.descriptorAddress;
    // Every descriptor field, up to the key code count at offset 32, must be readable before any
    // of them is read.
    if (!inside(d, kDescKeyCodeList + 1))
        return fail(urcsimtext::descriptorPastMemory(d));

    auto translated = [&](int field) { return translateAddress(readWord(image, d + field), m.addressOffset, d); };
    m.keyRecordCount = int(readWord(image, d + kDescKeyRecordCount));
    m.directorySlotCount = byte(d + kDescDirectorySlotCount);
    m.customBlockCount = int(readWord(image, d + kDescCustomBlockCount));
    m.keyTableAddress = translated(kDescKeyTable);
    m.knownCodesAddress = translated(kDescKnownCodes);
    m.allocationAddress = translated(kDescAllocation);
    m.customAreaAddress = translated(kDescCustomArea);
    m.keyCodeCount = byte(d + kDescKeyCodeList);

    // Zero records, or a record count that differs from the key code list's count, means the image
    // is not one the program can use.
    if (m.keyRecordCount == 0 || m.keyRecordCount != m.keyCodeCount)
        return fail(urcsimtext::recordCountMismatch(m.keyRecordCount, m.keyCodeCount));
    if (!inside(d + kDescKeyCodeList, 1 + m.keyCodeCount))
        return fail(urcsimtext::keyCodeListPastMemory());
    if (!inside(m.keyTableAddress, qint64(kKeyRecordSize) * m.keyRecordCount))
        return fail(urcsimtext::keyTablePastMemory());
    if (!inside(m.knownCodesAddress, 2))
        return fail(urcsimtext::knownCodesPastMemory());
    const int known = int(readWord(image, m.knownCodesAddress));
    // The count is limited to 159 before its entries are bounds-checked; the length is computed in
    // 64 bits.
    if (known > kMaxKnownCodes || !inside(m.knownCodesAddress, 2 + qint64(kKnownCodeEntrySize) * known))
        return fail(urcsimtext::knownCodeCount(known));
    // The area is the bitmap plus the slots: 512 + 6 * 80 = 992 bytes with the factory counts,
    // within the 1023-byte limit.
    const int area = m.bitmapBytes() + kDirectorySlotSize * m.directorySlotCount;
    if (area > kMaxAllocationAreaBytes || !inside(m.allocationAddress, area))
        return fail(urcsimtext::allocationAreaMisfit());
    if (!inside(m.customAreaAddress, qint64(kBlockSize) * m.customBlockCount))
        return fail(urcsimtext::customAreaPastMemory());
    return m;
}
