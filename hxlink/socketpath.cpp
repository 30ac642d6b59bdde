/*
 * Chooses a private folder for the remote's socket and checks which user is on the other end of a
 * connection. socketPath tries the environment override, then the runtime folder, then a per-user
 * folder in the temporary folder. It accepts the last two only when privateFolder finds a real
 * folder owned by this user that group and others cannot write.
 */
#include "socketpath.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace wire {

namespace {

constexpr const char *kSocketName = "hlv718.sock";

// lstat, not stat, so a symbolic link to a folder is refused as not a folder.
bool privateFolder(const std::string &path, std::string *why)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        *why = path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *why = path + ": not a folder";
        return false;
    }
    if (st.st_uid != geteuid()) {
        *why = path + ": belongs to another user";
        return false;
    }
    if (st.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = path + ": others may write to it";
        return false;
    }
    return true;
}

} // namespace

std::string socketPath(bool create, std::string *error)
{
    std::string why;
    // The override is used as it stands, without the privacy checks; an empty value counts as
    // unset.
    if (const char *env = std::getenv("HLV718_SOCKET"); env && *env)
        return env;

    if (const char *runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
        if (privateFolder(runtime, &why))
            return std::string(runtime) + '/' + kSocketName;
    }

    const char *tmp = std::getenv("TMPDIR");
    std::string folder = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    folder += "/hlv718-" + std::to_string(geteuid());
    // A folder that already exists (EEXIST) still goes through privateFolder, so one made by
    // another user is refused; chmod then takes away read and search rights from group and others.
    if (create && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        why = folder + ": " + std::strerror(errno);
    } else if (privateFolder(folder, &why) && (!(create) || chmod(folder.c_str(), 0700) == 0)) {
        return folder + '/' + kSocketName;
    }
    if (error)
        *error = "no private place for the remote's socket (" + why + ")";
    return {};
}

bool peerIsSameUser(int fd)
{
    struct ucred cred;
    socklen_t length = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0)
        return false;
    return cred.uid == geteuid();
}

} // namespace wire
