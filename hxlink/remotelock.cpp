/*
 * Works out the one path that names a remote's socket, opens lock files by it, takes flock locks
 * with a bounded wait, and writes and reads the holder record inside a lock file. identity comes
 * first, since every lock file's path is built from its result. openLockFile gives the descriptor
 * that lock and writeRecord use. recordedHolder opens the file again, read-only, so that it can
 * test the lock without touching a hold this process already has through another descriptor.
 */
#include "remotelock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace remotelock {

namespace {

constexpr int kMaxLinkHops = 40; // as the kernel gives up on a loop

// Text before the last slash: "a/b" gives "a", "/b" gives "/", and a bare name gives "." so that
// realpath resolves it against the working folder.
std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void failed(Failure *failure, std::string why, int error)
{
    *failure = {std::move(why), error};
}

} // namespace

std::string identity(const std::string &socket, Failure *failure)
{
    // The link at the end by hand: realpath() gives up on a dangling one.
    std::string path = socket;
    // Follows links at the end one hop at a time and stops at the first path that is not a link or
    // does not exist, so a dangling target is kept as text. A relative target is joined to the
    // folder of the link that named it, and realpath settles any "..".
    for (int hops = 0;; ++hops) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        char target[PATH_MAX];
        // One byte is kept free for the terminator, which readlink does not write; after
        // kMaxLinkHops hops n is -1 and the failure is ELOOP.
        const ssize_t n = hops < kMaxLinkHops ? readlink(path.c_str(), target, sizeof target - 1) : -1;
        if (n < 0) {
            const int error = hops < kMaxLinkHops ? errno : ELOOP;
            failed(failure, socket + ": " + std::strerror(error), error);
            return {};
        }
        target[n] = '\0';
        path = target[0] == '/' ? std::string(target) : folderOf(path) + '/' + target;
    }
    const std::string folder = folderOf(path);
    const std::string name = path.substr(path.rfind('/') + 1); // npos + 1: the whole path
    char *real = realpath(folder.c_str(), nullptr);
    if (!real) {
        failed(failure, folder + ": " + std::strerror(errno), errno);
        return {};
    }
    std::string resolved(real);
    std::free(real);
    // Avoids a double slash when the folder resolves to the root: "/" and "sock" give "/sock".
    if (resolved != "/")
        resolved += '/';
    resolved += name;

    struct stat st;
    // Only an existing socket is checked; a missing file or a non-socket passes, so a remote can
    // be named before one listens.
    if (stat(resolved.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_nlink > 1) {
        failed(failure,
               "the socket " + resolved + " has " + std::to_string(st.st_nlink)
                   + " names (hard links); the remote is known by one path only: remove the other names",
               EMLINK);
        return {};
    }
    return resolved;
}

int openLockFile(const std::string &path, Failure *failure)
{
    // With O_NOFOLLOW the open fails if the lock path is a symbolic link; O_CREAT lets the first
    // program that comes make the file.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        failed(failure, "cannot open the lock file " + path + ": " + std::strerror(errno), errno);
    return fd;
}

// Polls with LOCK_NB every 5 ms instead of blocking, so the wait can end at the deadline; a zero
// wait makes exactly one try, and EINTR is tried again like a busy lock.
Taken lock(int fd, int operation, std::chrono::milliseconds wait, Failure *failure)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (flock(fd, operation | LOCK_NB) == 0)
            return Taken::Yes;
        if (errno != EWOULDBLOCK && errno != EINTR) {
            failed(failure, std::string("cannot lock: ") + std::strerror(errno), errno);
            return Taken::Failed;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return Taken::Busy;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string holderRecord()
{
    return std::string(program_invocation_short_name) + ' ' + std::to_string(getpid()) + '\n';
}

bool writeRecord(int fd, const std::string &record)
{
    // Truncating first drops a longer record left by an earlier holder; a short write counts as
    // failure.
    return ftruncate(fd, 0) == 0 && pwrite(fd, record.data(), record.size(), 0) == ssize_t(record.size());
}

int recordedHolder(const std::string &path, std::string *program)
{
    program->clear();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return 0;
    // Free for a shared lock: nobody holds it (this process's own hold,
    // another open file, still counts as holding).
    char text[512];
    const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    const ssize_t n = held ? pread(fd, text, sizeof text - 1, 0) : -1;
    close(fd);
    if (n <= 0)
        return 0;
    std::string record(text, std::size_t(n));
    if (!record.empty() && record.back() == '\n')
        record.pop_back();
    // The last space splits name from pid, so a name with spaces stays whole: "my tool 42" gives
    // "my tool" and 42; an empty name counts as no record.
    const auto space = record.rfind(' ');
    if (space == std::string::npos || space == 0)
        return 0;
    char *end = nullptr;
    // The whole rest must be digits giving 1..INT_MAX; kill with signal 0 only tests that the
    // process exists, and EPERM means it lives under another user.
    const long pid = std::strtol(record.c_str() + space + 1, &end, 10);
    // A record left by a holder that was killed names a process long gone.
    if (*end != '\0' || pid <= 0 || pid > INT_MAX || (kill(pid_t(pid), 0) != 0 && errno != EPERM))
        return 0;
    *program = record.substr(0, space);
    return int(pid);
}

} // namespace remotelock
