#pragma once

// A kernel infrared device a test scripts, and the system it is found in.
// The test keeps the device's FakeIrState: what the device can do, the
// values its reads give (a socket notifier sees them come, through a pipe),
// its answers to settings and writes, and, in order, every setting and write
// the program made.

#include "irdevice.h"

#include <QMap>
#include <QStringList>

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <linux/lirc.h>
#include <memory>
#include <mutex>
#include <unistd.h>
#include <variant>
#include <vector>

class FakeIrState
{
public:
    FakeIrState()
    {
        if (::pipe2(m_pipe, O_NONBLOCK | O_CLOEXEC) != 0)
            m_pipe[0] = m_pipe[1] = -1;
    }
    ~FakeIrState()
    {
        for (int fd : m_pipe) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    FakeIrState(const FakeIrState &) = delete;
    FakeIrState &operator=(const FakeIrState &) = delete;

    // What the device answers.
    irdevice::Features features = LIRC_CAN_REC_MODE2 | LIRC_CAN_SEND_PULSE;
    int featuresError = 0;
    quint32 minTimeoutUs = 1000;
    quint32 maxTimeoutUs = 1'000'000;
    QMap<irdevice::Setting, int> settingErrors; // errno per setting; none: 0
    // Writes: at most this many values of each are taken (a short write),
    // or every write fails with this errno.
    qsizetype writeTakes = -1;
    int writeError = 0;

    // Values the next reads give, a batch per read at most.
    void push(std::vector<quint32> values)
    {
        std::lock_guard lock(m_mutex);
        m_reads.push_back(std::move(values));
        signal();
    }
    // The next read fails with `error`, after what was pushed before.
    void failRead(int error)
    {
        std::lock_guard lock(m_mutex);
        m_reads.push_back(error);
        signal();
    }
    // The device hangs up: a notifier sees it, and reads fail with ENODEV.
    void hangUp()
    {
        std::lock_guard lock(m_mutex);
        m_hungUp = true;
        if (m_pipe[1] >= 0) {
            ::close(m_pipe[1]);
            m_pipe[1] = -1;
        }
    }

    // Every setting ("carrier 38000", "duty cycle 33", "receive mode 4",
    // ...) and write ("write 67") made, in order.
    QStringList calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    std::vector<std::vector<quint32>> writes() const
    {
        std::lock_guard lock(m_mutex);
        return m_writes;
    }
    int opens() const
    {
        std::lock_guard lock(m_mutex);
        return m_opens;
    }

    // The device's side of the operations.
    int descriptor() const { return m_pipe[0]; }
    void opened()
    {
        std::lock_guard lock(m_mutex);
        ++m_opens;
    }
    int set(irdevice::Setting setting, quint32 value)
    {
        std::lock_guard lock(m_mutex);
        m_calls << settingName(setting) + QLatin1Char(' ') + QString::number(value);
        return settingErrors.value(setting, 0);
    }
    int get(irdevice::Query query, quint32 *value)
    {
        *value = query == irdevice::Query::MinTimeout ? minTimeoutUs : maxTimeoutUs;
        return 0;
    }
    qsizetype read(quint32 *values, qsizetype max)
    {
        std::lock_guard lock(m_mutex);
        if (m_reads.empty()) {
            drain();
            return m_hungUp ? -ENODEV : -EAGAIN;
        }
        auto &front = m_reads.front();
        if (const int *error = std::get_if<int>(&front)) {
            const int e = *error;
            m_reads.pop_front();
            return -e;
        }
        auto &batch = std::get<std::vector<quint32>>(front);
        const qsizetype n = std::min<qsizetype>(max, qsizetype(batch.size()));
        std::copy(batch.begin(), batch.begin() + n, values);
        batch.erase(batch.begin(), batch.begin() + n);
        if (batch.empty())
            m_reads.pop_front();
        return n;
    }
    qsizetype write(const quint32 *values, qsizetype count)
    {
        std::lock_guard lock(m_mutex);
        m_calls << QStringLiteral("write %1").arg(count);
        if (writeError)
            return -writeError;
        const qsizetype n = writeTakes >= 0 ? std::min(writeTakes, count) : count;
        m_writes.emplace_back(values, values + n);
        return n;
    }

private:
    static QString settingName(irdevice::Setting setting)
    {
        switch (setting) {
        case irdevice::Setting::ReceiveMode:
            return QStringLiteral("receive mode");
        case irdevice::Setting::SendMode:
            return QStringLiteral("send mode");
        case irdevice::Setting::SendCarrier:
            return QStringLiteral("carrier");
        case irdevice::Setting::SendDutyCycle:
            return QStringLiteral("duty cycle");
        case irdevice::Setting::ReceiveTimeout:
            return QStringLiteral("receive timeout");
        case irdevice::Setting::MeasureCarrier:
            return QStringLiteral("measure carrier");
        case irdevice::Setting::TimeoutReports:
            return QStringLiteral("timeout reports");
        }
        return {};
    }
    void signal()
    {
        if (m_pipe[1] >= 0) {
            const char byte = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_pipe[1], &byte, 1);
        }
    }
    void drain()
    {
        char bytes[64];
        while (::read(m_pipe[0], bytes, sizeof bytes) > 0) {}
    }

    mutable std::mutex m_mutex;
    int m_pipe[2];
    bool m_hungUp = false;
    std::deque<std::variant<std::vector<quint32>, int>> m_reads;
    QStringList m_calls;
    std::vector<std::vector<quint32>> m_writes;
    int m_opens = 0;
};

class FakeIrDevice : public irdevice::Device
{
public:
    explicit FakeIrDevice(std::shared_ptr<FakeIrState> state)
        : m_state(std::move(state))
    {
        m_state->opened();
    }
    int descriptor() const override { return m_state->descriptor(); }
    int features(irdevice::Features *features) override
    {
        *features = m_state->features;
        return m_state->featuresError;
    }
    int get(irdevice::Query query, quint32 *value) override { return m_state->get(query, value); }
    int set(irdevice::Setting setting, quint32 value) override { return m_state->set(setting, value); }
    qsizetype read(quint32 *values, qsizetype max) override { return m_state->read(values, max); }
    qsizetype write(const quint32 *values, qsizetype count) override { return m_state->write(values, count); }

private:
    std::shared_ptr<FakeIrState> m_state;
};

// Paths a test makes up: a device there, or the error stat or open gives.
class FakeIrSystem : public irdevice::System
{
public:
    struct Path
    {
        int statError = 0;
        bool characterDevice = true;
        uint group = 0;
        int openError = 0;
        std::shared_ptr<FakeIrState> state = std::make_shared<FakeIrState>();
    };

    // A device at `path`; the returned state scripts it.
    std::shared_ptr<FakeIrState> addDevice(const QString &path, irdevice::Features features)
    {
        Path p;
        p.state->features = features;
        m_paths[path] = p;
        return p.state;
    }
    void addPath(const QString &path, const Path &p) { m_paths[path] = p; }

    int pathInfo(const QString &path, irdevice::PathInfo *info) override
    {
        const auto it = m_paths.constFind(path);
        if (it == m_paths.constEnd())
            return ENOENT;
        if (it->statError)
            return it->statError;
        info->characterDevice = it->characterDevice;
        info->group = it->group;
        return 0;
    }
    std::unique_ptr<irdevice::Device> open(const QString &path, bool, int *error) override
    {
        const auto it = m_paths.constFind(path);
        if (it == m_paths.constEnd() || it->openError) {
            *error = it == m_paths.constEnd() ? ENOENT : it->openError;
            return nullptr;
        }
        return std::make_unique<FakeIrDevice>(it->state);
    }

private:
    QMap<QString, Path> m_paths;
};

// MODE2 values: a pulse, a space, a timeout, a frequency report, an overflow.
inline quint32 mode2Pulse(int us)
{
    return LIRC_MODE2_PULSE | quint32(us);
}
inline quint32 mode2Space(int us)
{
    return LIRC_MODE2_SPACE | quint32(us);
}
inline quint32 mode2Timeout(int us)
{
    return LIRC_MODE2_TIMEOUT | quint32(us);
}
inline quint32 mode2Frequency(int hz)
{
    return LIRC_MODE2_FREQUENCY | quint32(hz);
}
inline quint32 mode2Overflow()
{
    return LIRC_MODE2_OVERFLOW;
}

// The MODE2 values of a press of `durationsUs` (mark first): a leading
// space as a receiver reports the silence before it, then the durations.
inline std::vector<quint32> mode2Press(const std::vector<int> &durationsUs, int leadingSpaceUs = 1'500'000)
{
    std::vector<quint32> values{mode2Space(leadingSpaceUs)};
    for (std::size_t i = 0; i < durationsUs.size(); ++i)
        values.push_back(i % 2 == 0 ? mode2Pulse(durationsUs[i]) : mode2Space(durationsUs[i]));
    return values;
}
