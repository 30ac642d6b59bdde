/*
 * Finds a key's record in a memory image at the factory's fixed addresses and, for a code held in
 * the custom area, its directory entry and blocks, then hands them to keysignal::render. A read
 * past the image end yields an empty byte array instead of failing, so a short image reaches
 * render with an empty record or with no blocks.
 */
#include "emission.h"

#include "factorylayout.h"
#include "hextext.h"
#include "urcsimtexts.h"

using namespace factorylayout;

namespace emission {

namespace {

Emission failure(const QString &error)
{
    return Emission{std::nullopt, error};
}

// Computed in 64 bits so that a large address cannot wrap around; past the end the result is
// empty, not partial.
QByteArray bytesAt(const QByteArray &memory, quint32 address, int count)
{
    if (qint64(address) + count > memory.size())
        return {};
    return memory.mid(address, count);
}

} // namespace

Emission renderRecord(const QByteArray &memory, int index, int holdMs, unsigned press)
{
    if (index < 0 || index >= kKeyCount)
        return failure(urcsimtext::noKeyRecord(index));
    keysignal::StoredKey key;
    key.index = index;
    key.record = bytesAt(memory, kKeyTableAddress + quint32(index * kKeyRecordSize), kKeyRecordSize);
    if (const auto id = keysignal::storedCodeId(key.record)) {
        const quint32 slotArea = kAllocationAddress + kBitmapBytes;
        key.entry = keysignal::findDirectoryEntry(bytesAt(memory, slotArea, kDirectorySlotCount * kDirectorySlotSize),
                                                  *id);
        // The entry's block range must lie within the 4096 custom blocks: a first block of 4090
        // with 8 blocks gets no blocks.
        if (key.entry && key.entry->firstBlock + key.entry->blockCount <= kCustomBlockCount)
            key.blocks = bytesAt(memory, kCustomAreaAddress + quint32(key.entry->firstBlock * kBlockSize),
                                 key.entry->blockCount * kBlockSize);
    }
    return keysignal::render(key, holdMs, press);
}

Emission renderKey(const QByteArray &memory, quint8 keyCode, int holdMs, unsigned press)
{
    const QByteArray list = bytesAt(memory, kKeyCodeListAddress, 1 + kKeyCount);
    // Byte 0 is the list's count, capped at kKeyCount; a key code's position in the list is its
    // record index.
    const int count = list.isEmpty() ? 0 : std::min(int(quint8(list[0])), kKeyCount);
    for (int i = 0; i < count; ++i) {
        if (quint8(list[1 + i]) == keyCode)
            return renderRecord(memory, i, holdMs, press);
    }
    return failure(urcsimtext::noSuchKey(QString::fromLatin1(hextext::upper(keyCode, 2))));
}

} // namespace emission
