/*
 * Runs one capture on a worker thread: readies the remote's carrier, then polls for samples until
 * one arrives, the stop flag is set, the monotonic deadline passes or the link drops, keeping the
 * capture and how it ended for the owner.
 */
#include "collectcode.h"

#include "devicelink.h"
#include "learninglog.h"
#include "threadhandover.h"

#include <QDeadlineTimer>

TCollectCode::TCollectCode(DeviceLink &link, const std::atomic<int> &control, std::chrono::milliseconds timeLimit,
                           QObject *parent)
    : QThread(parent)
    , m_link(link)
    , m_control(control)
    , m_timeLimit(timeLimit)
{
    setObjectName(QStringLiteral("TCollectCode"));
    // Handed over here, taken back at the start of run(), released again when run() ends and taken
    // back in the destructor after wait().
    threadhandover::release(this);
}

TCollectCode::~TCollectCode()
{
    wait();
    threadhandover::acquire(this);
}

void TCollectCode::run()
{
    threadhandover::acquire(this);
    m_end = Execute();
    qCDebug(lcLearning) << "capture:" << m_end << m_capture.size() << "bytes";
    threadhandover::release(this);
}

TCollectCode::End TCollectCode::Execute()
{
    m_capture.clear();
    // Monotonic: a wait across a change of the wall clock or of the day
    // still ends on time.
    const QDeadlineTimer deadline(m_timeLimit, Qt::PreciseTimer);
    if (!m_link.SetCodeCarrierWave())
        return End::NotReady;
    // Polls without pausing; the stop flag is checked before the deadline, so a stop that comes in
    // late still ends as Stopped, not TimedOut.
    for (;;) {
        if (m_control.load() == kStopRequested)
            return End::Stopped;
        if (deadline.hasExpired())
            return End::TimedOut;
        if (auto reply = m_link.RCollectCodeInfo(kBufferSize)) {
            m_capture = std::move(*reply);
            return End::Captured;
        }
        if (!m_link.link_state())
            return End::LinkLost;
    }
}
