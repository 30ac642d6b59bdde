/*
 * Stores a converted code for one key in the remote's memory and keeps DeviceTables, the program's
 * copy of that memory, in step. learn finds the key's record; learnAt reuses a stored copy or
 * picks an id, and StoreCodeData places the data by first fit, reclaiming blocks no key record
 * uses when room runs out. The remote is written in a fixed order: code data, then bitmap and
 * directory in one write, then the key record. Each table changes only after its write succeeded.
 */
#include "codestorage.h"

#include "devicelink.h"
#include "hextext.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "learninglog.h"
#include "rawcode.h"

#include <QScopeGuard>

#include <algorithm>

namespace codestorage {

namespace {

// Three bytes as six hex digits; every directory entry begins with one.
constexpr int kIdDigits = 6;
constexpr int kBlockDigits = 16;
constexpr int kEntryDigits = 2 * devicemap::kDirectorySlotBytes;
constexpr quint32 kEntryInUse = 0x8000;
// Ids not among the known codes whose first byte is this or higher have their data in the custom
// area.
constexpr quint32 kFirstStoredByte = 0x22;

// The first block of a directory entry: low byte, then the high byte with
// the in-use bit.
qint64 entryFirstBlock(QByteArrayView entry)
{
    // Byte 3 is the low byte and byte 4 the high byte with bit 0x80 masked off: bytes "05" and
    // "81" give (0x81 & 0x7F) * 256 + 5 = 261. A missing byte counts as zero.
    return qint64(hextext::byteAt(entry, 4).value_or(0x80) & 0x7F) * 256 + hextext::byteAt(entry, 3).value_or(0);
}

int entryBlocks(QByteArrayView entry)
{
    // Byte 5 is the block count; an entry too short for it counts as 0 blocks, which storedData
    // treats as no data.
    return int(hextext::byteAt(entry, 5).value_or(0));
}

// Whole 8-byte blocks of hex, at least one and at most 255.
bool isStorableData(QByteArrayView data)
{
    return !data.isEmpty() && data.size() % kBlockDigits == 0 && hextext::isHexPairs(data)
        && data.size() / kBlockDigits <= kMaxCodeBlocks;
}

} // namespace

// Finds the lowest block starting a run of need free blocks below blockCount; '0' marks a free
// block and positions past the map's end count as used. Example: map "1100100", 7 blocks: need 2
// gives 2; need 3 fails, since the run at 2 stops at block 4 and a start at 5 leaves too few
// blocks.
std::optional<int> firstFit(QByteArrayView allocationMap, int blockCount, int need)
{
    if (need <= 0)
        return std::nullopt;
    const auto isFree = [&](int b) { return b < allocationMap.size() && allocationMap[b] == '0'; };
    for (int b = 0; b < blockCount; ++b) {
        if (!isFree(b))
            continue;
        // Every later start lies closer to the end, so once one free block cannot hold the run
        // none can.
        if (b + need > blockCount)
            return std::nullopt;
        int run = 1;
        while (run < need && isFree(b + run))
            ++run;
        if (run == need)
            return b;
    }
    return std::nullopt;
}

// Eight map characters make one byte, the first as the most significant bit, written as two
// upper-case hex digits; a short last group is padded with zeros, so "10100000" and "101" both
// give "A0".
QByteArray PackAllocationMap(QByteArrayView allocationMap)
{
    QByteArray packed;
    for (qsizetype i = 0; i < allocationMap.size(); i += 8) {
        quint32 byte = 0;
        for (qsizetype k = 0; k < 8; ++k)
            byte = byte * 2 + (i + k < allocationMap.size() && allocationMap[i + k] == '1' ? 1 : 0);
        packed += hextext::upper(byte, 2);
    }
    return packed;
}

// Builds the entry that entryFirstBlock and entryBlocks read back. Example: id "a1b2c3", block
// 261, 3 blocks: 261 + 0x8000 = 0x8105, giving "A1B2C3" then "05", "81", "03".
QByteArray directoryEntry(QByteArrayView id, int firstBlock, int blocks)
{
    const QByteArray where = hextext::upper(quint32(firstBlock) + kEntryInUse, 4);
    return id.toByteArray().toUpper() + where.mid(2, 2) + where.left(2) + hextext::upper(quint32(blocks), 2);
}

} // namespace codestorage

using namespace codestorage;
using Status = LearnOutcome::Status;

namespace {

const char *statusName(Status status)
{
    switch (status) {
    case Status::Stored:
        return "stored";
    case Status::NotConverted:
        return "not converted";
    case Status::NoKeyEntry:
        return "no key entry";
    case Status::RecordTooLong:
        return "record too long";
    case Status::BadCodeData:
        return "bad code data";
    case Status::MemoryUnknown:
        return "memory unknown";
    case Status::InvalidMemoryMap:
        return "invalid memory map";
    case Status::MemoryFull:
        return "memory full";
    case Status::DirectoryFull:
        return "directory full";
    case Status::WriteFailed:
        return "write failed";
    case Status::RemoteChanged:
        return "remote changed";
    }
    return "?";
}

} // namespace

// Splits at the first "::", the next ':' and the next ":::": "A1B2C3::01:02:::0011" gives id
// "A1B2C3", A "01", B "02", data "0011". A missing separator or a field failing isWellFormed
// yields nothing.
std::optional<ConvertedCode> splitConvertedText(QByteArrayView text)
{
    const qsizetype idEnd = text.indexOf("::");
    if (idEnd < 0)
        return std::nullopt;
    const QByteArrayView afterId = text.sliced(idEnd + 2);
    const qsizetype aEnd = afterId.indexOf(':');
    if (aEnd < 0)
        return std::nullopt;
    const QByteArrayView afterA = afterId.sliced(aEnd + 1);
    const qsizetype bEnd = afterA.indexOf(":::");
    if (bEnd < 0)
        return std::nullopt;
    ConvertedCode code{text.first(idEnd).toByteArray(), afterId.first(aEnd).toByteArray(),
                       afterA.first(bEnd).toByteArray(), afterA.sliced(bEnd + 3).toByteArray()};
    if (!isWellFormed(code))
        return std::nullopt;
    return code;
}

// Only the id has a fixed length, six digits; the other fields need only be hex pairs.
bool isWellFormed(const ConvertedCode &code)
{
    return code.id.size() == kIdDigits && hextext::isHexPairs(code.id) && hextext::isHexPairs(code.fieldA)
        && hextext::isHexPairs(code.fieldB) && hextext::isHexPairs(code.data);
}

// Stored has no message; a full memory and a full directory share one text, and every status
// without its own case gets the general failure text.
QString LearnOutcome::message() const
{
    switch (status) {
    case Status::Stored:
        return {};
    case Status::MemoryFull:
    case Status::DirectoryFull:
        return keytutortext::memoryFull();
    case Status::WriteFailed:
        return keytutortext::writeFailed();
    case Status::RemoteChanged:
        return keytutortext::remoteChanged();
    default:
        return keytutortext::learnFailed();
    }
}

CodeStorage::CodeStorage(DeviceLink &link, DeviceTables &tables)
    : m_link(link)
    , m_tables(tables)
{
}

bool CodeStorage::IsKnownCode(QByteArrayView id) const
{
    return std::any_of(m_tables.knownCodeIds.cbegin(), m_tables.knownCodeIds.cend(),
                       [&](const QByteArray &known) { return known.compare(id, Qt::CaseInsensitive) == 0; });
}

// A known code never needs storage. Otherwise a first byte from 0x22 up decides; below it, only an
// id ending in "0000" goes without. Example: "210000" needs none, "210001" and "220000" do. If the
// first two characters are not hex, the last four decide.
bool CodeStorage::needsStorage(QByteArrayView id) const
{
    if (IsKnownCode(id))
        return false;
    const auto first = hextext::value(id.first(std::min<qsizetype>(2, id.size())));
    if (first && *first >= kFirstStoredByte)
        return true;
    return id.sliced(std::min<qsizetype>(2, id.size())) != "0000";
}

bool CodeStorage::IsCodeStored(QByteArrayView id) const
{
    return !directoryEntryOf(id).isEmpty();
}

// The first entry whose six id digits match, case-insensitively; a trailing partial entry is never
// looked at. The view points into m_tables.customDirectory and lasts only while that text is
// unchanged.
QByteArrayView CodeStorage::directoryEntryOf(QByteArrayView id) const
{
    const QByteArrayView dir(m_tables.customDirectory);
    for (qsizetype e = 0; e + kEntryDigits <= dir.size(); e += kEntryDigits)
        if (dir.sliced(e, kIdDigits).compare(id, Qt::CaseInsensitive) == 0)
            return dir.sliced(e, kEntryDigits);
    return {};
}

bool CodeStorage::referencedByRecord(QByteArrayView id) const
{
    return std::any_of(m_tables.recordStoredIds.cbegin(), m_tables.recordStoredIds.cend(),
                       [&](const QByteArray &used) { return used.compare(id, Qt::CaseInsensitive) == 0; });
}

// Returns the entry's blocks as upper-case hex, or nothing when the entry is missing, has no
// blocks, would run past the highest address, or the reply is short or not hex.
std::optional<QByteArray> CodeStorage::storedData(QByteArrayView id)
{
    const QByteArrayView entry = directoryEntryOf(id);
    const int blocks = entryBlocks(entry);
    if (entry.isEmpty() || blocks == 0)
        return std::nullopt;
    const quint64 address = quint64(m_tables.deviceMap.customAreaAddress)
        + quint64(devicemap::kBlockBytes) * entryFirstBlock(entry);
    if (address + quint64(blocks) * devicemap::kBlockBytes > quint64(devicemap::kHighestAddress) + 1)
        return std::nullopt;
    const qsizetype digits = qsizetype(blocks) * kBlockDigits;
    const QByteArray reply = devicemap::readStretch(m_link, quint32(address), blocks, int(digits));
    if (reply.size() < digits || !hextext::isHexPairs(QByteArrayView(reply).first(digits)))
        return std::nullopt;
    return reply.first(digits).toUpper();
}

bool CodeStorage::storedDataEquals(QByteArrayView id, QByteArrayView data)
{
    const auto stored = storedData(id);
    return stored && QByteArrayView(*stored).compare(data, Qt::CaseInsensitive) == 0;
}

// Keeps the id's first byte and steps its low 16 bits. A stored id whose data equals data is
// reused with stored set; one holding other data is passed over; a free id is taken at step 0 at
// once, at later steps only if no key record names it. Gives up after 65536 tries.
std::optional<QByteArray> CodeStorage::idForData(const QByteArray &id, QByteArrayView data, bool &stored)
{
    const quint32 value = hextext::value(id).value_or(0);
    for (quint32 step = 0; step <= 0xFFFF; ++step) {
        // The low 16 bits wrap inside the same first byte: "21FFFF" stepped once gives "210000",
        // which the next check skips unless it needs storage.
        const QByteArray candidate = hextext::upper((value & 0xFF0000) | ((value + step) & 0xFFFF), kIdDigits);
        // A stepped id must still be one whose data lies in the custom area.
        if (step > 0 && !needsStorage(candidate))
            continue;
        if (IsCodeStored(candidate)) {
            if (storedDataEquals(candidate, data)) {
                stored = true;
                return candidate;
            }
            continue;
        }
        if (step == 0 || !referencedByRecord(candidate)) {
            stored = false;
            return candidate;
        }
    }
    return std::nullopt;
}

// Compares only stored codes of the same block count, decoding their hex and asking whether those
// bytes give back the captured durations; without durations nothing is compared.
std::optional<QByteArray> CodeStorage::storedCopyOf(QByteArrayView data, std::span<const int> captured)
{
    if (captured.empty())
        return std::nullopt;
    const int blocks = int(data.size() / kBlockDigits);
    const QByteArray dir = m_tables.customDirectory; // reads leave it as it is
    for (qsizetype e = 0; e + kEntryDigits <= dir.size(); e += kEntryDigits) {
        const QByteArrayView entry = QByteArrayView(dir).sliced(e, kEntryDigits);
        if (entryBlocks(entry) != blocks)
            continue;
        const QByteArray id = entry.first(kIdDigits).toByteArray();
        const auto stored = storedData(id);
        if (!stored)
            continue;
        const QByteArray bytes = QByteArray::fromHex(*stored);
        const auto *first = reinterpret_cast<const std::uint8_t *>(bytes.constData());
        if (ircodec::rawGivesBack(std::span(first, std::size_t(bytes.size())), captured))
            return id.toUpper();
    }
    return std::nullopt;
}

// Fails before any device access when the text is malformed (a default outcome) or the key code
// has no entry in the key status list (NoKeyEntry).
LearnOutcome CodeStorage::learn(QStringView keyCode, QByteArrayView convertedText, std::span<const int> captured)
{
    const auto code = splitConvertedText(convertedText);
    if (!code) {
        qCDebug(lcLearning, "key %s: not stored, the converted text is malformed", qUtf8Printable(keyCode.toString()));
        return {};
    }
    const auto index = keystatus::KeyEntryIndex(m_tables.keyStatusList, keyCode);
    if (!index) {
        qCDebug(lcLearning, "key %s: not stored, no key entry", qUtf8Printable(keyCode.toString()));
        LearnOutcome outcome;
        outcome.status = Status::NoKeyEntry;
        return outcome;
    }
    return learnAt(*index, *code, captured);
}

// The scope guard logs the outcome on every return path. A code needing storage takes the id of a
// stored copy of the same signal, otherwise one from idForData, and the record is rebuilt around
// that id since it can differ from the converted one. The key record is written last, after the
// data and directory it relies on.
LearnOutcome CodeStorage::learnAt(int keyIndex, const ConvertedCode &code, std::span<const int> captured)
{
    const DeviceChange change(m_link); // data, directory and record: others' reads see all or none
    const DeviceMap &map = m_tables.deviceMap;
    LearnOutcome outcome;
    outcome.keyIndex = keyIndex;
    const auto logged = qScopeGuard([&] {
        qCDebug(lcLearning, "key record %d: %s, record %s%s", keyIndex, statusName(outcome.status),
                outcome.recordText.constData(), outcome.newlyStored ? ", code newly stored" : "");
    });
    if (!isWellFormed(code))
        return outcome;
    outcome.needsStorage = needsStorage(code.id);
    QByteArray id = code.id.toUpper();
    const auto recordFor = [&](const QByteArray &codeId) {
        return QByteArray(outcome.needsStorage ? "C00080" : "C00000") + codeId + code.fieldA.toUpper()
            + code.fieldB.toUpper();
    };
    outcome.recordText = recordFor(id);

    if (outcome.recordText.size() > 2 * devicemap::kKeyRecordBytes) {
        outcome.status = Status::RecordTooLong;
        return outcome;
    }
    if (keyIndex < 0 || keyIndex >= m_tables.keyStatusList.size() || quint32(keyIndex) >= map.keyRecordCount) {
        outcome.status = Status::NoKeyEntry;
        return outcome;
    }
    const quint32 recordAddress = map.keyTableAddress + quint32(devicemap::kKeyRecordBytes) * quint32(keyIndex);
    if (recordAddress + devicemap::kKeyRecordBytes - 1 > devicemap::kHighestAddress) {
        outcome.status = Status::InvalidMemoryMap;
        return outcome;
    }

    if (outcome.needsStorage) {
        // Data that could not be stored cannot be compared with a stored copy either.
        if (!isStorableData(code.data)) {
            outcome.status = Status::BadCodeData;
            return outcome;
        }
        bool alreadyStored = true;
        auto chosen = storedCopyOf(code.data, captured);
        if (!chosen)
            chosen = idForData(id, code.data, alreadyStored);
        if (!chosen) {
            outcome.status = Status::DirectoryFull;
            return outcome;
        }
        id = *chosen;
        outcome.recordText = recordFor(id);
        if (!alreadyStored) {
            const Status stored = StoreCodeData(id, code.data);
            if (stored != Status::Stored) {
                outcome.status = stored;
                return outcome;
            }
            outcome.newlyStored = true;
        }
        outcome.blocks = entryBlocks(directoryEntryOf(id));
    }

    if (!writeAt(recordAddress, outcome.recordText)) {
        outcome.status = Status::WriteFailed;
        return outcome;
    }
    // Grown on demand; a code without storage clears the key's slot, so reclaimUnused can give
    // back a code the key used before.
    if (m_tables.recordStoredIds.size() <= keyIndex)
        m_tables.recordStoredIds.resize(keyIndex + 1);
    m_tables.recordStoredIds[keyIndex] = outcome.needsStorage ? id : QByteArray();
    keystatus::SetKeyState(m_tables.keyStatusList, keyIndex, KeyState::Learned);
    outcome.status = Status::Stored;
    return outcome;
}

// Checks that the tables are known, finds room, writes the data, then the bitmap and directory
// with the new entry appended.
LearnOutcome::Status CodeStorage::StoreCodeData(QByteArrayView id, QByteArrayView data)
{
    const DeviceMap &map = m_tables.deviceMap;
    if (!isStorableData(data))
        return Status::BadCodeData;
    const int need = int(data.size() / kBlockDigits);
    if (!m_tables.allocationAreaRead || m_tables.allocationMap.size() < qsizetype(map.customBlockCount)
        || m_tables.memorySelector.isEmpty())
        return Status::MemoryUnknown;

    // A full directory is reported before the bitmap is searched, even when blocks are free.
    const auto room = [&]() -> std::pair<Status, std::optional<int>> {
        if (quint32(m_tables.directoryEntryCount()) >= map.directorySlotCount)
            return {Status::DirectoryFull, std::nullopt};
        const auto b = firstFit(m_tables.allocationMap, int(map.customBlockCount), need);
        return {b ? Status::Stored : Status::MemoryFull, b};
    };
    // With no room, codes no record uses are reclaimed once and room is sought again; if nothing
    // could be freed, the first failure stands.
    auto [status, first] = room();
    if (status != Status::Stored) {
        // Giving room back checks the remote's allocation area first.
        Status reclaimed = Status::Stored;
        if (!reclaimUnused(reclaimed))
            return status;
        if (reclaimed != Status::Stored)
            return reclaimed;
        std::tie(status, first) = room();
        if (status != Status::Stored)
            return status;
    } else if (const Status area = checkAllocationArea(); area != Status::Stored) {
        return area;
    }

    qCDebug(lcLearning, "code %s: %d blocks from block %d", id.toByteArray().constData(), need, *first);
    const quint32 dataAddress = map.customAreaAddress + quint32(devicemap::kBlockBytes) * quint32(*first);
    if (quint64(dataAddress) + quint64(need) * devicemap::kBlockBytes > quint64(devicemap::kHighestAddress) + 1)
        return Status::InvalidMemoryMap;
    // Written before the bitmap and directory that claim its blocks; if it fails, neither the
    // remote's allocation area nor the tables change.
    if (!writeAt(dataAddress, data))
        return Status::WriteFailed;

    QByteArray allocationMap = m_tables.allocationMap;
    devicemap::MarkBlocksUsed(allocationMap, *first, need);
    if (!writeAllocationArea(allocationMap, m_tables.customDirectory + directoryEntry(id, *first, need)))
        return Status::WriteFailed;
    return Status::Stored;
}

// Drops every directory entry no key record names and frees its blocks. Returns false, touching
// nothing, when all entries are in use; otherwise true, with status changed only when the area
// check or the write fails. Kept entries keep their order.
bool CodeStorage::reclaimUnused(Status &status)
{
    const QByteArray &dir = m_tables.customDirectory;
    QByteArray kept;
    QList<std::pair<qint64, qint64>> freed; // first block, count
    QList<std::pair<qint64, qint64>> keptRuns;
    for (qsizetype e = 0; e + kEntryDigits <= dir.size(); e += kEntryDigits) {
        const QByteArrayView entry = QByteArrayView(dir).sliced(e, kEntryDigits);
        const qint64 first = entryFirstBlock(entry);
        const qint64 count = entryBlocks(entry);
        if (referencedByRecord(entry.first(kIdDigits))) {
            kept += entry.toByteArray();
            keptRuns.append({first, count});
        } else {
            freed.append({first, count});
        }
    }
    if (freed.isEmpty())
        return false;
    qCDebug(lcLearning, "giving back the room of %lld stored codes no key record uses", qlonglong(freed.size()));

    if (const Status area = checkAllocationArea(); area != Status::Stored) {
        status = area;
        return true;
    }
    QByteArray allocationMap = m_tables.allocationMap;
    for (const auto &[first, count] : freed)
        for (qint64 b = first; b < first + count && b < allocationMap.size(); ++b)
            allocationMap[b] = '0';
    // A block another entry still covers stays used.
    for (const auto &[first, count] : keptRuns)
        devicemap::MarkBlocksUsed(allocationMap, first, count);
    if (!writeAllocationArea(allocationMap, kept))
        status = Status::WriteFailed;
    return true;
}

LearnOutcome::Status CodeStorage::checkAllocationArea()
{
    switch (devicemap::checkAllocationArea(m_link, m_tables)) {
    case devicemap::AreaCheck::Same:
        return Status::Stored;
    case devicemap::AreaCheck::Changed:
        qCWarning(lcLearning, "the remote's bitmap or directory changed underneath: nothing stored");
        return Status::RemoteChanged;
    case devicemap::AreaCheck::Unreadable:
        break;
    }
    return Status::WriteFailed;
}

bool CodeStorage::writeAt(quint32 address, QByteArrayView data)
{
    const auto pair = hextext::splitAddress(address);
    if (!pair)
        return false;
    const bool written = m_link.writedatav20(m_tables.memorySelector, pair->high, pair->low, data);
    qCDebug(lcLearning, "write %04X, %lld bytes: %s", uint(address), qlonglong(data.size() / 2),
            written ? "done" : "refused");
    return written;
}

// The bitmap and every directory slot: entries in use first, the free slots
// after them cleared, so that no slot keeps an entry the tables dropped.
bool CodeStorage::writeAllocationArea(const QByteArray &allocationMap, const QByteArray &directory)
{
    // Packed bitmap followed by every directory slot, as one write at the bitmap's address.
    // Example: with 4 slots of 6 bytes, slotDigits is 2 * 6 * 4 = 48; a directory of two 12-digit
    // entries is followed by 24 '0' digits clearing the other two slots.
    const DeviceMap &map = m_tables.deviceMap;
    const qsizetype slotDigits = 2 * qsizetype(devicemap::kDirectorySlotBytes) * map.directorySlotCount;
    QByteArray text = PackAllocationMap(allocationMap);
    const QByteArray inSlots = directory.left(slotDigits);
    text += inSlots;
    text += QByteArray(slotDigits - inSlots.size(), '0');
    if (quint64(map.allocationMapAddress) + quint64(text.size() / 2) > quint64(devicemap::kHighestAddress) + 1)
        return false;
    if (!writeAt(map.allocationMapAddress, text))
        return false;
    m_tables.allocationMap = allocationMap;
    m_tables.customDirectory = directory;
    return true;
}
