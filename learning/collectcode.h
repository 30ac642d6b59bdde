#pragma once

#include "threadhandover.h"

#include <QByteArray>
#include <QThread>

#include <atomic>
#include <chrono>

class DeviceLink;

// The capture thread: makes the remote ready to sample an infrared signal,
// then asks it for the samples until a capture arrives, a stop is
// requested, the time is up or the remote is gone. It touches no widget;
// its owner reads the capture once the thread has finished.
//
// The stop flag is the owner's, kMayRun or kStopRequested. It is read
// before every device call, so the thread ends within one call once asked.
class TCollectCode : public QThread
{
    Q_OBJECT

public:
    static constexpr int kBufferSize = 10240;
    static constexpr std::chrono::milliseconds kTimeLimit{8000};
    static constexpr int kMayRun = 1;
    static constexpr int kStopRequested = 2;

    enum class End {
        NotEnded, // still running, or not started
        NotReady, // the remote refused to get ready for a signal
        Captured, // a capture arrived
        Stopped,  // the owner asked to stop
        TimedOut, // nothing arrived within the time limit
        LinkLost, // the remote went away during the wait
    };
    Q_ENUM(End)

    // `link` and `control` must outlive the thread. `timeLimit` is measured
    // on a monotonic clock from the start of the run.
    TCollectCode(DeviceLink &link, const std::atomic<int> &control, std::chrono::milliseconds timeLimit = kTimeLimit,
                 QObject *parent = nullptr);
    // Waits for the run to end; the owner asks it to stop first.
    ~TCollectCode() override;

    // After the thread has finished: the capture, exactly kBufferSize
    // characters with its zero bytes, or empty when none arrived.
    QByteArray capture() const
    {
        threadhandover::acquire(this);
        return m_capture;
    }
    End end() const
    {
        threadhandover::acquire(this);
        return m_end;
    }

protected:
    void run() override;

private:
    End Execute();

    DeviceLink &m_link;
    const std::atomic<int> &m_control;
    const std::chrono::milliseconds m_timeLimit;
    QByteArray m_capture;
    End m_end = End::NotEnded;
};
