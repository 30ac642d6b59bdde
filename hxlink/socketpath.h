#pragma once

#include <string>

namespace wire {

// The socket of this user's remote: $HLV718_SOCKET when set; otherwise
// hlv718.sock in $XDG_RUNTIME_DIR when that is a folder of this user's that
// nobody else may write to; otherwise hlv718.sock in the folder
// hlv718-<uid> of the temporary folder, which must be this user's and closed
// to others (with `create` it is made, mode 0700, when missing). Empty, with
// the reason, when there is no such place.
std::string socketPath(bool create, std::string *error = nullptr);

// True when the socket's peer runs as this user.
bool peerIsSameUser(int fd);

} // namespace wire
