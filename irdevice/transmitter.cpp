/*
 * sendSignal sets the carrier and the duty cycle, then writes each planned chunk and waits out its
 * silence. It stops at the first error or short write. Transmitter runs it on its own thread from
 * a queue guarded by m_mutex: send appends a job, run takes one job at a time and sends it with
 * the lock released, and the destructor sets m_stop and wakes the thread. One condition variable
 * both wakes the thread for new jobs and cuts a wait short when stopping.
 */
#include "transmitter.h"

#include "irdevicetexts.h"
#include "writeplan.h"

#include <cerrno>
#include <linux/lirc.h>

namespace irdevice {

SendResult sendSignal(OpenDevice &device, int carrierHz, const std::vector<int> &durationsUs, const Wait &wait)
{
    SendResult result;
    // After a Gone result run resets the device, so every later signal lands here and reports Gone
    // without touching it.
    if (!device.device) {
        result.kind = SendResult::Kind::Gone;
        result.reason = qt_error_string(ENODEV);
        result.message = irdevicetext::gone(device.path, result.reason);
        return result;
    }
    Device &d = *device.device;
    // A failed carrier or duty cycle leaves the device's own: the signal
    // still goes, as near as the device can send it.
    if (carrierHz > 0 && (device.features & LIRC_CAN_SET_SEND_CARRIER))
        d.set(Setting::SendCarrier, quint32(carrierHz));
    if (device.features & LIRC_CAN_SET_SEND_DUTY_CYCLE)
        d.set(Setting::SendDutyCycle, kDutyCyclePercent);

    for (const Write &w : planWrites(durationsUs)) {
        const qsizetype count = qsizetype(w.values.size());
        const qsizetype n = d.write(w.values.data(), count);
        if (n < 0) {
            const int e = int(-n);
            result.kind = e == ENODEV ? SendResult::Kind::Gone : SendResult::Kind::Failed;
            result.reason = qt_error_string(e);
            result.message = e == ENODEV ? irdevicetext::gone(device.path, result.reason)
                                         : irdevicetext::writeFailed(device.path, result.reason);
            return result;
        }
        result.values += n;
        ++result.writes;
        // For example, a write of 67 values that takes 40 stops here; values counts every value
        // taken so far, these 40 included.
        if (n < count) {
            result.kind = SendResult::Kind::Short;
            result.message = irdevicetext::shortWrite(device.path, n, count);
            return result;
        }
        // A false wait means stopping: the result stays Sent, with the writes done so far counted.
        if (!wait(w.waitUs))
            break;
    }
    return result;
}

Transmitter::Transmitter(OpenDevice device, Done done)
    : m_path(device.path)
    , m_features(device.features)
    , m_device(std::move(device))
    , m_done(std::move(done))
{
    // Started in the body, so every member the thread uses is already built.
    m_thread = std::thread([this] { run(); });
}

Transmitter::~Transmitter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // Waits for any sendSignal under way to return; its wait returns false at once because m_stop
    // is set.
    m_thread.join();
}

void Transmitter::send(int carrierHz, std::vector<int> durationsUs)
{
    {
        std::lock_guard lock(m_mutex);
        // A refused signal is reported after the lock is released, so m_done runs on the caller's
        // thread without holding m_mutex.
        if (m_jobs.size() < kMaxWaiting) {
            m_jobs.push_back({carrierHz, std::move(durationsUs)});
            m_wake.notify_all();
            return;
        }
    }
    SendResult busy;
    busy.kind = SendResult::Kind::Failed;
    busy.message = irdevicetext::tooManyWaiting(m_path, int(kMaxWaiting));
    m_done(busy);
}

void Transmitter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_stop)
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // Unlocked while sending, so send can queue more jobs and the destructor can set m_stop
        // meanwhile.
        lock.unlock();
        const Wait wait = [this](int us) {
            std::unique_lock waiting(m_mutex);
            // wait_for with a predicate gives true when m_stop became true. Negated, a full wait
            // gives true and a stop gives false.
            return !m_wake.wait_for(waiting, std::chrono::microseconds(us), [this] { return m_stop; });
        };
        SendResult result = sendSignal(m_device, job.carrierHz, job.durationsUs, wait);
        if (result.kind == SendResult::Kind::Gone)
            m_device.device.reset(); // let the device go
        m_done(result);
        // Locked again before the next check of m_stop and the queue.
        lock.lock();
    }
}

} // namespace irdevice
