#include "imagelock.h"

#include "urcsimlog.h"
#include "urcsimtexts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ImageLock::~ImageLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock; the file stays for the next remote
}

QString ImageLock::lockPath(const QString &imagePath)
{
    return imagePath + QStringLiteral(".lock");
}

bool ImageLock::acquire(const QString &imagePath, QString *error, bool *heldElsewhere)
{
    const QString path = lockPath(imagePath);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = urcsimtext::cannotOpenLock(QDir::toNativeSeparators(imagePath), QDir::toNativeSeparators(path),
                                            QString::fromLocal8Bit(std::strerror(errno)));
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
