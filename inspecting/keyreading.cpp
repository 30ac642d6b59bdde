/*
 * Reads key records, the custom code directory and stored code blocks through DeviceLink, and
 * turns their hex text into KeyRecord and StoredCode values. readBytes is the one block-aligned
 * read that the other reads use. readKey reads one record, and only for a stored code also a fresh
 * directory and that code's blocks. readRemote reads the tables, the whole key table in one
 * stretch, and each distinct stored code's blocks. When a read fails and the link then reports
 * down, "not connected" replaces the read's own reason. RemoteContents::contentsOf rebuilds a
 * KeyContents from a readRemote result without using the link.
 */
#include "keyreading.h"

#include "devicelink.h"
#include "hextext.h"
#include "keysignal.h"
#include "keytutortexts.h"
#include "remoteformat.h"

namespace keyreading {

namespace {

// Two hex digits per byte, so the digit counts are twice the byte sizes.
constexpr int kDirectoryEntryDigits = 2 * devicemap::kDirectorySlotBytes;
constexpr int kRecordDigits = 2 * devicemap::kKeyRecordBytes;

QString failedRead(DeviceLink &link, quint32 address)
{
    // The link is asked after the failure, so a remote that went away is reported as such rather
    // than as an unanswered read at a four-digit upper-case hex address.
    if (!link.link_state())
        return keytutortext::remoteNotConnected();
    return keytutortext::readUnanswered(QString::fromLatin1(hextext::upper(address, 4)));
}

// The directory entry of a record's stored code among the in-use slots of
// the directory text (12 digits per slot), found as the remote finds it.
std::optional<StoredCode> entryOf(QByteArrayView customDirectory, const KeyRecord &record)
{
    // The lookup works on bytes. The found id goes back to upper-case hex so it matches StoredCode
    // ids and the keys of RemoteContents::data.
    const auto entry = keysignal::findDirectoryEntry(QByteArray::fromHex(customDirectory.toByteArray()),
                                                     QByteArray::fromHex(record.codeId()));
    if (!entry)
        return std::nullopt;
    return StoredCode{entry->id.toHex().toUpper(), entry->firstBlock, entry->blockCount};
}

// The blocks of a stored code.
std::optional<QByteArray> readBlocks(DeviceLink &link, const DeviceMap &map, const StoredCode &code, QString *error)
{
    // The code's blocks start firstBlock whole blocks into the custom code area, and code.bytes()
    // spans all of them.
    const quint32 address = map.customAreaAddress + quint32(code.firstBlock * devicemap::kBlockBytes);
    auto data = readBytes(link, address, code.bytes());
    // The error pointer is written without a null check; both callers pass a local string.
    if (!data)
        *error = failedRead(link, address);
    return data;
}

// The directory text of the map's allocation area, fresh from the remote.
std::optional<QByteArray> readDirectory(DeviceLink &link, const DeviceTables &tables, QString *error)
{
    // Only the map is copied, so the directory comes from the remote at this moment and not from
    // the tables read earlier. The caller's tables stay untouched.
    DeviceTables fresh;
    fresh.deviceMap = tables.deviceMap;
    const QString failure = devicemap::readAllocationArea(link, fresh);
    if (!failure.isEmpty() || !fresh.allocationAreaRead) {
        *error = link.link_state() ? failure : keytutortext::remoteNotConnected();
        return std::nullopt;
    }
    return fresh.customDirectory;
}

} // namespace

QList<StoredCode> directoryEntries(QByteArrayView customDirectory)
{
    QList<StoredCode> entries;
    // Only whole slots are taken, so a trailing partial slot is ignored. A slot with a byte that
    // does not parse as hex is skipped.
    for (qsizetype at = 0; at + kDirectoryEntryDigits <= customDirectory.size(); at += kDirectoryEntryDigits) {
        const QByteArrayView entry = customDirectory.sliced(at, kDirectoryEntryDigits);
        const auto low = hextext::byteAt(entry, remoteformat::kSlotFirstBlockLowByte);
        const auto high = hextext::byteAt(entry, remoteformat::kSlotFirstBlockHighByte);
        const auto count = hextext::byteAt(entry, remoteformat::kSlotBlockCountByte);
        if (!low || !high || !count)
            continue;
        // The first block is the high byte with the in-use bit cleared, shifted up, joined with
        // the low byte. For example, a high byte of in-use plus 0x01 and a low byte of 0x20 give
        // block 0x120 = 288.
        entries.append({entry.first(2 * remoteformat::kCodeIdBytes).toByteArray().toUpper(),
                        int((*high & ~remoteformat::kSlotInUse) << 8 | *low), int(*count)});
    }
    return entries;
}

KeyRecord parseRecord(int index, const QString &keyCode, QByteArrayView hex)
{
    KeyRecord record;
    record.index = index;
    record.keyCode = keyCode;
    // The hex is upper-cased so that codeId() compares equal to directory ids.
    record.hex = hex.toByteArray().toUpper();
    // A missing or unparsable flags byte reads as 0, which leaves the state Empty unless
    // remoteformat::holdsCode accepts 0. The learned bit chooses between Learned and Assigned.
    const quint32 flags = hextext::byteAt(hex, remoteformat::kFlagsByte).value_or(0);
    if (remoteformat::holdsCode(flags))
        record.state = (flags & remoteformat::kFlagLearned) ? KeyState::Learned : KeyState::Assigned;
    return record;
}

std::optional<QByteArray> readBytes(DeviceLink &link, quint32 address, int bytes)
{
    // A zero or negative length succeeds with empty data and no read.
    if (bytes <= 0)
        return QByteArray();
    // The read is rounded up to whole blocks, so a length one byte past a block boundary reads an
    // extra full block.
    const int blocks = (bytes + devicemap::kBlockBytes - 1) / devicemap::kBlockBytes;
    const int digits = 2 * blocks * devicemap::kBlockBytes;
    // A read that would end past kHighestAddress is refused before anything is sent.
    if (address + quint32(blocks * devicemap::kBlockBytes) > devicemap::kHighestAddress + 1)
        return std::nullopt;
    const QByteArray reply = devicemap::readStretch(link, address, blocks, digits);
    // Every requested digit must be there and be hex. The reply is then cut to the asked-for
    // bytes, dropping the round-up padding.
    if (reply.size() < digits || !hextext::isHexPairs(QByteArrayView(reply).first(digits)))
        return std::nullopt;
    return reply.left(2 * bytes).toUpper();
}

std::optional<KeyContents> readKey(DeviceLink &link, const DeviceTables &tables, int index, QString *error)
{
    QString why;
    // The error is written only when a pointer was given.
    auto fail = [&](const QString &reason) -> std::optional<KeyContents> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!link.link_state())
        return fail(keytutortext::remoteNotConnected());
    const DeviceMap &map = tables.deviceMap;
    // The index must lie within both the map's record count and the key status list, since the key
    // code comes from the latter.
    if (index < 0 || quint32(index) >= map.keyRecordCount || index >= tables.keyStatusList.size())
        return fail(keytutortext::noRecordForKey());

    const quint32 address = map.keyTableAddress + quint32(index * devicemap::kKeyRecordBytes);
    const auto hex = readBytes(link, address, devicemap::kKeyRecordBytes);
    if (!hex)
        return fail(failedRead(link, address));
    KeyContents contents;
    contents.record = parseRecord(index, keystatus::codeOf(tables.keyStatusList[index]).toString(), *hex);
    // A code that is not stored needs no directory or block reads.
    if (!contents.record.codeIsStored())
        return contents;

    const auto directory = readDirectory(link, tables, &why);
    if (!directory)
        return fail(why);
    contents.storedCode = entryOf(*directory, contents.record);
    // A stored code missing from the directory is returned without an entry or data; codeText then
    // reports the stored code as missing.
    if (!contents.storedCode)
        return contents;
    const auto data = readBlocks(link, map, *contents.storedCode, &why);
    if (!data)
        return fail(why);
    contents.data = *data;
    return contents;
}

std::optional<RemoteContents> readRemote(DeviceLink &link, QString *error)
{
    auto fail = [&](const QString &reason) -> std::optional<RemoteContents> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    if (!link.link_state())
        return fail(keytutortext::remoteNotConnected());
    QString why;
    auto tables = devicemap::readTables(link, &why);
    // A reading without the allocation area fails, since the directory and stored codes come from
    // it.
    if (!tables || !tables->allocationAreaRead)
        return fail(link.link_state() ? why : keytutortext::remoteNotConnected());

    RemoteContents remote;
    remote.tables = std::move(*tables);
    const DeviceMap &map = remote.tables.deviceMap;
    // Only records that have both a map slot and a key status entry are read, so neither list is
    // indexed past its end.
    const int count = std::min<int>(int(map.keyRecordCount), int(remote.tables.keyStatusList.size()));
    // The whole key table is one read, sliced into records below.
    const auto table = readBytes(link, map.keyTableAddress, count * devicemap::kKeyRecordBytes);
    if (!table)
        return fail(failedRead(link, map.keyTableAddress));
    for (int i = 0; i < count; ++i)
        remote.records.append(parseRecord(i, keystatus::codeOf(remote.tables.keyStatusList[i]).toString(),
                                          QByteArrayView(*table).sliced(i * kRecordDigits, kRecordDigits)));

    remote.directory = directoryEntries(remote.tables.customDirectory);
    for (const StoredCode &code : remote.directory) {
        // Ids already read are skipped, so a repeated id is read once. Any failed block read fails
        // the whole reading.
        if (remote.data.contains(code.id))
            continue;
        const auto data = readBlocks(link, map, code, &why);
        if (!data)
            return fail(why);
        remote.data.insert(code.id, *data);
    }
    return remote;
}

} // namespace keyreading

QByteArray KeyRecord::codeId() const
{
    // The id is the record's digits from byte kCodeIdByte on, kCodeIdBytes bytes long; empty
    // without a code.
    return holdsCode() ? hex.mid(2 * remoteformat::kCodeIdByte, 2 * remoteformat::kCodeIdBytes) : QByteArray();
}

bool KeyRecord::codeIsStored() const
{
    // A missing or unparsable mark byte counts as not stored.
    return holdsCode()
        && (hextext::byteAt(hex, remoteformat::kCustomMarkByte).value_or(0) & remoteformat::kCustomCodeMark);
}

KeyContents RemoteContents::contentsOf(int index) const
{
    KeyContents contents;
    // An index outside the records gives a default KeyContents: index -1, Empty, no data.
    if (index < 0 || index >= records.size())
        return contents;
    contents.record = records[index];
    if (!contents.record.codeIsStored())
        return contents;
    // The lookup uses the same directory text readRemote read. Data falls back to empty when no
    // blocks were stored under the id.
    contents.storedCode = keyreading::entryOf(tables.customDirectory, contents.record);
    if (contents.storedCode)
        contents.data = data.value(contents.storedCode->id);
    return contents;
}
