#include "imagelock.h"

#include "urcsimlog.h"
#include "urcsimtexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file a path leads to once symbolic links are followed, to the file and
// to its folders; a link to nothing leads to the file it would make. Saves
// write through the links to that file (writeFileDurably).
QString imageFile(const QString &path)
{
    QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int hops = 0; hops < 40 && QFileInfo(file).isSymLink(); ++hops)
        file = QDir::cleanPath(QFileInfo(file).symLinkTarget());
    const QFileInfo info(file);
    const QString folder = QDir(info.absolutePath()).canonicalPath(); // empty while the folder is missing
    return folder.isEmpty() ? file : QDir(folder).filePath(info.fileName());
}

} // namespace

ImageLock::~ImageLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock; the file stays for the next remote
}

QString ImageLock::lockPath(const QString &imagePath)
{
    return imageFile(imagePath) + QStringLiteral(".lock");
}

bool ImageLock::acquire(const QString &imagePath, QString *error, bool *heldElsewhere)
{
    const QString path = lockPath(imagePath);
    // Never through a link: a link planted there would have the owner's
    // description written over whatever it leads to.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                          0600);
    const int openError = errno;
    struct stat st;
    const bool lockFile = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1;
    if (!lockFile) {
        if (fd >= 0)
            ::close(fd);
        const QString reason = fd >= 0 || openError == ELOOP ? urcsimtext::notALockFile()
                                                             : QString::fromLocal8Bit(std::strerror(openError));
        *error = urcsimtext::cannotOpenLock(QDir::toNativeSeparators(imagePath), QDir::toNativeSeparators(path),
                                            reason);
        qCWarning(lcUrcsimImage, "image lock %s: not opened: %s", qUtf8Printable(path), qUtf8Printable(*error));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char owner[512] = {};
        const ssize_t n = ::pread(fd, owner, sizeof owner - 1, 0);
        ::close(fd);
        if (heldElsewhere)
            *heldElsewhere = why == EWOULDBLOCK;
        const QString holder = n > 0 ? QString::fromUtf8(owner, n).trimmed() : QString();
        qCWarning(lcUrcsimImage, "image lock %s: not taken: %s (held by: %s)", qUtf8Printable(path), std::strerror(why),
                  qUtf8Printable(holder));
        *error = why == EWOULDBLOCK
            ? urcsimtext::imageInUse(QDir::toNativeSeparators(imagePath), holder)
            : urcsimtext::cannotLock(QDir::toNativeSeparators(imagePath), QString::fromLocal8Bit(std::strerror(why)));
        return false;
    }
    m_fd = fd;
    qCDebug(lcUrcsimImage, "image lock %s: taken", qUtf8Printable(path));
    return true;
}

void ImageLock::describeOwner(const QString &owner)
{
    if (m_fd < 0)
        return;
    const QByteArray text = owner.toUtf8() + '\n';
    if (::ftruncate(m_fd, 0) == 0 && ::pwrite(m_fd, text.constData(), std::size_t(text.size()), 0) < 0)
        return; // only a courtesy to the next remote
}
