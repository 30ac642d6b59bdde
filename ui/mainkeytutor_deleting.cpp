// Deleting: deleting mode, clearing one key, clearing every learned key. The
// session clears; the window draws what it cleared.

#include "mainkeytutor.h"

#include "ibtn.h"
#include "prompts.h"

#include <QLabel>

void Tmainkeytutor::delstudykeyClick()
{
    // A refused switch shows the session's text and redraws nothing.
    const RemoteSession::ModeSwitch deleting = m_session->switchDeleting();
    if (deleting.refused) {
        prompts().information(deleting.text);
        return;
    }
    // Turning on shows the deleting pictures, the status and the stop picture; turning off
    // restores the delete picture and the idle hint that matches whether any key is still learned.
    if (deleting.on) {
        m_look->showMode(Mode::Deleting, AnyLearnedKey());
        runstate_lab->setText(deleting.status);
        m_look->showDeletingButton(true);
    } else {
        runstate_lab->clear();
        m_look->showDeletingButton(false);
        m_look->showMode(Mode::Idle, AnyLearnedKey());
    }
}

void Tmainkeytutor::deletingKeyClick(IBtn *key)
{
    // The session checks the key first; deleteKey writes only after the user confirms step.text.
    const RemoteSession::Step step = m_session->deletingKeyClick(key->code());
    if (step.refused()) {
        prompts().information(step.text);
        return;
    }
    runstate_lab->clear();
    if (!prompts().question(step.text, Prompts::Icon::Question))
        return;

    const RemoteSession::DeleteResult result = m_session->deleteKey(key->code());
    // A withdrawn delete returns without a message or repaint.
    if (result.withdrawn)
        return;
    // Only a cleared key returns to its empty picture; the message and the inspection refresh
    // follow either way.
    if (result.cleared) {
        key->setIsEnable(true);
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        describeKeys();
    }
    prompts().information(result.message);
    refreshInspection();

    // True when no key is learned, as FormShow also reads it: both delete buttons grey and Image8
    // shows.
    if (m_session->noneLearnedEndsDeleting()) {
        m_look->showDeleteButtons(false);
        m_look->showMode(Mode::Idle, false);
    }
}

void Tmainkeytutor::delallstudykeyClick()
{
    const RemoteSession::Step step = m_session->deleteAllCheck();
    if (step.refused()) {
        prompts().information(step.text);
        return;
    }
    if (!prompts().question(step.text, Prompts::Icon::Information))
        return;

    const RemoteSession::DeleteAllResult result = m_session->deleteAll();
    if (result.withdrawn)
        return;
    for (IBtn *key : std::as_const(m_keys)) {
        // Only the codes the session reports as cleared are repainted; the others keep their
        // pictures.
        if (result.clearedCodes.contains(key->code())) {
            key->setIsEnable(true);
            key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        }
    }
    describeKeys();

    runstate_lab->setText(result.status);
    prompts().information(result.message);
    if (result.allSucceeded)
        runstate_lab->repaint();

    // The buttons and mode pictures follow result.anyLearned, so after a partial clear the delete
    // buttons stay enabled.
    m_look->showDeleteButtons(result.anyLearned);
    m_look->showMode(Mode::Idle, result.anyLearned);
    refreshInspection();
}
