#pragma once

#include "backupfile.h"
#include "learnedkeys.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DeviceLink;
struct DeviceTables;

// A change of many keys made all or nothing, as a database commits one.
// Before the first write to the remote, a journal is written durably into
// the per-user folder: which remote (identity and memory map), which keys,
// what each of them held before and what each is to hold. It is removed
// after the last write. A program that opens the remote and finds the
// journal of an unfinished change (its writer gone: it holds a lock on the
// file's lock while it runs) settles it before anything else:
//   - it completes the change when every wanted code goes in: each key is
//     given what the journal wants it to hold, clears first;
//   - otherwise it rolls back: each key is given what it held before;
//   - when neither goes through, the journal cannot be read, or it names
//     another remote or memory map, the file is left where it is, the reason
//     is said, and no change of many keys of that remote starts while it is.
// Giving a key a state writes the same whether the key holds it already or
// not, so a settling that is itself cut short is settled again next time.
//
// The file, text:
//   hlv718-journal 1
//   started 2026-12-13T01:02:03
//   keys 05 06 14                   (the key codes the change touches)
//   before
//   <a backup (backupfile.h) of those keys that held a code, assigned too>
//   wanted
//   <a backup of those keys that are to hold a code>
// A key of "keys" missing from a part is empty there. A key whose code could
// not be read before the change counts as empty before it.
struct ChangeJournal
{
    static constexpr int kVersion = 1;

    QDateTime started;
    QList<QByteArray> keys; // key codes, two hex digits
    BackupFile before;
    BackupFile wanted;
};

namespace changejournal {

QByteArray format(const ChangeJournal &journal);
// Nothing, with the reason, when the text is not a whole journal.
std::optional<ChangeJournal> parse(const QByteArray &text, QString *error);

// The folder of journals: keytutor's per-user folder (sharedFolder), which irtool shares
// so that either finds the other's. Empty when it cannot be made.
QString folder();
// The journal of the remote with this identity in `folder`.
QString pathFor(const QString &folder, const QByteArrayView identity);

// A change under way: its journal is on disk and locked until finish()
// (or the end of the object) removes it.
class Change
{
public:
    ~Change();
    Change(const Change &) = delete;
    Change &operator=(const Change &) = delete;

    const QString &path() const { return m_path; }
    // Removes the journal, after the last write.
    void finish();

private:
    friend std::unique_ptr<Change> begin(DeviceLink &, const DeviceTables &, const QList<int> &,
                                         const QList<LearnedKey> &, QString *, const QString &);
    Change(QString path, int lock);

    QString m_path;
    int m_lock = -1;
};

// Reads what key records `indices` hold now and writes the journal of
// giving them `wanted` (those of them that are to hold a code; the others
// are to be empty). Nothing, with the reason, when the keys or the remote
// cannot be read, the journal cannot be written, or an unsettled journal of
// this remote is there already: nothing may be written then.
std::unique_ptr<Change> begin(DeviceLink &link, const DeviceTables &tables, const QList<int> &indices,
                              const QList<LearnedKey> &wanted, QString *error,
                              const QString &folder = changejournal::folder());

// What opening the remote did with the journal of an unfinished change.
struct Settled
{
    enum class Kind {
        None,       // there was none (or its writer still runs)
        Completed,  // every key holds what the change wanted
        RolledBack, // every key holds what it held before
        Left,       // the journal stays where it is, unsettled
    };
    Kind kind = Kind::None;
    qsizetype keys = 0;
    QDateTime started;
    QString path;
    QString why; // RolledBack: why it was not completed; Left: why it was left

    // For people; empty for None.
    QString text() const;
};

// Settles the journal in `folder` of the remote `tables` were read from.
// When anything was written, the tables are read again from the remote.
Settled settle(DeviceLink &link, DeviceTables &tables, const QString &folder = changejournal::folder());

// Gives key record `index` the state `want` (empty when null), as a change
// or its settling does: a code through CodeStorage (data, bitmap and
// directory, record), a record without data written as it is, an empty key
// cleared. True when the remote took every write; else `why` says what not.
bool putKey(DeviceLink &link, DeviceTables &tables, int index, const LearnedKey *want, QString *why);

} // namespace changejournal
