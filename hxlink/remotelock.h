#pragma once

#include <chrono>
#include <string>

// The lock files of a remote (hxlink.h tells what they are for): where they
// lie, and taking them with a bound on the wait.
namespace remotelock {

// A failure: what went wrong, and the system's error number behind it.
struct Failure
{
    std::string why;
    int error = 0;
};

// The path that names the remote at `socket` whichever alias it was reached
// by: every symbolic link resolved, in its folders and at its end (also a
// dangling one: no remote need listen yet). Empty, with the failure, when
// its folder cannot be resolved or the socket has a second name (a hard
// link), which no path can be the one key of.
std::string identity(const std::string &socket, Failure *failure);

// Opens (creating it, mode 0600) the lock file at `path`; never through a
// symbolic link. -1 with the failure.
int openLockFile(const std::string &path, Failure *failure);

enum class Taken { Yes, Busy, Failed };

// flock `operation` (LOCK_EX or LOCK_SH) on `fd`, trying again until
// `wait` has passed.
Taken lock(int fd, int operation, std::chrono::milliseconds wait, Failure *failure);

// "<program> <process id>\n": what a holder writes into its lock file.
std::string holderRecord();
// The lock file's whole text made `record`; false when it could not be.
bool writeRecord(int fd, const std::string &record);

// The program named by the record in the lock file at `path` and its process
// id, while a process holds that file and the process named is alive; 0
// otherwise.
int recordedHolder(const std::string &path, std::string *program);

} // namespace remotelock
