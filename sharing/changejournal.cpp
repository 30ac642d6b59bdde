/*
 * Makes a change of several keys on a remote recoverable. begin() takes a lock file kept beside a
 * journal named from the remote's identity, records the affected keys as they are ("before") and
 * as they should become ("wanted"), and writes that journal durably; the returned Change removes
 * the journal and releases the lock when finished or destroyed. putKey() puts one key into its
 * wanted state. settle() finds a journal of the connected remote whose lock is free, tries to
 * complete that change and, failing that, to roll it back, and removes the journal only when one
 * of the two fully succeeded. The lock keeps settle() away from a change still running in another
 * program.
 */
#include "changejournal.h"

#include "clearing.h"
#include "codestorage.h"
#include "devicelink.h"
#include "devicemap.h"
#include "durablefile.h"
#include "hextext.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "sharinglog.h"
#include "sharingtexts.h"
#include "signaltexts.h"
#include "smallfile.h"
#include "userfolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <unistd.h>

namespace changejournal {

namespace {

// kBefore and kWanted are lines on their own that open the two embedded backups; format() writes
// them and parse() splits on them.
constexpr char kMagic[] = "hlv718-journal";
constexpr char kBefore[] = "before";
constexpr char kWanted[] = "wanted";
// How long a change waits for another change of a remote of the same
// identity to end.
constexpr int kLockWaitMs = 20000;
// flock is asked without blocking, so waiting is a sleep loop: 20000 / 20 gives at most about a
// thousand tries.
constexpr int kLockStepMs = 20;

QString systemError()
{
    // Reads errno, so it is useful only straight after the call that failed.
    return QString::fromLocal8Bit(std::strerror(errno));
}

void syncFolder(const QString &file)
{
    // The folder itself is fsynced so that creating or removing the journal's name reaches the
    // disk, not only its contents. A folder that cannot be opened is skipped without a word.
    const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The lock beside the journal, held by the program whose change it is
// while the change runs; the system lets go of it however that program ends.
// -1 when it cannot be had (`busy`: another program holds it).
int takeLock(const QString &journal, bool wait, bool *busy)
{
    *busy = false;
    // O_NOFOLLOW refuses a link in the lock's place. The lock file is created 0600 and is never
    // removed; only the journal is.
    const int fd = ::open(QFile::encodeName(journal + QStringLiteral(".lock")).constData(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    for (int waited = 0;; waited += kLockStepMs) {
        // A flock belongs to this open file and ends when `fd` is closed or the process ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        // Any error other than contention or an interruption gives -1 with `busy` false, which
        // callers report as a system error.
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        // With `wait` false, as settle() asks, the first refusal reports busy.
        if (!wait || waited >= kLockWaitMs) {
            *busy = true;
            break;
        }
        QThread::msleep(kLockStepMs);
    }
    ::close(fd);
    return -1;
}

bool removeJournal(const QString &path)
{
    // A failed remove still counts as success when the file is gone anyway.
    if (!QFile::remove(path) && QFileInfo::exists(path)) {
        qCWarning(lcSharing, "journal %s: not removed", qUtf8Printable(path));
        return false;
    }
    // Syncing the folder keeps the removal across a crash.
    syncFolder(path);
    return true;
}

QByteArray keyCodeAt(const DeviceTables &tables, int index)
{
    // value() gives a default entry for an index out of range. Codes are uppercased to match the
    // codes in journals and backups.
    return keystatus::codeOf(tables.keyStatusList.value(index)).toLatin1().toUpper();
}

// The key record `record` (hex) written as it is into record `index`; the
// tables take the state and stored code its header says.
bool writeRecord(DeviceLink &link, DeviceTables &tables, int index, const QByteArray &record)
{
    const DeviceMap &map = tables.deviceMap;
    // The index must lie within both the status list and the map's record count.
    if (index < 0 || index >= tables.keyStatusList.size() || quint32(index) >= map.keyRecordCount)
        return false;
    // The address is the key table plus the record size times the index; it fails when
    // splitAddress cannot split it into high and low parts.
    const auto address = hextext::splitAddress(map.keyTableAddress + quint32(devicemap::kKeyRecordBytes) * index);
    if (!address || !link.writedatav20(tables.memorySelector, address->high, address->low, record))
        return false;
    const auto parts = learnedkeys::recordParts(record);
    // The first byte holds the flags; when it cannot be read they count as 0.
    const quint32 flags = hextext::byteAt(record, 0).value_or(0);
    KeyState state = KeyState::Empty;
    if (remoteformat::holdsCode(flags))
        state = (flags & remoteformat::kFlagLearned) ? KeyState::Learned : KeyState::Assigned;
    keystatus::SetKeyState(tables.keyStatusList, index, state);
    // recordStoredIds grows to reach `index`. A stored id is kept only for a non-empty key whose
    // record marks its code as stored.
    if (tables.recordStoredIds.size() <= index)
        tables.recordStoredIds.resize(index + 1);
    tables.recordStoredIds[index] = state != KeyState::Empty && parts && parts->stored ? parts->id : QByteArray();
    return true;
}

// Keys to be empty first, so that the codes they held may make room.
QList<int> clearsFirst(const QList<int> &indices, const std::function<const LearnedKey *(int)> &stateOf)
{
    // Two passes keep the given order within each group. For example, with indices 3, 5, 7 and
    // only 5 to become empty, the order is 5, 3, 7.
    QList<int> order;
    for (bool empty : {true, false})
        for (int i : indices)
            if ((stateOf(i) == nullptr) == empty)
                order << i;
    return order;
}

} // namespace

QByteArray format(const ChangeJournal &journal)
{
    QByteArray out = "# HLV-718 change journal: keys of one remote being changed; removed once the change is "
                     "made.\n";
    out += QByteArray(kMagic) + ' ' + QByteArray::number(ChangeJournal::kVersion) + '\n';
    out += "started " + journal.started.toString(Qt::ISODate).toLatin1() + '\n';
    out += "keys " + journal.keys.join(' ') + '\n';
    // Each embedded part is a complete backup text, with its own heading and "end".
    out += QByteArray(kBefore) + '\n' + backupfile::format(journal.before);
    out += QByteArray(kWanted) + '\n' + backupfile::format(journal.wanted);
    return out;
}

std::optional<ChangeJournal> parse(const QByteArray &text, QString *error)
{
    ChangeJournal journal;
    bool versionSeen = false, keysSeen = false;
    QByteArray parts[2]; // before, wanted
    int part = -1;
    int lineNo = 0;
    auto fail = [&](const QString &why) -> std::optional<ChangeJournal> {
        *error = lineNo ? signaltexts::atLine(lineNo, why) : why;
        return std::nullopt;
    };
    for (const QByteArray &raw : text.split('\n')) {
        ++lineNo;
        const QByteArray line = raw.trimmed();
        // Inside a part every raw line, blank and comment lines too, is copied as it is until a
        // "wanted" line. So "wanted" closes "before", and the wanted part runs to the end of the
        // text.
        if (part >= 0 && line != kWanted) {
            parts[part] += raw + '\n';
            continue;
        }
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype space = line.indexOf(' ');
        const QByteArray item = space < 0 ? line : line.left(space);
        const QByteArray value = space < 0 ? QByteArray() : line.mid(space + 1).trimmed();
        if (!versionSeen) {
            if (item != kMagic)
                return fail(sharingtexts::notAJournal(QString::fromUtf8(line.left(40))));
            if (value != QByteArray::number(ChangeJournal::kVersion))
                return fail(sharingtexts::journalVersionUnsupported(QString::fromUtf8(value), ChangeJournal::kVersion));
            versionSeen = true;
        } else if (item == "started" && part < 0) {
            journal.started = QDateTime::fromString(QString::fromLatin1(value), Qt::ISODate);
            if (!journal.started.isValid())
                return fail(sharingtexts::unknownItem(QString::fromUtf8(line.left(40))));
        } else if (item == "keys" && part < 0) {
            for (const QByteArray &code : value.split(' ')) {
                if (code.size() != 2 || !hextext::isHexPairs(code))
                    return fail(sharingtexts::keyCodeNotTwoHexDigits(QString::fromUtf8(code)));
                journal.keys << code.toUpper();
            }
            keysSeen = true;
        } else if (line == kBefore && part < 0) {
            part = 0;
        } else if (line == kWanted && part == 0) {
            part = 1;
        } else {
            return fail(sharingtexts::unknownItem(QString::fromUtf8(item.left(40))));
        }
    }
    // lineNo is reset so that the checks after the loop report without a line number.
    lineNo = 0;
    if (!versionSeen)
        return fail(sharingtexts::fileEmpty());
    if (!journal.started.isValid())
        return fail(sharingtexts::journalItemMissing(QStringLiteral("started")));
    if (!keysSeen)
        return fail(sharingtexts::journalItemMissing(QStringLiteral("keys")));
    // With part < 0 the "before" line is missing; with part 0 the "wanted" line is.
    if (part < 1)
        return fail(sharingtexts::journalItemMissing(QLatin1String(part < 0 ? kBefore : kWanted)));
    const char *names[2] = {kBefore, kWanted};
    BackupFile *backups[2] = {&journal.before, &journal.wanted};
    // Each part is parsed with line numbers of its own, and every key in it must be among the
    // journal's keys.
    for (int p = 0; p < 2; ++p) {
        QString why;
        const auto backup = backupfile::parse(parts[p], &why);
        if (!backup)
            return fail(sharingtexts::journalPart(QLatin1String(names[p]), why));
        *backups[p] = *backup;
        for (const LearnedKey &key : backup->keys)
            if (!journal.keys.contains(key.keyCode))
                return fail(sharingtexts::journalKeyOutside(QString::fromLatin1(key.keyCode)));
    }
    // Both parts must describe the same identity and map.
    if (journal.before.identity != journal.wanted.identity || !(journal.before.map == journal.wanted.map))
        return fail(sharingtexts::journalOfOtherRemote());
    return journal;
}

QString folder()
{
    return sharedFolder();
}

QString pathFor(const QString &folder, const QByteArrayView identity)
{
    // The first 16 hex characters of the identity's SHA-1 give one journal name, and so one lock,
    // per identity, without the identity's characters appearing in the file name.
    const QByteArray hash = QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16);
    return folder + QStringLiteral("/changes-") + QString::fromLatin1(hash) + QStringLiteral(".journal");
}

// Takes over the lock descriptor, which finish() closes.
Change::Change(QString path, int lock)
    : m_path(std::move(path))
    , m_lock(lock)
{
}

Change::~Change()
{
    finish();
}

void Change::finish()
{
    // m_lock < 0 marks a change already finished, so an explicit finish() followed by the
    // destructor acts once.
    if (m_lock < 0)
        return;
    // When removal fails the lock is still released, and the journal stays for settle() to find.
    if (removeJournal(m_path))
        qCDebug(lcSharing, "journal %s: change made, removed", qUtf8Printable(m_path));
    ::close(m_lock);
    m_lock = -1;
}

std::unique_ptr<Change> begin(DeviceLink &link, const DeviceTables &tables, const QList<int> &indices,
                              const QList<LearnedKey> &wanted, QString *error, const QString &folder)
{
    if (folder.isEmpty()) {
        *error = sharingtexts::journalNotWritten(sharingtexts::noJournalFolder());
        return nullptr;
    }
    const QString path = pathFor(folder, tables.deviceIdentity);
    bool busy = false;
    // Waits up to kLockWaitMs while another change of a remote of the same identity runs.
    const int lock = takeLock(path, true, &busy);
    if (lock < 0) {
        *error = busy ? sharingtexts::journalBusy() : sharingtexts::journalNotWritten(systemError());
        return nullptr;
    }
    auto refuse = [&](const QString &why) -> std::unique_ptr<Change> {
        ::close(lock);
        *error = why;
        qCWarning(lcSharing, "change not begun: %s", qUtf8Printable(why));
        return nullptr;
    };
    // A journal present once the lock is held belongs to a change that did not end; nothing new
    // begins until it is settled.
    if (QFileInfo::exists(path))
        return refuse(sharingtexts::journalWaiting(path));

    QString why;
    QList<learnedkeys::LeftOutKey> leftOut;
    // alsoAssigned is true, so "before" also holds assigned keys, which settle() can then put
    // back.
    auto before = backupfile::fromRemote(link, tables, &why, &leftOut, true);
    if (!before)
        return refuse(sharingtexts::journalNotWritten(why));
    // Only the affected keys stay. An affected key missing from "before" was empty, and settle()
    // empties it again when rolling back.
    before->keys.removeIf([&](const LearnedKey &k) { return !indices.contains(k.index); });
    ChangeJournal journal;
    journal.started = QDateTime::currentDateTime();
    // journal.keys lists every affected key, including those missing from both parts.
    for (int i : indices)
        journal.keys << keyCodeAt(tables, i);
    journal.before = *before;
    // "wanted" keeps the header and map of "before"; only its keys are replaced, sorted by index.
    journal.wanted = *before;
    journal.wanted.keys = wanted;
    std::sort(journal.wanted.keys.begin(), journal.wanted.keys.end(),
              [](const LearnedKey &a, const LearnedKey &b) { return a.index < b.index; });
    // The journal is on disk, owner-only, before any key is touched. If writing fails, refuse()
    // closes the lock.
    if (!writeFileDurably(path, format(journal), &why, FileAccess::OwnerOnly))
        return refuse(sharingtexts::journalNotWritten(why));
    qCDebug(lcSharing, "journal %s: written, %lld keys", qUtf8Printable(path), qlonglong(indices.size()));
    return std::unique_ptr<Change>(new Change(path, lock));
}

bool putKey(DeviceLink &link, DeviceTables &tables, int index, const LearnedKey *want, QString *why)
{
    const QByteArray code = keyCodeAt(tables, index);
    const auto failed = [&](const QString &reason) {
        *why = sharingtexts::keyNotGiven(QString::fromLatin1(code), learnedkeys::pathOf(code), reason);
        return false;
    };
    // A null `want` means the key is to end up empty.
    if (!want)
        return Clearing(link, tables).clearRecord(index) || failed(keytutortext::deleteFailed());
    // A key with data is learned again through CodeStorage, from the parts of its wanted record.
    if (!want->data.isEmpty()) {
        const auto parts = learnedkeys::recordParts(want->record);
        if (!parts)
            return failed(keytutortext::learnFailed());
        const LearnOutcome outcome = CodeStorage(link, tables)
                                         .learnAt(index,
                                                  ConvertedCode{parts->id, parts->fieldA, parts->fieldB, want->data});
        if (!outcome.succeeded())
            return failed(outcome.message());
        // Learning writes a learned key's header; only another one (an
        // assigned key's) is written over it, and only for the same code.
        if (outcome.recordText.compare(want->record, Qt::CaseInsensitive) == 0
            || outcome.recordText.mid(6).compare(want->record.mid(6), Qt::CaseInsensitive) != 0)
            return true;
    }
    // A key without data gets its record written directly, as does a learned key whose record
    // differs from the wanted one only in the first six characters.
    return writeRecord(link, tables, index, want->record) || failed(keytutortext::writeFailed());
}

QString Settled::text() const
{
    // Formatted without a time zone. Kind::None yields an empty text.
    const QString when = started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    switch (kind) {
    case Kind::None:
        break;
    case Kind::Completed:
        return sharingtexts::changeCompleted(keys, when);
    case Kind::RolledBack:
        return sharingtexts::changeRolledBack(keys, when, why);
    case Kind::Left:
        return sharingtexts::changeLeft(path, why);
    }
    return {};
}

Settled settle(DeviceLink &link, DeviceTables &tables, const QString &folder)
{
    Settled settled;
    // Without a folder or an identity there is no journal to look for.
    if (folder.isEmpty() || tables.deviceIdentity.isEmpty())
        return settled;
    const QString path = pathFor(folder, tables.deviceIdentity);
    if (!QFileInfo::exists(path))
        return settled;
    bool busy = false;
    // No waiting: a lock held elsewhere means the change is still running.
    const int lock = takeLock(path, false, &busy);
    if (lock < 0) {
        // A change still runs, in a program that holds another remote of
        // this identity: it is not unfinished.
        qCDebug(lcSharing, "journal %s: %s, left alone", qUtf8Printable(path), busy ? "in use" : "not lockable");
        return settled;
    }
    const auto unlock = qScopeGuard([lock] { ::close(lock); });
    // Checked again once the lock is held, since another program may have settled and removed the
    // journal in the meantime.
    if (!QFileInfo::exists(path))
        return settled;
    settled.path = path;
    const auto left = [&](const QString &why) {
        settled.kind = Settled::Kind::Left;
        settled.why = why;
        qCWarning(lcSharing, "journal %s: left unsettled: %s", qUtf8Printable(path), qUtf8Printable(why));
        return settled;
    };

    QString why;
    const auto bytes = smallfile::read(path, sharingtexts::aJournal(), &why);
    const auto journal = bytes ? parse(*bytes, &why) : std::nullopt;
    if (!journal)
        return left(sharingtexts::journalUnreadable(why));
    // A journal whose identity or map differs from the connected remote's is left as it is.
    if (journal->before.identity != tables.deviceIdentity || !(journal->before.map == tables.deviceMap))
        return left(sharingtexts::journalOfOtherRemote());
    settled.keys = journal->keys.size();
    settled.started = journal->started;

    QList<int> indices;
    for (const QByteArray &code : journal->keys) {
        // A code the remote lacks leaves the journal unsettled, before any key is changed.
        const auto index = keystatus::KeyEntryIndex(tables.keyStatusList, QString::fromLatin1(code));
        if (!index)
            return left(sharingtexts::remoteHasNoKey(QString::fromLatin1(code)));
        indices << *index;
    }
    // Builds a lookup from index to key in one part, found by key code; nullptr means the key is
    // to be empty.
    const auto stateIn = [&](const BackupFile &part) {
        return [&part, &tables](int index) -> const LearnedKey * {
            const QByteArray code = keyCodeAt(tables, index);
            for (const LearnedKey &k : part.keys)
                if (k.keyCode == code)
                    return &k;
            return nullptr;
        };
    };
    // Carries on after a failed key so that as many keys as possible reach the state; only the
    // first failure's reason is kept.
    const auto giveAll = [&](const std::function<const LearnedKey *(int)> &stateOf, QString *failure) {
        bool all = true;
        for (int i : clearsFirst(indices, stateOf)) {
            QString one;
            if (!putKey(link, tables, i, stateOf(i), &one)) {
                if (all)
                    *failure = one;
                all = false;
            }
        }
        return all;
    };

    QString completing, rollingBack;
    // Completing is tried first; rolling back happens only when completing failed, and then
    // records why completing failed.
    if (giveAll(stateIn(journal->wanted), &completing))
        settled.kind = Settled::Kind::Completed;
    else if (giveAll(stateIn(journal->before), &rollingBack))
        settled.kind = Settled::Kind::RolledBack;
    if (settled.kind == Settled::Kind::RolledBack)
        settled.why = completing;
    // If neither way worked, the journal stays, with both reasons. It is removed only after one of
    // the two succeeded.
    if (settled.kind == Settled::Kind::None) {
        left(sharingtexts::neitherWay(completing, rollingBack));
    } else if (!removeJournal(path)) {
        left(sharingtexts::journalNotRemoved());
    }
    // The tables are read again whatever the outcome, since putKey may have changed the remote and
    // the tables only in part.
    if (!devicemap::rereadTables(link, tables, &why))
        qCWarning(lcSharing, "tables not read again after settling: %s", qUtf8Printable(why));
    qCInfo(lcSharing, "journal %s: %s", qUtf8Printable(path), qUtf8Printable(settled.text()));
    return settled;
}

} // namespace changejournal
