// Learning: the start button, a key click in learning mode, the capture
// thread and what its end does with the capture.

#include "mainkeytutor.h"

#include "capturelearning.h"
#include "codeconverter.h"
#include "codestorage.h"
#include "ibtn.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "prompts.h"

#include <QLabel>
#include <QScopeGuard>

#include <utility>

void Tmainkeytutor::HandleKeyClick(IBtn *key)
{
    if (!key)
        return;
    if (DeleteMode())
        deletingKeyClick(key);
    else
        learningKeyClick(key);
}

IBtn *Tmainkeytutor::pendingKey() const
{
    return m_pendingKey.data();
}

void Tmainkeytutor::setStatus(const QString &text)
{
    runstate_lab->setText(text);
    runstate_lab->repaint();
}

CodeConverter &Tmainkeytutor::converter()
{
    if (m_environment.converter)
        return *m_environment.converter;
    if (!m_ownConverter)
        m_ownConverter = std::make_unique<IrshapeConverter>();
    return *m_ownConverter;
}

void Tmainkeytutor::beginstudyibtnClick()
{
    if (DeleteMode()) {
        prompts().information(keytutortext::deletingNowStartLearning());
        return;
    }
    setMode(LearnMode() ? Mode::Idle : Mode::Learning);

    if (LearnMode()) {
        m_look->showStartButton(true);
        m_look->showHint(LookRules::Hint::Waiting);
        runstate_lab->setText(keytutortext::chooseKeyToLearn());
        m_look->showMode(LookRules::Mode::Learning, AnyLearnedKey());
        return;
    }

    // A capture still waiting ends at its next check; its end finds no key.
    CaptureControl = TCollectCode::kStopRequested;
    m_look->showHint(LookRules::Hint::Idle);
    runstate_lab->clear();
    m_look->showMode(LookRules::Mode::Idle, AnyLearnedKey());
    if (IBtn *pending = std::exchange(m_pendingKey, nullptr)) {
        pending->setPicture(m_keyPictures.picture(KeySet::Empty, pending->code()));
        if (keystatus::KeyStateOf(m_tables.keyStatusList, pending->code()) == KeyState::Learned)
            pending->setIsEnable(false);
    }
    RefreshKeyPictures();
    m_look->showStartButton(false);
}

void Tmainkeytutor::learningKeyClick(IBtn *key)
{
    if (m_pendingKey) {
        prompts().information(m_pendingKey->path() + keytutortext::keyBusy());
        return;
    }
    if (!LearnMode()) {
        prompts().information(keytutortext::startFirst());
        return;
    }
    if (keystatus::KeyStateOf(m_tables.keyStatusList, key->code()) == KeyState::Learned) {
        if (!prompts().question(key->path() + keytutortext::learnAgain(), Prompts::Icon::Information))
            return;
        key->setIsEnable(true);
        key->repaint();
    }

    key->setPicture(m_keyPictures.picture(KeySet::Learning, key->code()));
    runstate_lab->setText(keytutortext::pressOriginal());
    m_look->showHint(LookRules::Hint::Capturing, m_environment.movieFile);
    m_pendingKey = key;
    // A stopped capture not yet handled is not replaced: its end is
    // handled for this key.
    if (!m_captureThread)
        startCapture();
}

void Tmainkeytutor::startCapture()
{
    CaptureControl = TCollectCode::kMayRun;
    m_captureThread = std::make_unique<TCollectCode>(m_link, CaptureControl, m_environment.captureTimeLimit);
    connect(m_captureThread.get(), &QThread::finished, this, &Tmainkeytutor::CaptureFinished, Qt::QueuedConnection);
    m_captureThread->start();
}

void Tmainkeytutor::CaptureFinished()
{
    if (!m_captureThread)
        return;
    // The run is over once `finished` was sent; the object can go.
    m_captureThread->wait();
    RawCapture = m_captureThread->capture();
    m_captureThread.reset();
    // However it ends, the open windows read the remote again.
    const auto refresh = qScopeGuard([this] { refreshInspection(); });

    IBtn *key = m_pendingKey.data();
    if (RawCapture.isEmpty()) {
        if (key)
            GiveUpPendingKey();
        return;
    }
    // A capture that came in after learning mode was left has no key to go
    // to: it is dropped and nothing is written.
    if (!key)
        return;

    setStatus(key->path() + keytutortext::storing());
    CodeStorage storage(m_link, m_tables);
    const CaptureLearning learning = learnFromCapture(RawCapture, key->code(), converter(), storage);
    RawCapture = learning.trimmed;
    const LearnOutcome &outcome = learning.outcome;
    if (!outcome.succeeded()) {
        // Nothing of the key record was written: the key stays as it was.
        prompts().information(outcome.message());
        GiveUpPendingKey();
        return;
    }

    key->setPicture(m_keyPictures.picture(KeySet::Learned, key->code()));
    describeKeys();
    prompts().information(keytutortext::received());
    m_look->showHint(LookRules::Hint::Idle);
    setStatus(keytutortext::stored() + key->path());
    m_pendingKey.clear();
    m_look->showDeleteButtons(true);
}

void Tmainkeytutor::GiveUpPendingKey()
{
    m_look->showHint(LookRules::Hint::Waiting);
    setStatus(keytutortext::chooseKeyAgain());
    if (IBtn *key = std::exchange(m_pendingKey, nullptr))
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
    RefreshKeyPictures();
}
