// Learning: the start button, a key click in learning mode, and what the
// end of the capture thread shows. The session decides; the window draws.

#include "mainkeytutor.h"

#include "ibtn.h"
#include "keytutortexts.h"
#include "prompts.h"

#include <QLabel>
#include <QScopeGuard>

// Emits keyClicked for every non-null key, then sends the click to deletingKeyClick in delete mode
// and to learningKeyClick in any other mode; a null key does nothing, not even the signal.
void Tmainkeytutor::HandleKeyClick(IBtn *key)
{
    if (!key)
        return;
    emit keyClicked(key);
    if (DeleteMode())
        deletingKeyClick(key);
    else
        learningKeyClick(key);
}

void Tmainkeytutor::setStatus(const QString &text)
{
    runstate_lab->setText(text);
    // repaint() draws the label immediately instead of on a later event-loop pass, so the new
    // status is visible before the calls that follow, such as a modal box, return.
    runstate_lab->repaint();
}

void Tmainkeytutor::beginstudyibtnClick()
{
    // The session decides whether learning turns on or off, or refuses; a refusal shows its text
    // and leaves the window unchanged.
    const RemoteSession::ModeSwitch learning = m_session->switchLearning();
    if (learning.refused) {
        prompts().information(learning.text);
        return;
    }
    if (learning.on) {
        m_look->showStartButton(true);
        m_look->showHint(LookRules::Hint::Waiting);
        runstate_lab->setText(learning.status);
        m_look->showMode(Mode::Learning, AnyLearnedKey());
        return;
    }

    m_look->showHint(LookRules::Hint::Idle);
    runstate_lab->clear();
    m_look->showMode(Mode::Idle, AnyLearnedKey());
    // When learning is switched off with a key still pending, that key gets its empty picture
    // back, and it is disabled again when the session reports givenUpLearned.
    if (IBtn *pending = keyByCode(learning.givenUpKey)) {
        pending->setPicture(m_keyPictures.picture(KeySet::Empty, pending->code()));
        if (learning.givenUpLearned)
            pending->setIsEnable(false);
    }
    RefreshKeyPictures();
    m_look->showStartButton(false);
}

void Tmainkeytutor::learningKeyClick(IBtn *key)
{
    const RemoteSession::Step step = m_session->learningKeyClick(key->code());
    if (step.refused()) {
        prompts().information(step.text);
        return;
    }
    // An Ask step needs the user's yes before capturing; a no returns with the key's picture
    // unchanged and no capture started.
    if (step.kind == RemoteSession::Step::Kind::Ask) {
        if (!prompts().question(step.text, Prompts::Icon::Information))
            return;
        key->setIsEnable(true);
        key->repaint();
    }

    key->setPicture(m_keyPictures.picture(KeySet::Learning, key->code()));
    runstate_lab->setText(keytutortext::pressOriginal());
    m_look->showHint(LookRules::Hint::Capturing, m_environment.movieFile);
    // The capture starts only after the picture, status and hint show the key being learned;
    // CaptureFinished handles its end.
    m_session->beginCapture(key->code());
}

void Tmainkeytutor::CaptureFinished()
{
    const RemoteSession::CaptureEnd end = m_session->takeCapture();
    using Kind = RemoteSession::CaptureEnd::Kind;
    if (end.kind == Kind::NotRunning)
        return;
    // However it ends, the open windows read the remote again.
    const auto refresh = qScopeGuard([this] { refreshInspection(); });
    // GiveUp returns the pending key to the empty picture; every kind other than Store stops at
    // the next test, and the guard above still refreshes the open windows.
    if (end.kind == Kind::GiveUp)
        GiveUpPendingKey();
    if (end.kind != Kind::Store)
        return;

    setStatus(end.status);
    const RemoteSession::LearnResult learned = m_session->storeCapture();
    if (!learned.stored) {
        // None when the remote changed underneath: its own box said so.
        if (!learned.message.isEmpty())
            prompts().information(learned.message);
        GiveUpPendingKey();
        return;
    }
    IBtn *key = keyByCode(learned.key);
    key->setPicture(m_keyPictures.picture(KeySet::Learned, key->code()));
    describeKeys();
    prompts().information(learned.message);
    m_look->showHint(LookRules::Hint::Idle);
    setStatus(learned.status);
    // The session's pending key is cleared only after a successful store; the key's picture is
    // already set, so the returned key is not needed here.
    m_session->takePendingKey();
    m_look->showDeleteButtons(true);
}

// Takes the pending key from the session, gives it its empty picture and asks the user to choose a
// key again; with no pending key, keyByCode yields null and only the hint, status and pictures
// change.
void Tmainkeytutor::GiveUpPendingKey()
{
    m_look->showHint(LookRules::Hint::Waiting);
    setStatus(keytutortext::chooseKeyAgain());
    if (IBtn *key = keyByCode(m_session->takePendingKey()))
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
    RefreshKeyPictures();
}
