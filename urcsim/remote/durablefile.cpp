/*
 * Replaces a file so that a true result means the bytes have reached the disk. A private temporary
 * file beside the target is filled through a write loop and fsync, then renamed over the target,
 * and the folder is synced last. Every failure path keeps the errno of the step that failed across
 * its cleanup calls, so the message names that step's cause.
 */
#include "durablefile.h"

#include "urcsimtexts.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Loops because write may take fewer bytes than asked or be interrupted by a signal (EINTR is
// retried); a zero return is turned into EIO so the caller still gets an error.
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
    // close may change errno, so fsync's errno is restored after it.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

} // namespace

bool writeFileDurably(const QString &path, QByteArrayView bytes, QString *error)
{
    const QByteArray target = QFile::encodeName(path);
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    QByteArray temporary = target + ".XXXXXX";
    auto fail = [&](const char *step) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(step), systemError());
        return false;
    };

    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        return fail(urcsimtext::cannotCreateNewFile());
    bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    int saved = errno;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        // A failed write keeps the errno it saved; only when the write succeeded is the failed
        // rename's errno the one reported.
        saved = written ? errno : saved;
        ::unlink(temporary.constData());
        errno = saved;
        return fail(written ? urcsimtext::cannotReplaceFile() : urcsimtext::cannotWriteNewFile());
    }
    if (!syncFolder(folder))
        return fail(urcsimtext::cannotSyncFolder());
    return true;
}
