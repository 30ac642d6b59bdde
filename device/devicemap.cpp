/*
 * Reads the remote's memory map into DeviceTables through the device link. readTables reads the
 * information block and the header, fillFromHeader takes the descriptor address, address offset
 * and memory selector, then readMemoryMap runs five steps in a fixed order, each using counts and
 * addresses the earlier steps stored in tables.deviceMap. Every read goes through readStretch and
 * comes back as hex text, two characters per byte. takeByte and takeWord parse that text and turn
 * a value that is not hex into an error message, and checkStretch refuses a stretch past FFFF
 * before it is read. rereadTables and checkAllocationArea reuse the same steps to replace or
 * compare the program's copy.
 */
#include "devicemap.h"

#include "devicelink.h"
#include "handshake.h"
#include "hextext.h"
#include "keytutortexts.h"

#include <algorithm>

QList<QByteArray> DeviceTables::storedCodeIds() const
{
    QList<QByteArray> ids;
    // Records whose code is not in the custom area have an empty id and are skipped.
    for (const QByteArray &id : recordStoredIds)
        if (!id.isEmpty())
            ids.append(id);
    return ids;
}

QString describeTables(const DeviceTables &t)
{
    const DeviceMap &m = t.deviceMap;
    const auto hex = [](quint32 v) { return QString::fromLatin1(hextext::upper(v, 4)); };
    const auto join = [](const QList<QByteArray> &list) {
        QStringList parts;
        for (const QByteArray &item : list)
            parts.append(QString::fromLatin1(item));
        return parts.join(u' ');
    };
    QStringList lines;
    // Addresses are printed through hextext::upper with width 4 and counts in decimal; lists are
    // joined with spaces.
    lines << QStringLiteral("DescriptorAddress %1").arg(hex(m.descriptorAddress))
          << QStringLiteral("AddressOffset %1").arg(hex(m.addressOffset))
          << QStringLiteral("KeyRecordCount %1").arg(m.keyRecordCount)
          << QStringLiteral("DirectorySlotCount %1").arg(m.directorySlotCount)
          << QStringLiteral("CustomBlockCount %1").arg(m.customBlockCount)
          << QStringLiteral("KeyTableAddress %1").arg(hex(m.keyTableAddress))
          << QStringLiteral("KnownCodesAddress %1").arg(hex(m.knownCodesAddress))
          << QStringLiteral("AllocationMapAddress %1").arg(hex(m.allocationMapAddress))
          << QStringLiteral("CustomAreaAddress %1").arg(hex(m.customAreaAddress))
          << QStringLiteral("KeyCodeCount %1").arg(m.keyCodeCount)
          << QStringLiteral("DeviceIdentity %1").arg(QString::fromLatin1(t.deviceIdentity))
          << QStringLiteral("MemorySelector %1").arg(QString::fromLatin1(t.memorySelector))
          << QStringLiteral("KeyStatusList %1").arg(t.keyStatusList.join(u' '))
          << QStringLiteral("StoredCodeIds %1").arg(join(t.storedCodeIds()))
          << QStringLiteral("AllocationMap %1").arg(QString::fromLatin1(t.allocationMap))
          << QStringLiteral("CustomDirectory %1").arg(QString::fromLatin1(t.customDirectory))
          << QStringLiteral("KnownCodeIds %1").arg(join(t.knownCodeIds));
    // The trailing newline makes every item, the last included, end the same way.
    return lines.join(u'\n') + u'\n';
}

namespace devicemap {

namespace {

// The error for byte k of a reply that is not a hex number.
QString byteError(QByteArrayView reply, qsizetype k)
{
    // Byte k is characters 2k and 2k+1. The start is clamped to the reply's end so a short reply
    // gives a shorter or empty slice rather than reading past it: with a 5-character reply, k = 2
    // gives 1 character and k = 10 gives none.
    const qsizetype from = std::min(reply.size(), 2 * k);
    return hextext::notHexMessage(reply.sliced(from, std::min<qsizetype>(2, reply.size() - from)));
}

QString wordError(QByteArrayView reply, qsizetype k)
{
    const qsizetype from = std::min(reply.size(), 2 * k);
    const qsizetype len = std::min<qsizetype>(4, reply.size() - from);
    // The number is read high byte first, as the remote stores it low first.
    const QByteArrayView text = reply.sliced(from, len);
    // Only a full four-character word is swapped for the message: the text "3412" is reported as
    // "1234".
    if (len == 4)
        return hextext::notHexMessage(text.sliced(2, 2).toByteArray() + text.sliced(0, 2).toByteArray());
    return hextext::notHexMessage(text);
}

// Reads byte k into `out`, or gives the error.
bool takeByte(QByteArrayView reply, int k, quint32 &out, QString &error)
{
    // On failure `out` is left as it was and only `error` is set.
    const auto v = hextext::byteAt(reply, k);
    if (!v) {
        error = byteError(reply, k);
        return false;
    }
    out = *v;
    return true;
}

bool takeWord(QByteArrayView reply, int k, quint32 &out, QString &error)
{
    const auto v = hextext::wordAt(reply, k);
    if (!v) {
        error = wordError(reply, k);
        return false;
    }
    out = *v;
    return true;
}

// The address must fit the device link's four digits, with the whole
// stretch below 10000h.
QString checkStretch(quint32 address, int blocks)
{
    if (address > kHighestAddress)
        return addressBeyondRangeMessage(address);
    // The sum is taken in 64 bits so a large block count cannot wrap. For example, FFF8 with 2
    // blocks ends at 10008h, above 10000h, and the message names 10007, the last byte asked for.
    if (quint64(address) + quint64(blocks) * kBlockBytes > quint64(kHighestAddress) + 1)
        return addressBeyondRangeMessage(quint32(quint64(address) + quint64(blocks) * kBlockBytes - 1));
    return {};
}

} // namespace

int bitmapBytes(quint32 customBlockCount)
{
    // Rounds up: 13 blocks need 2 bytes and 0 blocks need 0. The 64-bit sum keeps the largest
    // count from wrapping.
    return int((quint64(customBlockCount) + 7) / 8);
}

int keyTableBlocks(const DeviceMap &map)
{
    // 44 characters per record divided by 16 characters per block, plus one block for the
    // remainder: 10 records give 440 / 16 + 1 = 28 blocks.
    const qint64 n = 44 * qint64(map.keyRecordCount);
    return int(n / 16 + 1);
}

int keyTableBuffer(const DeviceMap &map)
{
    // Never smaller than the reply text of keyTableBlocks, which is at most 44 x count + 16
    // characters: 10 records ask for 28 x 16 = 448 characters into 456.
    return int(44 * qint64(map.keyRecordCount) + 16);
}

int allocationAreaBlocks(const DeviceMap &map)
{
    // The directory slots plus the bitmap, in bytes, divided by 8 plus one block: 60 bytes give 8
    // blocks.
    const qint64 bytes = kDirectorySlotBytes * qint64(map.directorySlotCount) + bitmapBytes(map.customBlockCount);
    return int(bytes / 8 + 1);
}

int allocationAreaBuffer(const DeviceMap &map)
{
    // 16 characters of reply per block, so a large area's text still fits.
    return std::max(kAllocationBuffer, allocationAreaBlocks(map) * 16);
}

quint32 TranslateAddress(const DeviceMap &map, quint32 address)
{
    // With AddressOffset 8000, the address 9234 becomes 1234, and 0100 becomes 0100 +
    // DescriptorAddress. The header must therefore have been read first. checkStretch catches a
    // result above FFFF.
    if (address >= map.addressOffset)
        return address - map.addressOffset;
    return address + map.descriptorAddress;
}

std::optional<QByteArray> HexToBits(QByteArrayView digits)
{
    QByteArray bits;
    bits.reserve(digits.size() * 4);
    for (char c : digits) {
        // Each character is parsed on its own: "A" gives "1010". An empty input gives an empty
        // result, not nothing.
        const auto v = hextext::value(QByteArrayView(&c, 1));
        if (!v)
            return std::nullopt;
        for (int bit = 3; bit >= 0; --bit)
            bits.append((*v >> bit) & 1 ? '1' : '0');
    }
    return bits;
}

void MarkBlocksUsed(QByteArray &map, qint64 offset, qint64 count)
{
    // A negative offset or a count of zero or less changes nothing.
    if (offset < 0 || count <= 0)
        return;
    // The end is clamped to the map: with 16 characters, offset 14 and count 5 mark only 14 and
    // 15.
    const qint64 end = std::min<qint64>(map.size(), offset + count);
    for (qint64 i = offset; i < end; ++i)
        map[i] = '1';
}

QByteArray readStretch(DeviceLink &link, quint32 address, int blocks, int bufferSize)
{
    const auto pair = hextext::splitAddress(address);
    // An address splitAddress cannot split and a failed call both give an empty reply; the callers
    // then fail to parse it or find it too short.
    if (!pair)
        return {};
    return link.readdatav20(bufferSize, blocks, pair->high, pair->low, "08").value_or(QByteArray());
}

QString addressBeyondRangeMessage(quint32 address)
{
    return keytutortext::mapAddressBeyondRange(QString::fromLatin1(hextext::upper(address, 4)));
}

QString fillFromHeader(DeviceTables &tables, QByteArrayView header)
{
    QString error;
    DeviceMap &m = tables.deviceMap;
    // DescriptorAddress is the word at byte 0 and AddressOffset the word at byte 6. If the second
    // fails, the first stays set.
    if (!takeWord(header, 0, m.descriptorAddress, error) || !takeWord(header, 6, m.addressOffset, error))
        return error;
    // The selector is characters 16 and 17, that is, byte 8. A shorter header gives fewer
    // characters.
    tables.memorySelector = header.toByteArray().mid(16, 2);
    return {};
}

QString readMapDescriptor(DeviceLink &link, DeviceTables &tables)
{
    DeviceMap &m = tables.deviceMap;
    if (QString e = checkStretch(m.descriptorAddress, kDescriptorBlocks); !e.isEmpty())
        return e;
    const QByteArray reply = readStretch(link, m.descriptorAddress, kDescriptorBlocks, kDescriptorBuffer);
    QString error;
    quint32 keyTable = 0;
    quint32 known = 0;
    quint32 allocation = 0;
    quint32 custom = 0;
    // The counts are stored as they are parsed, so an error leaves those parsed before it set.
    if (!takeWord(reply, 0, m.keyRecordCount, error) || !takeByte(reply, 7, m.directorySlotCount, error)
        || !takeWord(reply, 8, m.customBlockCount, error) || !takeByte(reply, 32, m.keyCodeCount, error)
        || !takeWord(reply, 16, keyTable, error) || !takeWord(reply, 24, known, error)
        || !takeWord(reply, 26, allocation, error) || !takeWord(reply, 28, custom, error))
        return error;
    // Raw table addresses are translated only after every field parsed, so on an error the four
    // addresses stay unchanged.
    m.keyTableAddress = TranslateAddress(m, keyTable);
    m.knownCodesAddress = TranslateAddress(m, known);
    m.allocationMapAddress = TranslateAddress(m, allocation);
    m.customAreaAddress = TranslateAddress(m, custom);
    return {};
}

QString readKeyCodeList(DeviceLink &link, DeviceTables &tables)
{
    const DeviceMap &m = tables.deviceMap;
    const quint32 address = m.descriptorAddress + kKeyCodeListOffset;
    if (QString e = checkStretch(address, kKeyCodeListBlocks); !e.isEmpty())
        return e;
    const QByteArray reply = readStretch(link, address, kKeyCodeListBlocks, kKeyCodeListBuffer);
    // A key without a record has no entry: nothing could be learned into it.
    const quint32 count = std::min(m.keyCodeCount, m.keyRecordCount);
    // Entry k is byte k of the list; byte 0 is not an entry. The codes are not checked as hex, and
    // each entry ends at the bar, waiting for readKeyTable's state digit.
    for (quint32 k = 1; k <= count; ++k)
        tables.keyStatusList.append(QString::fromLatin1(reply.mid(2 * k, 2)) + u'|');
    return {};
}

QString readKeyTable(DeviceLink &link, DeviceTables &tables)
{
    const DeviceMap &m = tables.deviceMap;
    // With no records nothing is read and recordStoredIds stays empty.
    if (m.keyRecordCount == 0)
        return {};
    const int blocks = keyTableBlocks(m);
    if (QString e = checkStretch(m.keyTableAddress, blocks); !e.isEmpty())
        return e;
    const QByteArray reply = readStretch(link, m.keyTableAddress, blocks, keyTableBuffer(m));
    QString error;
    for (quint32 i = 0; i < m.keyRecordCount; ++i) {
        // The byte at which record i starts, so its flags are byte `first`.
        const int first = int(i) * kKeyRecordBytes;
        quint32 flags = 0;
        if (!takeByte(reply, first, flags, error))
            return error;
        const bool holdsCode = remoteformat::holdsCode(flags);
        QByteArray storedId;
        if (holdsCode) {
            quint32 where = 0;
            if (!takeByte(reply, first + remoteformat::kCustomMarkByte, where, error))
                return error;
            // Only a code marked as lying in the custom area gets an id; other held codes leave
            // the id empty.
            if (where & remoteformat::kCustomCodeMark)
                storedId = reply.mid(2 * (first + remoteformat::kCodeIdByte), 2 * remoteformat::kCodeIdBytes);
        }
        // 0 = no code, 1 = a code that is not learned, 2 = learned. Records past the key code list
        // get no digit but still get an id below.
        if (i < quint32(tables.keyStatusList.size()))
            tables.keyStatusList[i].append(holdsCode ? ((flags & remoteformat::kFlagLearned) ? u'2' : u'1') : u'0');
        // Appended for every record, empty when there is none, so the index stays the record
        // number.
        tables.recordStoredIds.append(storedId);
    }
    return {};
}

QString readAllocationArea(DeviceLink &link, DeviceTables &tables)
{
    const DeviceMap &m = tables.deviceMap;
    const int blocks = allocationAreaBlocks(m);
    if (QString e = checkStretch(m.allocationMapAddress, blocks); !e.isEmpty())
        return e;
    const QByteArray reply = readStretch(link, m.allocationMapAddress, blocks, allocationAreaBuffer(m));
    const int bitmap = bitmapBytes(m.customBlockCount);
    // The bitmap's text is 2 characters per byte, clamped to the reply.
    const QByteArrayView bitmapText = QByteArrayView(reply).first(std::min<qsizetype>(reply.size(), 2 * bitmap));
    const auto bits = HexToBits(bitmapText);
    if (!bits) {
        // Only the message needs this scan: it finds the first bitmap byte that is not hex.
        for (int k = 0;; ++k)
            if (!hextext::byteAt(bitmapText, k))
                return byteError(bitmapText, k);
    }
    tables.allocationMap = *bits;
    QString error;
    for (quint32 slot = 0; slot < m.directorySlotCount; ++slot) {
        // Slots follow the bitmap, one after another.
        const int first = bitmap + int(slot) * kDirectorySlotBytes;
        quint32 high = 0;
        if (!takeByte(reply, first + remoteformat::kSlotFirstBlockHighByte, high, error))
            return error;
        // An unused slot is neither marked nor copied into customDirectory.
        if (!(high & remoteformat::kSlotInUse))
            continue;
        quint32 low = 0;
        quint32 count = 0;
        if (!takeByte(reply, first + remoteformat::kSlotFirstBlockLowByte, low, error)
            || !takeByte(reply, first + remoteformat::kSlotBlockCountByte, count, error))
            return error;
        // The in-use flag is known to be set here, so subtracting it leaves the high part of the
        // first block. A high part of 01 with low 20 is block 288, and a count of 3 marks 288 to
        // 290.
        MarkBlocksUsed(tables.allocationMap, qint64(high - remoteformat::kSlotInUse) * 256 + low, count);
        tables.customDirectory.append(reply.mid(2 * first, 2 * kDirectorySlotBytes));
    }
    // Set only after the bitmap and every slot parsed, so an error leaves it false.
    tables.allocationAreaRead = true;
    return {};
}

QString readKnownCodes(DeviceLink &link, DeviceTables &tables)
{
    const DeviceMap &m = tables.deviceMap;
    if (QString e = checkStretch(m.knownCodesAddress, kKnownCodesBlocks); !e.isEmpty())
        return e;
    const QByteArray reply = readStretch(link, m.knownCodesAddress, kKnownCodesBlocks, kKnownCodesBuffer);
    QString error;
    quint32 count = 0;
    // The count is the word at byte 0, and the entries begin at character 4.
    if (!takeWord(reply, 0, count, error))
        return error;
    // Entries past the bytes read are not known to the program.
    count = std::min<quint32>(count, kMaxKnownCodes);
    for (quint32 e = 0; e < count; ++e)
        tables.knownCodeIds.append(
            reply.mid(4 + 2 * kKnownCodeEntryBytes * qsizetype(e), 2 * remoteformat::kCodeIdBytes));
    return {};
}

QString readMemoryMap(DeviceLink &link, DeviceTables &tables)
{
    // The order matters: the descriptor supplies every later count and address, and the key code
    // list must exist before readKeyTable appends the state digits to it.
    for (auto step : {readMapDescriptor, readKeyCodeList, readKeyTable, readAllocationArea, readKnownCodes})
        if (QString error = step(link, tables); !error.isEmpty())
            return error;
    return {};
}

bool rereadTables(DeviceLink &link, DeviceTables &tables, QString *error)
{
    // Reading into fresh tables keeps the appending steps from adding to old lists, and a failure
    // leaves `tables` untouched.
    auto fresh = readTables(link, error);
    if (!fresh)
        return false;
    // readTables skips the handshake, so these three would otherwise come back empty.
    fresh->libraryVersion = tables.libraryVersion;
    fresh->firmwareVersion = tables.firmwareVersion;
    fresh->modelCode = tables.modelCode;
    tables = std::move(*fresh);
    return true;
}

AreaCheck checkAllocationArea(DeviceLink &link, const DeviceTables &tables)
{
    DeviceTables now;
    // Only the map is copied, so the read uses the same addresses and counts, and the lists start
    // empty.
    now.deviceMap = tables.deviceMap;
    if (!readAllocationArea(link, now).isEmpty())
        return AreaCheck::Unreadable;
    const bool same = now.allocationMap == tables.allocationMap
        && now.customDirectory.compare(tables.customDirectory, Qt::CaseInsensitive) == 0;
    return same ? AreaCheck::Same : AreaCheck::Changed;
}

std::optional<DeviceTables> readTables(DeviceLink &link, QString *error)
{
    DeviceTables tables;
    QString failure;
    const QByteArray info = readStretch(link, kInfoBlockAddress, kInfoBlockBlocks, kInfoBlockBuffer);
    const QByteArray header = readStretch(link, kHeaderAddress, kHeaderBlocks, kHeaderBuffer);
    // Both blocks are read before either is checked, and a short reply from either counts as no
    // remote.
    if (info.size() < kMinReplyLength || header.size() < kMinReplyLength)
        failure = keytutortext::noUrc();
    else
        failure = fillFromHeader(tables, header);
    if (failure.isEmpty())
        failure = readMemoryMap(link, tables);
    if (!failure.isEmpty()) {
        if (error)
            *error = failure;
        return std::nullopt;
    }
    // The identity is set only once every read has gone through.
    tables.deviceIdentity = info.left(kIdentityLength);
    return tables;
}

} // namespace devicemap
