/*
 * Runs the learn figure over two connections to the same socket: `remote` sends the signals,
 * `floorClient` times LINK round trips. For each key it waits for the probe's nth "armed" line,
 * sends until the remote accepts, then waits for the nth "learned" line and takes the send time
 * from its stamp, so both must come from the same monotonic clock.
 */
#include "learndriver.h"

#include "benchclock.h"
#include "probelines.h"
#include "wireclient.h"

#include <cstdio>
#include <string>
#include <thread>

namespace {

// Every wait on the probe gives up after this long, and a missing line ends the run with status 1.
constexpr int kStepTimeoutMs = 10000;

wire::WireClient::Clock::time_point inSeconds(int s)
{
    return wire::WireClient::Clock::now() + std::chrono::seconds(s);
}

} // namespace

int runLearnDriver(const QString &socket, const QString &probeFile, int count)
{
    wire::WireClient remote(socket.toStdString());
    wire::WireClient floorClient(socket.toStdString());
    ProbeLines probe(probeFile);
    // Both connections open before anything is timed.
    if (floorClient.call("LINK", inSeconds(5)).status != wire::WireClient::Status::Ok) {
        std::fprintf(stderr, "learn: no remote on %s\n", qPrintable(socket));
        return 1;
    }

    // Keys count from 1 so that `i` is also the nth "armed" and "learned" line, since the probe
    // file keeps the lines of every earlier key.
    for (int i = 1; i <= count; ++i) {
        if (!probe.waitFor("armed", i, kStepTimeoutMs)) {
            std::fprintf(stderr, "learn: keytutor did not make the remote ready for key %d\n", i);
            return 1;
        }
        // A different key of another remote each time.
        char request[64];
        // For example, key 1 sends command 0x11 and key 5 sends 0x15.
        std::snprintf(request, sizeof request, "CTL send nec:0x04:0x%02X", 0x10 + i);
        long long sent = 0;
        for (;;) {
            // The time is taken again on each attempt, so the learn starts at the request that was
            // accepted. Any status other than Ok or Unreachable is retried.
            sent = monotonicNs();
            const auto reply = remote.call(request, inSeconds(5));
            if (reply.status == wire::WireClient::Status::Ok)
                break;
            if (reply.status == wire::WireClient::Status::Unreachable) {
                std::fprintf(stderr, "learn: the remote went away\n");
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200)); // not waiting yet
        }
        const auto learned = probe.waitFor("learned", i, kStepTimeoutMs);
        if (!learned) {
            std::fprintf(stderr, "learn: key %d was not learned\n", i);
            return 1;
        }
        const double learnMs = (learned->toLongLong() - sent) / 1e6;

        // The floor's round trip runs right after each learn, so every printed pair was taken
        // under the same load.
        const long long before = monotonicNs();
        if (floorClient.call("LINK", inSeconds(5)).status != wire::WireClient::Status::Ok)
            return 1;
        const double floorMs = (monotonicNs() - before) / 1e6;
        std::printf("learn %.3f %.3f\n", learnMs, floorMs);
        std::fflush(stdout);
    }
    return 0;
}
