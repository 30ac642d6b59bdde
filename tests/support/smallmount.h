#pragma once

// Folders where saving really fails, for tests that run as root: a tmpfs of a
// few pages, or one remounted read-only, in the test process's own mount
// namespace (its children share it; nothing shows outside, and it goes
// with the process). File permissions would not stop root.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>

namespace smallmount {

// Empty when the mount is in place, else why not (then the test skips).
inline QString mountTmpfs(const QString &folder, int kibibytes)
{
    static const int privateNamespace = [] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return errno;
        return 0;
    }();
    if (privateNamespace != 0)
        return QStringLiteral("no mount namespace of its own: %1")
            .arg(QString::fromLocal8Bit(std::strerror(privateNamespace)));
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0)
        return QStringLiteral("cannot mount a tmpfs: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

inline QString remountReadOnly(const QString &folder)
{
    if (::mount(nullptr, QFile::encodeName(folder).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        return QStringLiteral("cannot remount read-only: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
    return {};
}

// Takes every free block of the mount `folder` is on with a file "filler"
// there, so that the next write finds the disk full; false when it cannot.
inline bool fillUp(const QString &folder)
{
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray page(4096, 'f');
    while (filler.write(page) > 0) {}
    return filler.error() != QFileDevice::NoError;
}

inline void unmount(const QString &folder)
{
    ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
}

} // namespace smallmount
