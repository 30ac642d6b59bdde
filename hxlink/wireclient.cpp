/*
 * Sends one request line to the remote over a Unix stream socket and reads back a status line and
 * then a body of the length that line states, all within one deadline. call keeps an open
 * connection while a peek finds it quiet and connects anew otherwise. The socket is non-blocking,
 * so each send or receive that would block waits in poll for the time left. A timeout or a
 * malformed reply closes the connection, so the next call never reads the rest of an old reply.
 */
#include "wireclient.h"

#include "socketpath.h"
#include "wireprotocol.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace wire {

namespace {

// Never below zero, so once the deadline has passed poll returns at once.
int millisecondsLeft(WireClient::Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - WireClient::Clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Waits for the events until the deadline; false on timeout or error.
bool waitFor(int fd, short events, WireClient::Clock::time_point deadline)
{
    for (;;) {
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, millisecondsLeft(deadline));
        if (n > 0)
            return true; // errors and hang-ups show in the following call
        // After a signal the wait starts again with the time then left.
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

WireClient::WireClient(std::string path)
    : m_path(std::move(path))
{
}

WireClient::~WireClient()
{
    disconnect();
}

void WireClient::disconnect()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool WireClient::connectTo(Clock::time_point deadline, std::string *why, int *error)
{
    // With no path given, socketPath is asked at each connection and creates nothing, so a remote
    // started later is still found; its reason goes into why.
    const std::string path = m_path.empty() ? socketPath(false, why) : m_path;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty()) {
        *error = ENOENT;
        return false;
    }
    if (path.size() >= sizeof address.sun_path) {
        *why = "the socket path " + path + " is longer than a socket address holds ("
            + std::to_string(sizeof address.sun_path - 1) + " bytes)";
        *error = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = errno;
        *why = std::string("cannot make a socket: ") + std::strerror(errno);
        return false;
    }
    int rc = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    // The remote's backlog is full: wait for room until the deadline.
    while (rc != 0 && (errno == EINPROGRESS || errno == EAGAIN) && millisecondsLeft(deadline) > 0) {
        usleep(2000);
        rc = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
        // EISCONN on a repeated connect means an earlier attempt has completed in the meantime, so
        // it counts as connected.
        if (rc != 0 && errno == EISCONN)
            rc = 0;
    }
    if (rc != 0) {
        // What connect() said tells an absent remote from one this user may not reach.
        *error = errno;
        const bool absent = errno == ENOENT || errno == ECONNREFUSED;
        *why = (absent ? "no remote listens on " : "cannot connect to ") + path + ": " + std::strerror(errno);
    } else if (!peerIsSameUser(fd)) {
        *error = EPERM;
        *why = path + " is served by another user";
    } else {
        // The descriptor is kept only once the peer's user matched; otherwise it is closed below.
        m_fd = fd;
        return true;
    }
    ::close(fd);
    return false;
}

// A connection the remote has closed (it ended or restarted) reads as end
// of file; leftover bytes would mean the stream is out of step.
bool WireClient::connectionLooksAlive() const
{
    char byte;
    const ssize_t n = recv(m_fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    // Only "would block" means alive: 0 is end of file, a positive count is a stray byte, and any
    // other error is a broken socket.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

bool WireClient::sendAll(std::string_view bytes, Clock::time_point deadline, bool *nothingSent)
{
    *nothingSent = true;
    while (!bytes.empty()) {
        // MSG_NOSIGNAL makes a closed peer an EPIPE failure instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n > 0) {
            *nothingSent = false;
            bytes.remove_prefix(std::size_t(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

bool WireClient::receiveExactly(char *out, std::size_t n, Clock::time_point deadline)
{
    while (n > 0) {
        const ssize_t got = recv(m_fd, out, n, 0);
        if (got > 0) {
            out += got;
            n -= std::size_t(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(m_fd, POLLIN, deadline))
            continue;
        return false;
    }
    return true;
}

WireClient::Reply WireClient::call(std::string_view request, Clock::time_point deadline)
{
    const std::string line = std::string(request) + '\n';
    if (line.size() > kMaxRequestBytes)
        return unreachable("the request is longer than the device link carries", E2BIG);

    if (m_fd >= 0 && !connectionLooksAlive())
        disconnect();
    bool fresh = false;
    std::string why;
    int error = 0;
    if (m_fd < 0) {
        if (!connectTo(deadline, &why, &error))
            return unreachable(why, error);
        fresh = true;
    }
    const char *noAnswer = "the remote did not answer in time, or closed the connection";

    bool nothingSent = true;
    // No retry when the connection was made during this call or when any byte already went out,
    // since the remote may have read part of the request.
    if (!sendAll(line, deadline, &nothingSent)) {
        disconnect();
        // The remote went away since the last call: one more try on a new
        // connection, safe because it never saw this request.
        if (fresh || !nothingSent || !connectTo(deadline, &why, &error) || !sendAll(line, deadline, &nothingSent)) {
            disconnect();
            // why stays empty when only a send failed, and that failure is then reported as a
            // timeout.
            return why.empty() ? unreachable(noAnswer, ETIMEDOUT) : unreachable(why, error);
        }
    }

    // Status line, one byte at a time so nothing of the body is read ahead.
    std::string status;
    for (;;) {
        char c;
        // The length check runs after each byte is read, so the longest status line accepted is
        // kMaxStatusLine characters; one more byte ends it as malformed.
        if (!receiveExactly(&c, 1, deadline) || status.size() > kMaxStatusLine) {
            disconnect();
            return status.size() > kMaxStatusLine ? unreachable("the remote's reply is malformed", EPROTO)
                                                  : unreachable(noAnswer, ETIMEDOUT);
        }
        if (c == '\n')
            break;
        status += c;
    }

    Reply reply;
    std::size_t length = 0;
    const std::size_t space = status.find(' ');
    const std::string_view kind = std::string_view(status).substr(0, space);
    const std::string digits = space == std::string::npos ? std::string() : status.substr(space + 1);
    // A kind, one space and "12" give length 12; a missing length, a sign or a tenth digit makes
    // the reply malformed, and nine digits stay well inside stoul's range.
    bool valid = !digits.empty() && digits.size() <= 9;
    for (char c : digits)
        valid = valid && c >= '0' && c <= '9';
    if (valid)
        length = std::stoul(digits);
    if (!valid || length > kMaxReplyBytes || (kind != kOk && kind != kNo)) {
        disconnect();
        return unreachable("the remote's reply is malformed", EPROTO);
    }
    reply.body.resize(length);
    if (!receiveExactly(reply.body.data(), length, deadline)) {
        disconnect();
        return unreachable(noAnswer, ETIMEDOUT);
    }
    // A refusal is a well-formed reply, so the connection stays open for the next call.
    reply.status = kind == kOk ? Status::Ok : Status::Refused;
    return reply;
}

} // namespace wire
