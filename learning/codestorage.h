#pragma once

#include "devicemap.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

class DeviceLink;

// Storing a converted code in one key of the remote.
//
// The converted text "id::A:B:::data" becomes a key record: "C00000" or
// "C00080", the code id, field A and field B. A code the remote cannot
// render by itself also needs its data in the custom code area. Writes go
// in this order, each only when the one before succeeded:
//   1. the code data into free blocks (first fit),
//   2. the allocation bitmap with the whole directory,
//   3. the key record.
// The key becomes Learned only after its record was written. Whatever
// fails, the tables afterwards say what the remote holds: a failed write is
// taken to have changed nothing. Before the first of these writes the
// remote's bitmap and directory are read back: when another program changed
// them, the tables are stale and nothing is written.
//
// A code stored once is kept: the same code learned on another key, or
// again after a failed record write, refers to the stored copy. An id says
// nothing certain about the data (a raw code's id is a hash of it), so a
// stored copy is reused only when its blocks, read back from the remote,
// equal the new data; different data under the same id is stored under
// the next free id with the same first byte, and the key record names
// that id. A signal learned again from another capture is packed a little
// apart by the receiver's jitter: given the captured durations, a stored
// copy that gives them back within the packing's own reach is taken as
// the same code, already stored. When the
// custom area or the directory has no room left, the stored codes that no
// key record refers to any more (their keys were cleared or learned anew)
// are given back first.

// The parts of a converted text.
struct ConvertedCode
{
    QByteArray id;     // six hex digits
    QByteArray fieldA; // hex pairs, may be empty
    QByteArray fieldB;
    QByteArray data; // hex pairs, may be empty

    friend bool operator==(const ConvertedCode &, const ConvertedCode &) = default;
};

// Nothing when a separator is missing, the id is not six hex digits, or a
// field is not whole hex pairs.
std::optional<ConvertedCode> splitConvertedText(QByteArrayView text);
// The id is six hex digits and every field whole hex pairs.
bool isWellFormed(const ConvertedCode &code);

struct LearnOutcome
{
    enum class Status {
        Stored,           // the key record was written; the key is Learned
        NotConverted,     // empty or malformed converted text
        NoKeyEntry,       // the key has no record in the remote's key table
        RecordTooLong,    // header, id and fields exceed the 22-byte record
        BadCodeData,      // data not whole 8-byte blocks, none, or above 255 blocks
        MemoryUnknown,    // the allocation area was not read at start-up
        InvalidMemoryMap, // a write would go beyond FFFF
        MemoryFull,       // no free run of blocks, even after giving back unused codes
        DirectoryFull,    // no free directory slot, even after giving back unused codes
        WriteFailed,      // the remote refused a write; nothing after it was written
        RemoteChanged,    // the remote's bitmap or directory differ from the tables; nothing written
    };

    Status status = Status::NotConverted;
    int keyIndex = -1;
    QByteArray recordText;
    bool needsStorage = false; // the code lies in the custom code area
    bool newlyStored = false;  // its data was written by this attempt
    int blocks = 0;            // blocks the stored code takes

    bool succeeded() const { return status == Status::Stored; }
    // The text for the user; empty on success.
    QString message() const;
};

namespace codestorage {

constexpr int kMaxCodeBlocks = 255;

// First fit: the first block b with b + need <= blockCount whose blocks
// b .. b + need - 1 are all "0" in the map. A character the map lacks
// counts as used.
std::optional<int> firstFit(QByteArrayView allocationMap, int blockCount, int need);

// The map eight characters at a time, each group one byte (first character
// = most significant bit), as upper-case hex.
QByteArray PackAllocationMap(QByteArrayView allocationMap);

// The directory entry of a code at `firstBlock` taking `blocks` blocks.
QByteArray directoryEntry(QByteArrayView id, int firstBlock, int blocks);

} // namespace codestorage

class CodeStorage
{
public:
    CodeStorage(DeviceLink &link, DeviceTables &tables);

    // The remote knows the code by itself (case ignored).
    bool IsKnownCode(QByteArrayView id) const;
    // The code's data must lie in the custom code area: not known, and its
    // first byte 22h or more or its other bytes not both zero.
    bool needsStorage(QByteArrayView id) const;
    // The custom code directory holds the code (case ignored).
    bool IsCodeStored(QByteArrayView id) const;

    // Stores the converted text in the key whose code is `keyCode` (record
    // found without regard to case). `captured`: the durations the text was
    // converted from, when known.
    LearnOutcome learn(QStringView keyCode, QByteArrayView convertedText, std::span<const int> captured = {});
    // The same for key record `keyIndex`; a code that is not well formed
    // gives NotConverted.
    LearnOutcome learnAt(int keyIndex, const ConvertedCode &code, std::span<const int> captured = {});

    // Reserves blocks and a directory slot for the data and writes the data,
    // then the bitmap and directory. Status Stored when both were written.
    LearnOutcome::Status StoreCodeData(QByteArrayView id, QByteArrayView data);

    // The data of a stored code, read from its blocks in the remote (hex,
    // upper case); nothing when the directory lacks it or the read fails.
    std::optional<QByteArray> storedData(QByteArrayView id);

private:
    // The directory entry (12 digits) of the code, the first should there
    // be two; empty when the directory lacks it.
    QByteArrayView directoryEntryOf(QByteArrayView id) const;
    // The stored blocks of the code equal `data` (hex, case ignored); false
    // when they cannot be read.
    bool storedDataEquals(QByteArrayView id, QByteArrayView data);
    // The id to keep `data` under: `id` unless the directory holds other
    // data under it, else the first id after it (first byte kept, the other
    // two stepped) that holds this very data or that no directory entry,
    // known code or key record uses. `stored`: the data is there already.
    std::optional<QByteArray> idForData(const QByteArray &id, QByteArrayView data, bool &stored);
    bool referencedByRecord(QByteArrayView id) const;
    // The id of a stored code of as many blocks as `data` whose signal gives
    // back `captured`; nothing when none does.
    std::optional<QByteArray> storedCopyOf(QByteArrayView data, std::span<const int> captured);

    // Before the first write of storing a code: Stored when the remote's
    // bitmap and directory are still what the tables say, RemoteChanged when
    // another program changed them (blocks chosen from a stale bitmap could
    // overwrite its codes), WriteFailed when they cannot be read.
    LearnOutcome::Status checkAllocationArea();
    bool writeAt(quint32 address, QByteArrayView data);
    // Writes this bitmap and directory; the tables take them only when the
    // remote took the write.
    bool writeAllocationArea(const QByteArray &allocationMap, const QByteArray &directory);
    // Gives back the stored codes no key record refers to; true when any.
    bool reclaimUnused(LearnOutcome::Status &status);

    DeviceLink &m_link;
    DeviceTables &m_tables;
};
