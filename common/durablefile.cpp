/*
 * Writes a file so that a true return means both its content and its name are on disk.
 * writeFileDurably resolves links, checks any existing file, writes a uniquely named temporary
 * file beside the target, flushes it, renames it over the target and syncs the folder. Each helper
 * below does one of those steps and leaves errno set, so fail can add the system's message.
 */
#include "durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The steps of keeping a file, in the reason a save failed.
constexpr const char *kCannotCreate = "cannot create a new file";
constexpr const char *kCannotWrite = "cannot write the new file";
constexpr const char *kCannotReplace = "cannot replace the file";
constexpr const char *kCannotSync = "cannot sync the folder";
constexpr const char *kNotPlain = "not a plain file";
constexpr const char *kLinkLoop = "too many levels of symbolic links";

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Loops because write may take fewer bytes than asked. An interrupted call is retried, and a
// zero-byte write is reported as EIO, so the message names a real error instead of a stale errno.
bool writeAll(int fd, QByteArrayView bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

bool syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // Saved across close, so the caller reports the fsync failure and not whatever close sets.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// The file a path names once symbolic links are followed (a link to
// nothing names the file it would create), or empty when the links loop.
QString followLinks(QString path)
{
    // QFileInfo::symLinkTarget gives an absolute path, so relative targets resolve from the link's
    // folder. After 40 hops the chain counts as a loop.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            return path;
        path = info.symLinkTarget();
    }
    return {};
}

mode_t newFileMode(FileAccess access)
{
    if (access == FileAccess::OwnerOnly)
        return 0600;
    // The umask can only be read by setting it, so it is set to 0 and put straight back. For
    // example, mask 022 gives 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool writeFileDurably(const QString &path, QByteArrayView bytes, QString *error, FileAccess access)
{
    auto fail = [&](const char *step, bool withSystemError = true) {
        if (error)
            *error = withSystemError ? QStringLiteral("%1: %2").arg(QString::fromLatin1(step), systemError())
                                     : QString::fromLatin1(step);
        return false;
    };
    // The path is made absolute and followed through links, so the temporary file and the rename
    // land beside the real file and the link itself stays.
    const QString resolved = followLinks(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (resolved.isEmpty())
        return fail(kLinkLoop, false);
    const QByteArray target = QFile::encodeName(resolved);
    const QByteArray folder = QFile::encodeName(QFileInfo(resolved).absolutePath());

    mode_t mode = newFileMode(access);
    struct stat old;
    // An existing file decides the mode: all its permission bits, including setuid, setgid and
    // sticky, are carried over. A missing file gets its mode from access.
    if (::stat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return fail(kNotPlain, false);
        // Root may write anything; a file nobody may write to is still kept.
        if ((old.st_mode & 0222) == 0)
            errno = EACCES;
        // rename needs only write permission on the folder, so this check keeps a file the user
        // may not write from being replaced.
        if ((old.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0)
            return fail(kCannotReplace);
        mode = old.st_mode & 07777;
    }

    // mkostemp replaces the six X's with a unique suffix. Because the temporary file is in the
    // target's folder, the rename stays within one file system.
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return fail(kCannotCreate);
    // Chained with &&, so the first failing step stops the rest and its errno is saved before
    // close can change it.
    bool written = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    // close can report a delayed write error, so its result counts too.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        // If writing succeeded, the failure is the rename's own errno. Otherwise the errno saved
        // from the write steps is used. Either way it is restored after unlink, which may change
        // errno.
        saved = written ? errno : saved;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(written ? kCannotReplace : kCannotWrite);
    }
    // Without syncing the folder, the rename itself might not survive a crash.
    if (!syncFolder(folder))
        return fail(kCannotSync);
    return true;
}
