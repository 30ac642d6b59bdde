// Learning: learning mode, choosing a key, the capture thread, and what its
// end does with the capture. A key becomes Learned only once its record was
// written.

#include "remotesession.h"

#include "capturelearning.h"
#include "codestorage.h"
#include "keytutortexts.h"
#include "sessionlog.h"

#include <utility>

RemoteSession::ModeSwitch RemoteSession::switchLearning()
{
    ModeSwitch result;
    if (deleting()) {
        result.refused = true;
        result.text = keytutortext::deletingNowStartLearning();
        return result;
    }
    setMode(learning() ? Mode::Idle : Mode::Learning);
    result.on = learning();
    if (result.on) {
        result.status = keytutortext::chooseKeyToLearn();
        return result;
    }
    // A capture still waiting ends at its next check; its end finds no key.
    CaptureControl = TCollectCode::kStopRequested;
    result.givenUpKey = takePendingKey();
    result.givenUpLearned = !result.givenUpKey.isEmpty() && keyState(result.givenUpKey) == KeyState::Learned;
    return result;
}

RemoteSession::Step RemoteSession::learningKeyClick(const QString &code)
{
    if (!m_pendingKey.isEmpty())
        return {Step::Kind::Refused, pathOf(m_pendingKey) + keytutortext::keyBusy()};
    if (!learning())
        return {Step::Kind::Refused, keytutortext::startFirst()};
    if (keyState(code) == KeyState::Learned)
        return {Step::Kind::Ask, pathOf(code) + keytutortext::learnAgain()};
    return {};
}

void RemoteSession::beginCapture(const QString &code)
{
    m_pendingKey = code;
    qCDebug(lcSession, "key %s waits for a capture%s", qUtf8Printable(code),
            m_captureThread ? ", served by the capture still ending" : "");
    // A stopped capture not yet handled is not replaced: its end is
    // handled for this key.
    if (!m_captureThread)
        startCapture();
}

void RemoteSession::startCapture()
{
    CaptureControl = TCollectCode::kMayRun;
    m_captureThread = std::make_unique<TCollectCode>(m_link, CaptureControl, m_captureTimeLimit);
    connect(m_captureThread.get(), &QThread::finished, this, &RemoteSession::captureEnded, Qt::QueuedConnection);
    m_captureThread->start();
}

RemoteSession::CaptureEnd RemoteSession::takeCapture()
{
    if (!m_captureThread)
        return {};
    // The run is over once `finished` was sent; the object can go.
    m_captureThread->wait();
    RawCapture = m_captureThread->capture();
    m_captureThread.reset();
    qCDebug(lcSession, "capture ended: %lld bytes, %s", qlonglong(RawCapture.size()),
            m_pendingKey.isEmpty() ? "no key waits, dropped"
                                   : qUtf8Printable(QStringLiteral("for key ") + m_pendingKey));

    if (RawCapture.isEmpty())
        return {m_pendingKey.isEmpty() ? CaptureEnd::Kind::Dropped : CaptureEnd::Kind::GiveUp, m_pendingKey, {}};
    // A capture that came in after learning mode was left has no key to go
    // to: it is dropped and nothing is written.
    if (m_pendingKey.isEmpty())
        return {CaptureEnd::Kind::Dropped, {}, {}};
    return {CaptureEnd::Kind::Store, m_pendingKey, pathOf(m_pendingKey) + keytutortext::storing()};
}

RemoteSession::LearnResult RemoteSession::storeCapture()
{
    LearnResult result;
    result.key = m_pendingKey;
    CodeStorage storage(m_link, m_tables);
    const CaptureLearning learned = learnFromCapture(RawCapture, m_pendingKey, converter(), storage);
    RawCapture = learned.trimmed;
    result.stored = learned.outcome.succeeded();
    // Nothing of the key record was written on failure: the key stays as
    // it was.
    result.message = result.stored ? keytutortext::received() : learned.outcome.message();
    if (learned.outcome.status == LearnOutcome::Status::RemoteChanged) {
        // The box of remoteChangedUnderneath says it instead.
        result.message.clear();
        rereadChangedRemote();
    }
    if (result.stored)
        result.status = keytutortext::stored() + pathOf(m_pendingKey);
    return result;
}

QString RemoteSession::takePendingKey()
{
    return std::exchange(m_pendingKey, QString());
}
