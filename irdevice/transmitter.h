#pragma once

#include "deviceopen.h"

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Sending signals through a transmitter: the carrier and the duty cycle
// first, where the device lets them be set, then the signal's writes (see
// writeplan.h), each followed by its silence.
namespace irdevice {

// The duty cycle set where the device has one: a third, as remotes drive
// their lights.
constexpr int kDutyCyclePercent = 33;

struct SendResult
{
    enum class Kind {
        Sent,
        Short,  // a write took fewer values than it was given
        Failed, // the device refused a write
        Gone,   // the device has gone (ENODEV)
    };
    Kind kind = Kind::Sent;
    QString message;      // one line naming the device, unless Sent
    QString reason;       // of a Failed or Gone: the system's words for the error
    qsizetype values = 0; // of all writes
    qsizetype writes = 0;
};

// Waits `us` microseconds; false when the sending is to stop.
using Wait = std::function<bool(int us)>;

// Sends one signal through `device`, opened for sending.
SendResult sendSignal(OpenDevice &device, int carrierHz, const std::vector<int> &durationsUs, const Wait &wait);

// Sends signals one after another on a thread of its own, since a write
// blocks until the light has gone out; nobody else waits for it.
class Transmitter
{
public:
    // Called after each signal on the sending thread, and on the caller's
    // for a signal refused.
    using Done = std::function<void(const SendResult &result)>;

    Transmitter(OpenDevice device, Done done);
    // Stops: a signal being sent ends after the write under way.
    ~Transmitter();

    // Queues a signal; signals past kMaxWaiting are refused, with a Failed
    // result.
    void send(int carrierHz, std::vector<int> durationsUs);

    QString path() const { return m_path; }
    Features features() const { return m_features; }

    static constexpr std::size_t kMaxWaiting = 16;

private:
    struct Job
    {
        int carrierHz = 0;
        std::vector<int> durationsUs;
    };

    void run();

    const QString m_path;
    const Features m_features;
    OpenDevice m_device; // used on the sending thread only
    Done m_done;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace irdevice
