/*
 * Writes timestamped backups of the remote's learned keys into a "backups" folder under the
 * per-user shared folder, and prunes the older ones. folder() finds and checks that folder.
 * write() checks it again, reads the remote through backupfile::fromRemote, picks a clock-based
 * name that no existing entry uses, saves the file owner-only and then calls keepNewest.
 * beforeChange wraps write() and logs when no backup was kept. Pruning removes only entries that
 * match the automatic name, are regular files of the effective user and begin with the backup
 * heading.
 */
#include "autobackup.h"

#include "backupfile.h"
#include "sharinglog.h"
#include "sharingtexts.h"
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace autobackup {

namespace {

const QString kSuffix = QStringLiteral(".hlv718");

// Matches exactly the names write() builds: the "yyyy-MM-dd_HH-mm-ss" stamp, an optional "-n"
// collision counter, then the suffix.
bool isAutomaticName(const QString &fileName)
{
    static const QRegularExpression name(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\d_\\d\\d-\\d\\d-\\d\\d(-\\d+)?\\.hlv718$"));
    return name.match(fileName).hasMatch();
}

// Turns a failed folder check into the text shown to the user. An empty path under CannotMake gets
// the per-user-folder text; otherwise the path and the system error are named.
QString reasonOf(const FolderCheck &check)
{
    switch (check.problem) {
    case FolderCheck::Problem::None:
        break;
    case FolderCheck::Problem::CannotMake:
        return check.path.isEmpty() ? sharingtexts::userFolderUnmade()
                                    : sharingtexts::folderNotMade(check.path, check.systemError);
    case FolderCheck::Problem::SymbolicLink:
        return sharingtexts::folderIsLink(check.path);
    case FolderCheck::Problem::NotAFolder:
        return sharingtexts::notAFolder(check.path);
    case FolderCheck::Problem::OtherOwner:
        return sharingtexts::folderOfAnotherUser(check.path);
    }
    // Problem::None reaches here and yields an empty string; callers ask for a reason only when
    // the check failed.
    return {};
}

// Anything at all under that name, a link to nothing included.
bool taken(const QString &path)
{
    struct stat st;
    // lstat does not follow the name, so a dangling link still blocks the name and a new backup is
    // never written through it.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// A candidate backup's path and its modification time, which stands for when it was made.
struct Made
{
    QString path;
    timespec when;
};

// The backups this unit wrote in `dir`, newest first: named as it names
// them, plain files (not links) of the user's that begin as backups do. A
// file of another name, kind or owner, or another content, stays whatever
// it is.
QList<Made> ourBackups(const QDir &dir)
{
    QList<Made> found;
    // Hidden and System entries are listed as well, so links and special files under an automatic
    // name are seen and then turned away by the checks below rather than missed.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        struct stat st;
        // Each test guards a later deletion. S_ISREG on lstat turns away links and non-files,
        // st_uid against geteuid turns away other users' files, and beginsAsBackup reads only the
        // file's first bytes.
        if (isAutomaticName(name) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid() && backupfile::beginsAsBackup(path))
            found.append({path, st.st_mtim});
    }
    // By when each was made: names follow the clock, which may have been set back.
    std::sort(found.begin(), found.end(), [](const Made &a, const Made &b) {
        // A later mtime sorts first, nanoseconds decide within one second, and the path decides
        // between equal times so that the order is total.
        if (a.when.tv_sec != b.when.tv_sec)
            return a.when.tv_sec > b.when.tv_sec;
        if (a.when.tv_nsec != b.when.tv_nsec)
            return a.when.tv_nsec > b.when.tv_nsec;
        return a.path > b.path;
    });
    return found;
}

// Keeps `newest` and the newest others up to ten.
void keepNewest(const QDir &dir, const QString &newest)
{
    // With the new file taken out, others[0..kKept-2] are the nine newest. Take 12 others: indices
    // 9, 10 and 11 are removed, which leaves the new backup plus nine, that is ten.
    QList<Made> others = ourBackups(dir);
    others.removeIf([&](const Made &m) { return m.path == newest; });
    for (qsizetype i = kKept - 1; i < others.size(); ++i) {
        // A failed removal is only logged; the new backup stays written either way.
        const bool removed = QFile::remove(others[i].path);
        qCDebug(lcSharing, "automatic backup %s: %s", qUtf8Printable(others[i].path),
                removed ? "removed" : "not removed");
    }
}

} // namespace

// The backups subfolder is made or checked only when the per-user folder was found; otherwise that
// lookup's own check is reported.
QString folder(QString *why)
{
    FolderCheck check;
    const QString user = sharedFolder(&check);
    if (!user.isEmpty())
        check = ownFolder(user + QStringLiteral("/backups"), FolderLinks::Refused);
    // `why` is optional here, unlike `error` in write().
    if (!check.ok() && why)
        *why = reasonOf(check);
    return check.ok() ? check.path : QString();
}

QString write(DeviceLink &link, const DeviceTables &tables, const QString &folderPath, QString *error,
              const QDateTime &now)
{
    // An empty path is what folder() returns on failure.
    if (folderPath.isEmpty()) {
        *error = sharingtexts::noBackupFolder();
        return {};
    }
    // The folder is checked again here, so a path passed in directly is held to the same rules as
    // folder()'s.
    const FolderCheck check = ownFolder(folderPath, FolderLinks::Refused);
    if (!check.ok()) {
        *error = reasonOf(check);
        return {};
    }
    const auto backup = backupfile::fromRemote(link, tables, error);
    if (!backup)
        return {};
    const QDir dir(folderPath);
    // The stamp is local time to the second. When "stamp.hlv718" is taken, the loop tries
    // "stamp-2.hlv718", then "stamp-3.hlv718", and so on.
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString path = dir.filePath(stamp + kSuffix);
    for (int n = 2; taken(path); ++n)
        path = dir.filePath(QStringLiteral("%1-%2%3").arg(stamp).arg(n).arg(kSuffix));
    // save() has already filled `error` when it fails.
    if (!backupfile::save(*backup, path, error, FileAccess::OwnerOnly))
        return {};
    qCDebug(lcSharing, "automatic backup written: %s", qUtf8Printable(path));
    // Pruning runs only after the new file is saved, so a failed save never costs an old backup.
    keepNewest(dir, path);
    return path;
}

QString write(DeviceLink &link, const DeviceTables &tables, QString *error)
{
    const QString f = folder(error);
    // Returning early keeps the reason folder() wrote, instead of write() replacing it with its
    // no-folder text.
    return f.isEmpty() ? QString() : write(link, tables, f, error);
}

Kept beforeChange(DeviceLink &link, const DeviceTables &tables)
{
    Kept result;
    // `reason` is filled only on failure; kept() tests whether a path came back.
    result.path = write(link, tables, &result.reason);
    if (!result.kept())
        qCWarning(lcSharing, "automatic backup: not kept: %s", qUtf8Printable(result.reason));
    return result;
}

} // namespace autobackup
