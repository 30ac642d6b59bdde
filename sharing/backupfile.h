#pragma once

#include "devicemap.h"
#include "durablefile.h"
#include "learnedkeys.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A backup of the remote's learned keys: a UTF-8 text file (.hlv718), one
// item per line, '#' starting a comment line:
//
//   hlv718-backup 1
//   model 1004
//   firmware 0102
//   identity <the remote's 30 identity characters>
//   map descriptor=1000 offset=0400 keyrecords=70 slots=80 blocks=4096 ...
//   # TV/MUTE: NEC D=4 F=8
//   key 05 TV/MUTE
//   record C000000100000408
//   data 0011223344556677...        (only for a code in the custom area)
//   end
//
// "map" names every field of the remote's memory map (addresses in hex,
// counts in decimal); a backup is restored only onto a remote of the same
// model and map. "record" is the key record as learning writes it (header,
// code id, field A, field B) and "data" the code's blocks, both hex. The
// comment above each key says what it holds, for people; it is not read.
// Assigned (factory) keys are not in a backup. "end" closes the file, so a
// cut-off file is told from a whole one.
struct BackupFile
{
    static constexpr int kVersion = 1;

    QByteArray model;    // four digits, "1004"
    QByteArray firmware; // four digits, "0102"
    QByteArray identity; // the remote's identity characters
    DeviceMap map;
    QList<LearnedKey> keys;
};

namespace backupfile {

QByteArray format(const BackupFile &backup);

// Nothing, with the reason naming the line, when the text is not a whole
// backup of this version.
std::optional<BackupFile> parse(const QByteArray &text, QString *error);

// The remote's learned keys (and its assigned ones when asked) with its
// model, firmware, identity and map; a key whose code cannot be read is left
// out and named in `leftOut`.
std::optional<BackupFile> fromRemote(DeviceLink &link, const DeviceTables &tables, QString *error,
                                     QList<learnedkeys::LeftOutKey> *leftOut = nullptr, bool alsoAssigned = false);

// Empty when the backup was made on a remote of this model and memory map;
// otherwise why it does not fit.
QString mismatch(const BackupFile &backup, const BackupFile &remote);

// Reading and writing files: a file is written whole and on disk, or the
// one it replaces stays as it was.
std::optional<BackupFile> load(const QString &path, QString *error);
bool save(const BackupFile &backup, const QString &path, QString *error, FileAccess access = FileAccess::Usual);

// Whether the file begins as save() begins a backup; only that is read.
bool beginsAsBackup(const QString &path);

} // namespace backupfile
