#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace wire {

// The client end of the device link: one connection, opened when needed and
// again after the remote went away. Not thread-safe; callers serialise.
class WireClient
{
public:
    using Clock = std::chrono::steady_clock;

    enum class Status {
        Ok,          // the remote did it; body is the reply text
        Refused,     // the remote answered that it failed; body is the reason
        Unreachable, // no remote, or no whole answer before the deadline; body says which
    };
    struct Reply
    {
        Status status = Status::Unreachable;
        std::string body;
        int error = 0; // with Unreachable: the system's error number behind it, as errno names it
    };
    static Reply unreachable(std::string why, int error) { return {Status::Unreachable, std::move(why), error}; }

    WireClient() = default;
    explicit WireClient(std::string path);
    ~WireClient();
    WireClient(const WireClient &) = delete;
    WireClient &operator=(const WireClient &) = delete;

    // Sends one request (words, without the line end) and reads its reply,
    // giving up at the deadline. The socket path is the one given, or else
    // looked up (socketPath) at each connection.
    Reply call(std::string_view request, Clock::time_point deadline);
    void disconnect();

private:
    bool connectTo(Clock::time_point deadline, std::string *why, int *error);
    bool connectionLooksAlive() const;
    bool sendAll(std::string_view bytes, Clock::time_point deadline, bool *nothingSent);
    bool receiveExactly(char *out, std::size_t n, Clock::time_point deadline);

    std::string m_path;
    int m_fd = -1;
};

} // namespace wire
