/*
 * Makes or checks the program's folders with POSIX calls. ownFolder creates a folder with mode
 * 0700 or accepts what already exists, then inspects it and rejects links, non-folders and other
 * owners. checkedFolder resolves a standard location to an absolute path, makes its parents and
 * applies ownFolder with links followed. userFolder, sharedFolder and userFile all go through it.
 */
#include "userfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

FolderCheck ownFolder(const QString &path, FolderLinks links)
{
    FolderCheck check;
    check.path = path;
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    // Made by mkdir itself with its mode, so it is never open to others,
    // and never chmod'ed afterwards: a link would pass that on to its target.
    const bool made = ::mkdir(name.constData(), 0700) == 0 || errno == EEXIST;
    // EEXIST counts as made, so whatever already sits at the path is judged by the inspection
    // below. lstat reports a link itself, while stat reports its target.
    const int found = made
        ? (links == FolderLinks::Refused ? ::lstat(name.constData(), &st) : ::stat(name.constData(), &st))
        : -1;
    if (found != 0) {
        check.problem = FolderCheck::Problem::CannotMake;
        // errno is still the one set by the mkdir or stat call that failed.
        check.systemError = QString::fromLocal8Bit(std::strerror(errno));
    } else if (S_ISLNK(st.st_mode)) {
        check.problem = FolderCheck::Problem::SymbolicLink;
    } else if (!S_ISDIR(st.st_mode)) {
        check.problem = FolderCheck::Problem::NotAFolder;
    } else if (st.st_uid != ::geteuid()) {
        check.problem = FolderCheck::Problem::OtherOwner;
    }
    return check;
}

namespace {

QString checkedFolder(const QString &location, FolderCheck *why)
{
    FolderCheck check;
    if (location.isEmpty()) {
        // An unknown location is CannotMake with an empty path and no system error.
        check.problem = FolderCheck::Problem::CannotMake;
    } else {
        const QString path = QDir::cleanPath(QFileInfo(location).absoluteFilePath());
        // The result is not checked. If the parent is still missing, mkdir in ownFolder fails and
        // reports CannotMake.
        QDir().mkpath(QFileInfo(path).absolutePath());
        check = ownFolder(path, FolderLinks::Followed);
    }
    if (why)
        *why = check;
    return check.ok() ? check.path : QString();
}

} // namespace

QString userFolder(FolderCheck *why)
{
    return checkedFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation), why);
}

QString sharedFolder(FolderCheck *why)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // An empty location stays empty, so it is reported as CannotMake rather than becoming
    // "/keytutor" at the root.
    return checkedFolder(data.isEmpty() ? data : data + QStringLiteral("/keytutor"), why);
}

QString userFile(const QString &name)
{
    const QString folder = userFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}
