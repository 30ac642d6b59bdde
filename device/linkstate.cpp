#include "linkstate.h"

#include "devicelink.h"
#include "devicelog.h"
#include "keytutortexts.h"
#include "prompts.h"
#include "threadhandover.h"

#include <QMetaObject>

#include <chrono>
#include <condition_variable>

// The pause, the stop request (the monitor's one stop flag) and the answer
// of a prompt meet here. Shared with the queued prompt call, which may still
// be waiting in the user-interface thread's queue after the monitor has
// ended.
//
// The waits go through std::condition_variable_any over the QMutex: its
// waits release and take the mutex through QMutex's own inline calls, so
// every hand-over here is one that thread checkers see.
struct linkstate::Exchange
{
    QMutex mutex;
    std::condition_variable_any wake;
    bool stop = false;
    quint64 question = 0;       // serial of the prompt being waited for
    std::optional<bool> answer; // its answer, once given
};

namespace {

const char *endReasonName(linkstate::EndReason reason)
{
    switch (reason) {
    case linkstate::EndReason::None:
        break;
    case linkstate::EndReason::Stopped:
        return "stop request";
    case linkstate::EndReason::OtherRemote:
        return "another remote after the link came back";
    case linkstate::EndReason::UserClosed:
        return "link lost, closed by the user";
    case linkstate::EndReason::NoIdentity:
        return "link lost, no identity read at start-up";
    }
    return "none";
}

} // namespace

linkstate::linkstate(DeviceLink &link, Prompts &prompts, QObject *promptContext, const QByteArray &deviceIdentity,
                     QObject *parent)
    : QThread(parent)
    , m_link(link)
    , m_prompts(prompts)
    , m_promptContext(promptContext)
    , m_identity(deviceIdentity)
    , m_exchange(std::make_shared<Exchange>())
{
    threadhandover::release(this);
}

linkstate::~linkstate()
{
    requestStop();
    wait();
    threadhandover::acquire(this);
}

void linkstate::requestStop()
{
    QMutexLocker lock(&m_exchange->mutex);
    m_exchange->stop = true;
    m_exchange->wake.notify_all();
}

bool linkstate::stopRequested() const
{
    QMutexLocker lock(&m_exchange->mutex);
    return m_exchange->stop;
}

void linkstate::run()
{
    threadhandover::acquire(this);
    m_endReason.store(monitor());
    qCDebug(lcDevice, "link monitor: ended: %s", endReasonName(m_endReason.load()));
    threadhandover::release(this);
}

linkstate::EndReason linkstate::monitor()
{
    bool reconnect = false;
    std::optional<bool> seen; // the link as the last pass saw it
    while (!stopRequested()) {
        bool lost = false;
        const bool linked = m_link.link_state();
        if (linked != seen)
            qCDebug(lcDevice, "link monitor: link %s", linked ? "up" : "down");
        seen = linked;
        if (linked) {
            emit usbStateChanged(keytutortext::usbConnected());
            if (reconnect) {
                const QByteArray info = m_link.RBasicInfo(kBasicInfoSize).value_or(QByteArray());
                if (info.left(kIdentityLength) != m_identity)
                    return EndReason::OtherRemote;
                qCDebug(lcDevice, "link monitor: the same remote is back");
            }
        } else {
            lost = true;
            emit usbStateChanged(keytutortext::usbDisconnected());
        }

        if (!pause())
            return EndReason::Stopped;

        if (lost) {
            emit keypadLockChanged(true);
            reconnect = true;
            const std::optional<bool> retry = ask(true);
            if (!retry)
                return EndReason::Stopped;
            qCDebug(lcDevice, "link monitor: answered %s", *retry ? "Retry" : "Cancel");
            if (!*retry) {
                const std::optional<bool> close = ask(false);
                if (!close)
                    return EndReason::Stopped;
                qCDebug(lcDevice, "link monitor: answered %s", *close ? "OK, closing" : "Cancel, going on");
                if (*close)
                    return EndReason::UserClosed;
            }
            if (m_identity.isEmpty())
                return EndReason::NoIdentity;
            continue;
        }

        if (reconnect) {
            reconnect = false;
            emit keypadLockChanged(false);
        }
    }
    return EndReason::Stopped;
}

bool linkstate::pause()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPollMs);
    QMutexLocker lock(&m_exchange->mutex);
    m_exchange->wake.wait_until(m_exchange->mutex, deadline, [this] { return m_exchange->stop; });
    return !m_exchange->stop;
}

std::optional<bool> linkstate::ask(bool retryCancel)
{
    const std::shared_ptr<Exchange> exchange = m_exchange;
    quint64 serial = 0;
    {
        QMutexLocker lock(&exchange->mutex);
        if (exchange->stop)
            return std::nullopt;
        serial = ++exchange->question;
        exchange->answer.reset();
    }

    QObject *context = m_promptContext.data();
    if (!context)
        return std::nullopt;
    Prompts *prompts = &m_prompts;
    // Queued rather than blocking-queued: a window that is closing asks the
    // monitor to stop and joins it, which must not wait on this call.
    QMetaObject::invokeMethod(
        context,
        [exchange, serial, prompts, retryCancel] {
            {
                QMutexLocker lock(&exchange->mutex);
                if (exchange->stop || exchange->question != serial)
                    return; // the monitor has given up waiting
            }
            const bool answer = retryCancel ? prompts->hintRetryCancel(keytutortext::noUrc())
                                            : prompts->hintOkCancel(keytutortext::closeSoftware());
            QMutexLocker lock(&exchange->mutex);
            if (exchange->question == serial) {
                exchange->answer = answer;
                exchange->wake.notify_all();
            }
        },
        Qt::QueuedConnection);

    QMutexLocker lock(&exchange->mutex);
    exchange->wake.wait(exchange->mutex, [&exchange] { return exchange->stop || exchange->answer.has_value(); });
    if (!exchange->answer) {
        ++exchange->question; // a late answer is dropped
        return std::nullopt;
    }
    return exchange->answer;
}
