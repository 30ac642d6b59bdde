#include "hxlink.h"

#include "socketpath.h"
#include "wireclient.h"
#include "wireprotocol.h"

#include <cerrno>
#include <cstring>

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

thread_local std::string t_reason;

bool fail(std::string why)
{
    t_reason = std::move(why);
    return false;
}

WireClient::Reply transact(const std::string &request)
{
    const auto deadline = WireClient::Clock::now() + kCallTimeout;
    Link &l = link();
    if (!l.turn.takeUntil(deadline))
        return WireClient::unreachable("other calls held the device library past the time limit");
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
    return reply.status == WireClient::Status::Ok || fail(reply.body.empty() ? "the remote refused" : reply.body);
}

bool word(const char *text)
{
    return (text && wire::isWord(text)) || fail("an argument is not a word of visible ASCII characters");
}

bool usableBuffer(const char *buffer, int size)
{
    return (buffer && size > 0) || fail("no buffer, or a buffer size below 1");
}

// The reply text from the buffer's first byte, zero bytes after it.
bool fill(char *buffer, int size, const WireClient::Reply &reply)
{
    if (!succeeded(reply))
        return false;
    if (reply.body.size() > std::size_t(size))
        return fail("the reply of " + std::to_string(reply.body.size()) + " bytes does not fit a buffer of "
                    + std::to_string(size));
    std::memcpy(buffer, reply.body.data(), reply.body.size());
    std::memset(buffer + reply.body.size(), 0, std::size_t(size) - reply.body.size());
    return true;
}

std::string request(std::string_view op, std::initializer_list<std::string> words)
{
    std::string r(op);
    for (const std::string &w : words) {
        r += ' ';
        r += w;
    }
    return r;
}

// The lock file held by this process, -1 when none.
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

} // namespace

extern "C" {

bool link_state(void)
{
    const auto reply = transact(std::string(wire::kLink));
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
    if (count <= 0)
        return fail("the block count is not positive");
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
    return t_reason.c_str();
}

int hold_remote(void)
{
    Hold &h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    if (h.fd >= 0)
        return 1;
    const std::string socket = wire::socketPath(false);
    if (socket.empty())
        return -1;
    const std::string path = socket + ".lock";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        close(fd);
        return busy ? 0 : -1;
    }
    h.fd = fd;
    return 1;
}

void release_remote(void)
{
    Hold &h = hold();
    const std::lock_guard<std::mutex> guard(h.lock);
    if (h.fd < 0)
        return;
    flock(h.fd, LOCK_UN);
    close(h.fd);
    h.fd = -1;
}

} // extern "C"
