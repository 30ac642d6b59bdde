// The session's state, its threads from start to close, and the one rule of
// what may run now.

#include "remotesession.h"

#include "autobackup.h"
#include "changejournal.h"
#include "codeconverter.h"
#include "devicelink.h"
#include "keypadlayout.h"
#include "keytutortexts.h"
#include "prompts.h"
#include "sessionlog.h"
#include "sessionsharingstate.h"

#include <QCoreApplication>

// The converter pointer may be null, and converter() then builds its own one on first use. The
// sharing state is created here, so planExport and openSignalFile can store into it without a null
// check.
RemoteSession::RemoteSession(DeviceLink &link, Prompts &prompts, CodeConverter *converter,
                             std::chrono::milliseconds captureTimeLimit, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_prompts(prompts)
    , m_converter(converter)
    , m_captureTimeLimit(captureTimeLimit)
    , m_sharing(std::make_unique<SharingState>())
{
}

RemoteSession::~RemoteSession()
{
    // Destruction waits for both worker threads, so neither one outlives the link or the
    // CaptureControl flag it was handed.
    joinWorkers();
}

CodeConverter &RemoteSession::converter()
{
    // A converter given to the constructor always wins. Otherwise the owned IrshapeConverter is
    // built on the first call and reused by every later one.
    if (m_converter)
        return *m_converter;
    if (!m_ownConverter)
        m_ownConverter = std::make_unique<IrshapeConverter>();
    return *m_ownConverter;
}

std::optional<KeyState> RemoteSession::keyState(const QString &code) const
{
    return keystatus::KeyStateOf(m_tables.keyStatusList, code);
}

bool RemoteSession::anyLearnedKey() const
{
    return keystatus::AnyLearnedKey(m_tables.keyStatusList);
}

QString RemoteSession::pathOf(const QString &code) const
{
    const KeypadKey *key = keypadKeyByCode(code);
    return key ? key->pathText() : QString();
}

namespace {

// Used only for the debug log; "?" covers a value outside the three named modes.
const char *modeName(SessionMode mode)
{
    switch (mode) {
    case SessionMode::Idle:
        return "idle";
    case SessionMode::Learning:
        return "learning";
    case SessionMode::Deleting:
        return "deleting";
    }
    return "?";
}

} // namespace

void RemoteSession::setMode(Mode mode)
{
    // Only a real change is logged, but the mode is always stored, so setting the same mode twice
    // does no harm.
    if (mode != m_mode)
        qCDebug(lcSession, "mode: %s -> %s", modeName(m_mode), modeName(mode));
    m_mode = mode;
}

bool RemoteSession::backedUpOrWaived()
{
    // beforeChange tries to keep a backup. When it could not, its reason goes into the warning
    // question, and only a Yes lets the change go on.
    const autobackup::Kept backup = autobackup::beforeChange(m_link, m_tables);
    return backup.kept() || m_prompts.warningQuestion(keytutortext::goOnWithoutBackup(backup.reason));
}

QString RemoteSession::blockedReason(Asker asker)
{
    // Changing the remote waits for both modes to be off; reading it only
    // for the capture, which the remote serves alone.
    if (asker != Asker::Reading) {
        if (learning())
            return keytutortext::notWhileLearning();
        if (deleting())
            return keytutortext::notWhileDeleting();
    }
    // With the link down, the sharing windows get the "disconnected" wording and every other asker
    // gets "not connected".
    if (!m_link.link_state())
        return asker == Asker::Sharing ? keytutortext::remoteDisconnected() : keytutortext::remoteNotConnected();
    // A capture counts as pending while the thread object exists or a key waits. That includes a
    // thread that has already finished but whose end takeCapture has not handled yet.
    if (asker == Asker::Reading && (m_captureThread || !m_pendingKey.isEmpty()))
        return keytutortext::notWhileCapturing();
    return {};
}

RemoteSource RemoteSession::remoteSource()
{
    // Both lambdas capture this, so the source must not outlive the session. The tables are
    // fetched on each call, so the readers see tables read again after a change.
    return RemoteSource{&m_link, [this]() -> const DeviceTables & { return m_tables; },
                        [this] { return blockedReason(Asker::Reading); }};
}

HandshakeOutcome RemoteSession::start()
{
    // Everything is reset so start can run again on the same session. CaptureControl goes back to
    // kMayRun, so an earlier stop request does not end the next capture.
    m_mode = Mode::Idle;
    m_closing = false;
    m_startupFailed = false;
    CaptureControl = TCollectCode::kMayRun;
    m_pendingKey.clear();

    // The callback processes pending events while the handshake waits on the remote.
    HandshakeOutcome outcome = runHandshake(m_link, m_prompts,
                                            [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
    m_startupFailed = outcome.result == HandshakeOutcome::Result::StartupFailed;
    qCDebug(lcSession, "start-up %s, %lld key records", m_startupFailed ? "failed" : "done",
            qlonglong(outcome.tables.keyStatusList.size()));
    // Cleared first, so a failed or incomplete start-up reports no settled change. The journal is
    // settled only on a Complete result, against the outcome's tables before they are moved in.
    m_settledChange.clear();
    if (outcome.result == HandshakeOutcome::Result::Complete)
        m_settledChange = changejournal::settle(m_link, outcome.tables).text();
    m_tables = std::move(outcome.tables);
    return outcome;
}

void RemoteSession::rereadChangedRemote()
{
    QString why;
    // remoteChangedUnderneath is emitted whether or not the tables could be read again; the log
    // line carries the reason when they could not.
    const bool read = devicemap::rereadTables(m_link, m_tables, &why);
    qCWarning(lcSession, "the remote was changed underneath; tables %s%s",
              read ? "read again" : "not read again: ", qUtf8Printable(why));
    emit remoteChangedUnderneath();
}

void RemoteSession::startLinkMonitor()
{
    // A second call does nothing while the monitor object exists, even if its thread has already
    // finished.
    if (m_linkMonitor)
        return;
    // Its prompts are put on this thread, the user-interface thread.
    m_linkMonitor = std::make_unique<linkstate>(m_link, m_prompts, this, m_tables.deviceIdentity);
    connect(m_linkMonitor.get(), &linkstate::usbStateChanged, this, &RemoteSession::usbStateChanged);
    connect(m_linkMonitor.get(), &linkstate::keypadLockChanged, this, &RemoteSession::keypadLockChanged);
    connect(m_linkMonitor.get(), &QThread::finished, this, &RemoteSession::linkMonitorEnded);
    m_linkMonitor->start();
}

QString RemoteSession::closeRefusal()
{
    const bool connected = m_link.link_state();
    // Only learning with the remote connected blocks the close. Deleting mode or a disconnected
    // remote does not.
    if (connected && learning()) {
        qCDebug(lcSession, "close refused: learning with the remote connected");
        return keytutortext::learningClose();
    }
    qCDebug(lcSession, "closing");
    // Once the close is accepted, m_closing stays set; only start() clears it again.
    m_closing = true;
    if (m_linkMonitor && m_linkMonitor->isRunning())
        m_linkMonitor->requestStop();
    return {};
}

void RemoteSession::joinWorkers()
{
    // The stop request is set before waiting, so the capture thread ends at its next check instead
    // of running out its time limit. The monitor is asked to stop again even if closeRefusal
    // already asked.
    CaptureControl = TCollectCode::kStopRequested;
    if (m_captureThread)
        m_captureThread->wait();
    if (m_linkMonitor) {
        m_linkMonitor->requestStop();
        m_linkMonitor->wait();
    }
}

void RemoteSession::release()
{
    // The worker threads are left alone here; joinWorkers is the step that stops them.
    m_tables = DeviceTables();
    m_pendingKey.clear();
}
