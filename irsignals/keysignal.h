#pragma once

#include "irsignal.h"
#include "remoteformat.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The signal a key of the remote sends, from what the remote holds for it:
// the key record (22 bytes: flags, 00, stored-code mark, code id, fields A
// and B) and, for a code stored in the custom code area, its directory entry
// and blocks. The virtual remote renders what it emits with it, keytutor what
// it shows of a key and irtool what it writes of one; it reads no memory
// itself.
namespace keysignal {

// A key record's length, a custom code area block's and a directory slot's.
constexpr int kRecordBytes = remoteformat::kKeyRecordBytes;
constexpr int kBlockBytes = remoteformat::kBlockBytes;
constexpr int kSlotBytes = remoteformat::kDirectorySlotBytes;

// A directory slot in use: the code's id and where its blocks lie.
struct DirectoryEntry
{
    QByteArray id; // three bytes
    int firstBlock = 0;
    int blockCount = 0;
};

// One key as the remote holds it.
struct StoredKey
{
    int index = 0;                       // the record's place in the key table (for messages)
    QByteArray record;                   // the key record's bytes
    std::optional<DirectoryEntry> entry; // the directory entry of its stored code
    QByteArray blocks;                   // the blocks of that entry, kBlockBytes each
};

struct KeySignal
{
    std::optional<ircodec::Signal> signal;
    QString error; // one line, when there is no signal
};

// The id of the code a record keeps in the custom code area; nothing for a
// record of a known code or one that holds no code.
std::optional<QByteArray> storedCodeId(const QByteArray &record);

// The in-use slot for `id` among `directory` (kSlotBytes each: id, first block
// low, in-use bit 7 and first block high, block count).
std::optional<DirectoryEntry> findDirectoryEntry(const QByteArray &directory, const QByteArray &id);

// The signal of `key`, held for holdMs (0: a short press), as press number
// `press`: a protocol's toggle takes press modulo its press states.
KeySignal render(const StoredKey &key, int holdMs = 0, unsigned press = 0);

// The signal of the code a record names (its bytes from the start, at least
// up to field B), with the stored code's blocks (empty for a known code).
// Nothing when the record names no code or the code renders no signal.
std::optional<ircodec::Signal> codeSignal(const QByteArray &record, const QByteArray &blocks, int holdMs = 0,
                                          unsigned press = 0);

// "FREQ_HZ D1 D2 ...": carrier in Hz, durations in µs, mark first; what
// `urc-sim ctl emit` prints.
QString signalText(const ircodec::Signal &signal);

} // namespace keysignal
