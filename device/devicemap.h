#pragma once

#include "remoteformat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class DeviceLink;

// The remote's addresses and counts, as its header and map descriptor give
// them. Every address here has gone through TranslateAddress already, so it
// is the address the device link takes. All fields are 0 until read.
struct DeviceMap
{
    quint32 descriptorAddress = 0;
    quint32 addressOffset = 0;
    quint32 keyRecordCount = 0;
    quint32 directorySlotCount = 0;
    quint32 customBlockCount = 0;
    quint32 keyTableAddress = 0;
    quint32 knownCodesAddress = 0;
    quint32 allocationMapAddress = 0;
    quint32 customAreaAddress = 0;
    quint32 keyCodeCount = 0;

    friend bool operator==(const DeviceMap &, const DeviceMap &) = default;
};

// The remote's tables as the program knows them: read by the start-up
// handshake, then kept equal to what the remote holds by learning and
// clearing. The main window owns one.
struct DeviceTables
{
    DeviceMap deviceMap;
    QByteArray deviceIdentity; // kIdentityLength characters
    QByteArray memorySelector; // 2 characters, the first argument of every write

    // What the handshake checked: the device library's version reply (up to
    // its zero filler), the firmware version bytes ("0102") and the model
    // code ("1004"). Shown to the user; nothing else depends on them.
    QByteArray libraryVersion;
    QByteArray firmwareVersion;
    QByteArray modelCode;

    // One entry "CC|S" per key record: key code, bar, state digit
    // (learning/keystatuslist.h works on it). Entry i belongs to record i.
    QStringList keyStatusList;

    // For every key record that holds a code lying in the custom code area,
    // that code's id; empty for the other records. Index = record number.
    // It covers all KeyRecordCount records, also those no key code names,
    // so that a stored code still in use is never taken for garbage.
    QList<QByteArray> recordStoredIds;

    // One "0"/"1" character per bit of the remote's allocation bitmap;
    // character b stands for block b (from 0) of the custom code area.
    QByteArray allocationMap;
    // The remote's in-use directory slots, 12 hex digits each, in slot order.
    QByteArray customDirectory;
    QList<QByteArray> knownCodeIds;

    // True once the whole allocation area (bitmap and every directory slot)
    // was read; storing codes relies on it.
    bool allocationAreaRead = false;

    // The code ids of the key records whose code lies in the custom code
    // area, in record order, repeats kept.
    QList<QByteArray> storedCodeIds() const;

    // Number of directory entries in use.
    int directoryEntryCount() const { return int(customDirectory.size() / (2 * remoteformat::kDirectorySlotBytes)); }
};

// Everything the tables hold, one item per line; for comparing two states.
QString describeTables(const DeviceTables &tables);

namespace devicemap {

// Fixed places and sizes of the remote's memory and of the reads.
constexpr quint32 kInfoBlockAddress = 0xB000;
constexpr int kInfoBlockBlocks = 6;
constexpr int kInfoBlockBuffer = 1024;
constexpr quint32 kHeaderAddress = 0xB03C;
constexpr int kHeaderBlocks = 2;
constexpr int kHeaderBuffer = 512;
constexpr int kDescriptorBlocks = 5;
constexpr int kDescriptorBuffer = 1024;
constexpr quint32 kKeyCodeListOffset = 32; // from the descriptor
constexpr int kKeyCodeListBlocks = 50;
constexpr int kKeyCodeListBuffer = 1024;
constexpr int kAllocationBuffer = 2048;
constexpr int kKnownCodesBlocks = 120;
constexpr int kKnownCodesBuffer = 2048;
constexpr int kVersionBuffer = 250;
// The leading characters of the information block's reply that identify the remote.
constexpr int kIdentityLength = 30;
// A reply shorter than this means the read failed.
constexpr int kMinReplyLength = 68;

constexpr int kBlockBytes = remoteformat::kBlockBytes;
constexpr int kKeyRecordBytes = remoteformat::kKeyRecordBytes;
constexpr int kDirectorySlotBytes = remoteformat::kDirectorySlotBytes;
constexpr int kKnownCodeEntryBytes = remoteformat::kKnownCodeEntryBytes;
// The known code entries that fit the 960 bytes read after the count.
constexpr int kMaxKnownCodes = 159;
constexpr quint32 kHighestAddress = 0xFFFF;

// Bytes of the allocation bitmap: one bit per custom block.
int bitmapBytes(quint32 customBlockCount);

// The reads' block counts and buffer sizes for a map.
int keyTableBlocks(const DeviceMap &map);
int keyTableBuffer(const DeviceMap &map);
int allocationAreaBlocks(const DeviceMap &map);
// 2048 bytes, or as many as the blocks need when the remote's allocation
// area is larger than that.
int allocationAreaBuffer(const DeviceMap &map);

// An address taken from the map descriptor, as the device link takes it:
// a - AddressOffset when that is not negative, else a + DescriptorAddress.
// The result may exceed FFFF; such an address is never read or written.
quint32 TranslateAddress(const DeviceMap &map, quint32 address);

// Four characters "0"/"1" per hex digit, most significant bit first; nothing
// when a character is not a hex digit.
std::optional<QByteArray> HexToBits(QByteArrayView digits);

// Sets characters offset .. offset + count - 1 of the map to "1". Only
// characters the map has are changed: it never grows.
void MarkBlocksUsed(QByteArray &map, qint64 offset, qint64 count);

// Reads `blocks` blocks of 8 bytes from `address` into a fresh buffer of
// `bufferSize` bytes: the whole buffer as text, or an empty text when the
// call fails or the address is beyond FFFF.
QByteArray readStretch(DeviceLink &link, quint32 address, int blocks, int bufferSize);

// The steps that fill the tables from the remote's memory. Each returns an
// empty text when it went through, or the error that stopped it (a value
// that is not a hexadecimal number, an address beyond FFFF); what was
// filled before the error stays filled.

// From the device header's reply: DescriptorAddress, AddressOffset,
// MemorySelector.
QString fillFromHeader(DeviceTables &tables, QByteArrayView header);
// Reads and fills, in this order: the map descriptor, the key code list,
// the key table, the allocation area and the known code list.
QString readMapDescriptor(DeviceLink &link, DeviceTables &tables);
QString readKeyCodeList(DeviceLink &link, DeviceTables &tables);
QString readKeyTable(DeviceLink &link, DeviceTables &tables);
QString readAllocationArea(DeviceLink &link, DeviceTables &tables);
QString readKnownCodes(DeviceLink &link, DeviceTables &tables);

// All five reads above in order, stopping at the first error.
QString readMemoryMap(DeviceLink &link, DeviceTables &tables);

// The device header and the memory map, without the handshake's link wait,
// version checks and messages: what a fresh start would read of the
// remote's memory. Nothing, with the reason, when a read fails or stops.
std::optional<DeviceTables> readTables(DeviceLink &link, QString *error = nullptr);

// The remote's allocation area (bitmap and directory) read now, against the
// tables' copy of it: the same, changed by someone else, or unreadable.
enum class AreaCheck { Same, Changed, Unreadable };
AreaCheck checkAllocationArea(DeviceLink &link, const DeviceTables &tables);

// The tables read again from the remote's memory in place of `tables`, as
// readTables reads them, keeping what the handshake checked (the versions
// and model). False, with the reason, when a read fails; `tables` stay then.
bool rereadTables(DeviceLink &link, DeviceTables &tables, QString *error = nullptr);

// The message for a map address the device link cannot take.
QString addressBeyondRangeMessage(quint32 address);

} // namespace devicemap
