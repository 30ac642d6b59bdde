#pragma once

#include "devicemap.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <memory>
#include <optional>

class DeviceLink;
class Prompts;

// The link monitor: polls the USB link every 200 ms while the main window is
// open. It never touches a widget: the label text and the keypad lock go out
// as signals (queued to the window), and its two "HINT" boxes are asked of a
// Prompts object on the user-interface thread, the monitor waiting for the
// answer before it polls again.
//
// Owned and joined by the window: requestStop() wakes the pause and an
// unanswered prompt, so the monitor ends within one device call.
class linkstate : public QThread
{
    Q_OBJECT

public:
    enum class EndReason {
        None,        // still running, or never started
        Stopped,     // stop request
        OtherRemote, // identity differs (or could not be read) after the link came back
        UserClosed,  // link lost, Cancel, then OK
        NoIdentity,  // link lost and the identity was never read at start-up
    };

    static constexpr int kPollMs = 200;
    static constexpr int kIdentityLength = devicemap::kIdentityLength;
    static constexpr int kBasicInfoSize = 1024;

    // `link` and `prompts` must outlive the thread. `promptContext` lives on
    // the user-interface thread; the prompts are run in its thread.
    linkstate(DeviceLink &link, Prompts &prompts, QObject *promptContext, const QByteArray &deviceIdentity,
              QObject *parent = nullptr);
    ~linkstate() override;

    // Ask the monitor to end; safe from any thread, any number of times,
    // also after it has ended.
    void requestStop();
    bool stopRequested() const;

    // Why the monitor ended; valid once finished() was emitted.
    EndReason endReason() const { return m_endReason.load(); }

signals:
    // " Connected" or " Disconnected", on every pass.
    void usbStateChanged(const QString &text);
    // true: hide the keypad and disable the learn and delete buttons;
    // false: show and enable them again.
    void keypadLockChanged(bool locked);

protected:
    void run() override;

private:
    struct Exchange;

    EndReason monitor();
    // Waits kPollMs or until a stop request; false when stopped.
    bool pause();
    // Puts one "HINT" box to the user and waits for the answer; nothing when
    // a stop request came first.
    std::optional<bool> ask(bool retryCancel);

    DeviceLink &m_link;
    Prompts &m_prompts;
    QPointer<QObject> m_promptContext;
    const QByteArray m_identity;
    std::shared_ptr<Exchange> m_exchange;
    std::atomic<EndReason> m_endReason{EndReason::None};
};
