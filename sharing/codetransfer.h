#pragma once

#include "backupfile.h"
#include "changejournal.h"
#include "clearing.h"
#include "codefiles.h"
#include "codestorage.h"
#include "learnedkeys.h"
#include "loadprogress.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class CodeConverter;
class DeviceLink;
struct DeviceTables;

// Moving codes between the remote and files: what export writes, what an
// import or a restore will change, and doing it. Every code goes into its
// key through CodeStorage, as learning stores a capture: data, then bitmap
// and directory, then the key record; a failure leaves that key as it was.
namespace codetransfer {

// The keys' signals as a file holds them, named after the keys' Paths. A key
// whose code cannot be rendered is left out and named in `leftOut` when
// given; without it, nothing is given, with the reason.
std::optional<QList<NamedSignal>> exportSignals(const QList<LearnedKey> &keys, QString *error,
                                                QList<learnedkeys::LeftOutKey> *leftOut = nullptr);

// The converted text of a signal, converted as a capture of it would be:
// its durations make the body of a pulse text, which the conversion library
// converts. Empty when it cannot be converted.
QByteArray convertSignal(CodeConverter &converter, const ircodec::Signal &signal);

// One key and what goes into it.
struct KeyChange
{
    enum class Kind { Write, Clear };
    Kind kind = Kind::Write;
    int index = -1; // key record number
    QByteArray keyCode;
    QString path;
    QString source;     // the signal's name, or the backup's description of the code
    ConvertedCode code; // for Write
};

struct ImportPlan
{
    QList<KeyChange> changes;
    QStringList unmatched; // "NAME: why", names that go to no key
};

// The keys of the remote: codes and Paths, in key table order.
struct RemoteKeys
{
    QList<QByteArray> codes;
    QStringList paths;
};
RemoteKeys remoteKeys(const DeviceTables &tables);

// Every signal of the file converted (a signal that cannot be converted
// refuses the whole file, naming its line), then matched to a key by name.
// With `progress`, each signal converted counts a step, and a cancel stops
// the plan (nothing, `error` left alone).
std::optional<ImportPlan> planImportAll(const QList<NamedSignal> &items, const DeviceTables &tables,
                                        CodeConverter &converter, QString *error, LoadProgress *progress = nullptr);
// Signal `signalIndex` of the file into the key with this code.
std::optional<ImportPlan> planImportSignal(const QList<NamedSignal> &items, int signalIndex, const QString &keyCode,
                                           const DeviceTables &tables, CodeConverter &converter, QString *error,
                                           LoadProgress *progress = nullptr);
// One signal, named as the matching rules say, into the key with this code.
std::optional<ImportPlan> planImportOne(const QList<NamedSignal> &items, const QString &signalName,
                                        const QString &keyCode, const DeviceTables &tables, CodeConverter &converter,
                                        QString *error);

// What restoring the backup changes: without `keys` the remote's Learned
// keys become exactly those of the backup (Learned keys it lacks are
// cleared); with `keys` (key codes) only those keys change. Keys that hold
// the backup's code already are left alone. Nothing, with the reason, when
// the backup was made for another model or memory map or names a key the
// remote lacks.
std::optional<QList<KeyChange>> planRestore(const BackupFile &backup, const BackupFile &remote,
                                            const DeviceTables &tables, const std::optional<QStringList> &keys,
                                            QString *error);

// The outcome of one change.
struct ChangeResult
{
    KeyChange change;
    bool ok = false;
    QString message;            // why it failed
    bool remoteChanged = false; // another program changed the remote's memory: the tables are stale
};

// Clears first, so that codes no key uses any more can make room, then
// writes; each change on its own, going on past failures. The changes are
// one change of the remote as a whole under a journal (changejournal.h,
// in `journalFolder`): were the program to end half-way, the next one to
// open the remote completes them or rolls them back. Nothing is written
// when the journal cannot be, nor when the remote's bitmap and directory
// are no longer what the tables say (each result says so); once another
// program's change is seen half-way, the changes left are not made.
QList<ChangeResult> apply(const QList<KeyChange> &changes, DeviceLink &link, DeviceTables &tables,
                          const QString &journalFolder = changejournal::folder());

// Every Learned key cleared, as Clearing::clearAllLearned does it, as one
// change under a journal; nothing is cleared when the journal cannot be
// written.
Clearing::AllResult clearAllLearned(DeviceLink &link, DeviceTables &tables,
                                    const QString &journalFolder = changejournal::folder());

// One line per change for people: "05 TV/MUTE <- Power (NEC D=4 F=8)".
QString describe(const KeyChange &change);

} // namespace codetransfer
