/*
 * Implements the library's C calls by sending one-line text requests through a single process-wide
 * WireClient. Calls take turns, and each gets one deadline that covers both its wait for a turn
 * and the call itself. A failure stores a reason and an error code per thread, which
 * hxlink_last_reason and hxlink_last_error return. Two lock files named after the remote's socket
 * identity coordinate programs. The hold file is an exclusive, non-waiting lock that records its
 * holder. The change file is locked shared for reads and exclusively for changes, and it is taken
 * once per process however many begins are under way, so each begin must be matched by its end.
 */
#include "hxlink.h"

#include "remotelock.h"
#include "socketpath.h"
#include "wireclient.h"
#include "wireprotocol.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace {

using wire::WireClient;

// No call may hold the caller longer than this, waiting for its turn included.
constexpr std::chrono::milliseconds kCallTimeout{1000};

// One call at a time, each waiting for its turn up to a deadline. A mutex and
// a condition rather than std::timed_mutex, whose timed lock thread checkers
// do not follow.
class Turn
{
public:
    bool takeUntil(WireClient::Clock::time_point deadline)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate form rechecks m_taken after every wake-up. On timeout, m_taken is left
        // untouched.
        if (!m_free.wait_until(lock, deadline, [this] { return !m_taken; }))
            return false;
        m_taken = true;
        return true;
    }

    void give()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_taken = false;
        }
        // One waiter is woken, since only one can take the turn.
        m_free.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_free;
    bool m_taken = false;
};

struct Link
{
    Turn turn;
    WireClient client;
};

Link &link()
{
    static Link instance;
    return instance;
}

// Per thread, so concurrent callers do not overwrite each other's reasons. A success does not
// clear them, so they mean something only right after a call has failed.
thread_local std::string t_reason;
thread_local int t_error = 0;

// It always returns false, so it can end an || chain, as in word and usableBuffer.
bool fail(std::string why, int error = 0)
{
    t_reason = std::move(why);
    t_error = error;
    return false;
}

bool fail(const remotelock::Failure &failure)
{
    return fail(failure.why, failure.error);
}

WireClient::Reply transact(const std::string &request)
{
    // The deadline is taken before waiting for the turn, so both share one second: 700 ms spent
    // waiting leaves 300 ms for the call.
    const auto deadline = WireClient::Clock::now() + kCallTimeout;
    Link &l = link();
    if (!l.turn.takeUntil(deadline))
        return WireClient::unreachable("other calls held the device library past the time limit", ETIMEDOUT);
    // The turn is given back on every exit from this function, including an exception thrown by
    // call.
    struct GiveBack
    {
        Turn &turn;
        ~GiveBack() { turn.give(); }
    } giveBack{l.turn};
    return l.client.call(request, deadline);
}

// True for a reply that succeeded; otherwise the reason is kept.
bool succeeded(const WireClient::Reply &reply)
{
    // Only an unreachable server passes its error code on; a refusal records 0, with "the remote
    // refused" when the body is empty.
    return reply.status == WireClient::Status::Ok
        || fail(reply.body.empty() ? "the remote refused" : reply.body,
                reply.status == WireClient::Status::Unreachable ? reply.error : 0);
}

bool word(const char *text)
{
    // request joins its words with spaces, so each argument must be a single word.
    return (text && wire::isWord(text)) || fail("an argument is not a word of visible ASCII characters", EINVAL);
}

bool usableBuffer(const char *buffer, int size)
{
    return (buffer && size > 0) || fail("no buffer, or a buffer size below 1", EINVAL);
}

// The reply text from the buffer's first byte, zero bytes after it.
bool fill(char *buffer, int size, const WireClient::Reply &reply)
{
    if (!succeeded(reply))
        return false;
    // A reply longer than the buffer fails with EOVERFLOW and leaves the buffer as it was. A reply
    // exactly as long as the buffer fits, but no zero byte follows it.
    if (reply.body.size() > std::size_t(size))
        return fail("the reply of " + std::to_string(reply.body.size()) + " bytes does not fit a buffer of "
                        + std::to_string(size),
                    EOVERFLOW);
    std::memcpy(buffer, reply.body.data(), reply.body.size());
    std::memset(buffer + reply.body.size(), 0, std::size_t(size) - reply.body.size());
    return true;
}

std::string request(std::string_view op, std::initializer_list<std::string> words)
{
    // Each word follows after one space: "READ" with 64, 4, B0, 3C and 08 gives "READ 64 4 B0 3C
    // 08".
    std::string r(op);
    for (const std::string &w : words) {
        r += ' ';
        r += w;
    }
    return r;
}

// The path this user's remote is known by, whichever alias reached it; the
// lock files are named after it. Empty with the failure.
std::string lockBase(remotelock::Failure *failure)
{
    std::string why;
    const std::string socket = wire::socketPath(false, &why);
    if (socket.empty()) {
        *failure = {why, ENOENT};
        return {};
    }
    return remotelock::identity(socket, failure);
}

std::string holdFile(const std::string &base)
{
    return base + ".lock";
}

std::string changeFile(const std::string &base)
{
    return base + ".change.lock";
}

// "keytutor (process 4242)", or "another program" when the holder is unknown.
std::string holderName(const std::string &base)
{
    std::string program;
    const int pid = remotelock::recordedHolder(holdFile(base), &program);
    return pid > 0 ? program + " (process " + std::to_string(pid) + ")" : "another program";
}

// The hold of this process: the lock file, -1 when none.
struct Hold
{
    std::mutex lock;
    int fd = -1;
};

Hold &hold()
{
    static Hold instance;
    return instance;
}

// The change lock as this process has it: taken once for all its changes
// and reads under way, exclusively while any change is.
struct ChangeLock
{
    std::mutex lock;
    int fd = -1;
    int changes = 0;
    int reads = 0;
    bool exclusive = false;
};

ChangeLock &changeLock()
{
    static ChangeLock instance;
    return instance;
}

int beginChangeOrRead(bool change, int waitMs)
{
    ChangeLock &c = changeLock();
    const std::lock_guard<std::mutex> guard(c.lock);
    // An exclusive lock already serves both changes and reads, and a shared one serves reads, so
    // only the count grows.
    if (c.fd >= 0 && (c.exclusive || !change)) {
        ++(change ? c.changes : c.reads);
        return 1;
    }
    if (c.fd >= 0) {
        // Turning a shared lock into an exclusive one would let it go for a moment.
        fail("a change cannot begin while this process reads the remote: end the read first", EDEADLK);
        return -1;
    }
    remotelock::Failure failure;
    const std::string base = lockBase(&failure);
    const int fd = base.empty() ? -1 : remotelock::openLockFile(changeFile(base), &failure);
    if (fd < 0) {
        fail(failure);
        return -1;
    }
    // A negative wait counts as 0, a single attempt.
    const auto taken = remotelock::lock(fd, change ? LOCK_EX : LOCK_SH, std::chrono::milliseconds(std::max(waitMs, 0)),
                                        &failure);
    if (taken != remotelock::Taken::Yes) {
        close(fd);
        if (taken == remotelock::Taken::Failed)
            fail(failure);
        else if (change)
            fail("other programs still read the remote's memory", EWOULDBLOCK);
        else
            fail("the remote's memory is being changed by " + holderName(base), EWOULDBLOCK);
        // 1 when taken, 0 when other programs kept it past the wait, -1 on a failure; a busy lock
        // and a failure both record a reason.
        return taken == remotelock::Taken::Failed ? -1 : 0;
    }
    c.fd = fd;
    c.exclusive = change;
    ++(change ? c.changes : c.reads);
    return 1;
}

void endChangeOrRead(bool change)
{
    ChangeLock &c = changeLock();
    const std::lock_guard<std::mutex> guard(c.lock);
    int &count = change ? c.changes : c.reads;
    if (count == 0)
        return;
    --count;
    // A read begun while this process holds the lock exclusively keeps it exclusive until that
    // read ends too.
    if (c.changes > 0 || c.reads > 0)
        return; // an exclusive lock stays so until nothing is under way
    flock(c.fd, LOCK_UN);
    close(c.fd);
    c.fd = -1;
    c.exclusive = false;
}

} // namespace

extern "C" {

bool link_state(void)
{
    const auto reply = transact(std::string(wire::kLink));
    // Only a reply of exactly "1" counts as linked; any other successful reply records
    // "unplugged".
    return succeeded(reply) && (reply.body == "1" || fail("the remote is unplugged"));
}

bool ReadVersion(char *buffer, int size)
{
    if (!usableBuffer(buffer, size))
        return false;
    return fill(buffer, size, transact(request(wire::kVersion, {std::to_string(size)})));
}

bool readdatav20(char *buffer, int size, int count, const char *high, const char *low, const char *mode)
{
    if (!usableBuffer(buffer, size) || !word(high) || !word(low) || !word(mode))
        return false;
    // Checked after the buffer and the words, so those reasons come first.
    if (count <= 0)
        return fail("the block count is not positive", EINVAL);
    return fill(buffer, size,
                transact(request(wire::kRead, {std::to_string(size), std::to_string(count), high, low, mode})));
}

bool writedatav20(const char *selector, const char *high, const char *low, const char *data)
{
    if (!word(selector) || !word(high) || !word(low) || !word(data))
        return false;
    return succeeded(transact(request(wire::kWrite, {selector, high, low, data})));
}

bool RBasicInfo(char *buffer, int size)
{
    if (!usableBuffer(buffer, size))
        return false;
    return fill(buffer, size, transact(request(wire::kInfo, {std::to_string(size)})));
}

bool SetCodeCarrierWave(void)
{
    return succeeded(transact(std::string(wire::kArm)));
}

bool RCollectCodeInfo(char *buffer, int size)
{
    if (!usableBuffer(buffer, size))
        return false;
    return fill(buffer, size, transact(request(wire::kCollect, {std::to_string(size)})));
}

const char *hxlink_last_reason(void)
{
    // The pointer stays valid until a later failure on the same thread replaces the text.
    return t_reason.c_str();
}

int hxlink_last_error(void)
{
    return t_error;
}

int hold_remote(void)
{
    Hold &h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    // Once held, later calls return 1 without touching the file, so polling this costs no file
    // work.
    if (h.fd >= 0)
        return 1;
    remotelock::Failure failure;
    const std::string base = lockBase(&failure);
    const int fd = base.empty() ? -1 : remotelock::openLockFile(holdFile(base), &failure);
    if (fd < 0) {
        fail(failure);
        return -1;
    }
    // No wait: another holder gives 0 at once, and a failing lock gives -1.
    const auto taken = remotelock::lock(fd, LOCK_EX, std::chrono::milliseconds(0), &failure);
    if (taken != remotelock::Taken::Yes) {
        close(fd);
        if (taken == remotelock::Taken::Failed) {
            fail(failure);
            return -1;
        }
        fail("the remote is held by " + holderName(base), EWOULDBLOCK);
        return 0;
    }
    // Who holds it, for the programs refused meanwhile. The hold stands
    // without its record when it cannot be written.
    remotelock::writeRecord(fd, remotelock::holderRecord());
    h.fd = fd;
    return 1;
}

void release_remote(void)
{
    Hold &h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    if (h.fd < 0)
        return;
    // The record is cleared while the lock is still held, so the clearing cannot land after
    // another program has taken it and written its own.
    remotelock::writeRecord(h.fd, {});
    flock(h.fd, LOCK_UN);
    close(h.fd);
    h.fd = -1;
}

int remote_holder(char *buffer, int size)
{
    if (!usableBuffer(buffer, size))
        return -1;
    remotelock::Failure failure;
    const std::string base = lockBase(&failure);
    std::string program;
    const int pid = base.empty() ? 0 : remotelock::recordedHolder(holdFile(base), &program);
    // Uses >= because the terminating zero must fit too: a 10-byte name needs a buffer of 11.
    if (program.size() >= std::size_t(size)) {
        fail("the holder's name of " + std::to_string(program.size()) + " bytes does not fit a buffer of "
                 + std::to_string(size),
             EOVERFLOW);
        return -1;
    }
    std::memcpy(buffer, program.data(), program.size());
    std::memset(buffer + program.size(), 0, std::size_t(size) - program.size());
    // The pid is 0 when no identity could be found; the buffer then holds only zeros.
    return pid;
}

int begin_remote_change(int wait_ms)
{
    return beginChangeOrRead(true, wait_ms);
}

void end_remote_change(void)
{
    endChangeOrRead(true);
}

int begin_remote_read(int wait_ms)
{
    return beginChangeOrRead(false, wait_ms);
}

void end_remote_read(void)
{
    endChangeOrRead(false);
}

} // extern "C"
