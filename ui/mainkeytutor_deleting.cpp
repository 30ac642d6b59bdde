// Deleting: deleting mode, clearing one key, clearing every learned key.
// A key becomes Empty only when the remote took its clearing write.

#include "mainkeytutor.h"

#include "autobackup.h"
#include "clearing.h"
#include "ibtn.h"
#include "keystatuslist.h"
#include "keytutortexts.h"
#include "prompts.h"

#include <QLabel>

void Tmainkeytutor::delstudykeyClick()
{
    if (LearnMode()) {
        prompts().information(keytutortext::learningNowDelete());
        return;
    }
    setMode(DeleteMode() ? Mode::Idle : Mode::Deleting);
    if (DeleteMode()) {
        m_look->showMode(LookRules::Mode::Deleting, AnyLearnedKey());
        runstate_lab->setText(keytutortext::chooseKeyToDelete());
        m_look->showDeletingButton(true);
    } else {
        runstate_lab->clear();
        m_look->showDeletingButton(false);
        m_look->showMode(LookRules::Mode::Idle, AnyLearnedKey());
    }
}

void Tmainkeytutor::deletingKeyClick(IBtn *key)
{
    m_pendingKey.clear();
    if (keystatus::KeyStateOf(m_tables.keyStatusList, key->code()) != KeyState::Learned) {
        prompts().information(keytutortext::notLearned());
        return;
    }
    runstate_lab->clear();
    if (!prompts().question(keytutortext::sureDeleteOne(), Prompts::Icon::Question))
        return;
    autobackup::beforeChange(m_link, m_tables);

    const Clearing::Result result = Clearing(m_link, m_tables).clearKey(key->code());
    if (result == Clearing::Result::Cleared) {
        key->setIsEnable(true);
        key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        describeKeys();
    }
    prompts().information(Clearing::message(result));
    refreshInspection();

    if (!AnyLearnedKey()) {
        m_look->showDeleteButtons(false);
        setMode(Mode::Idle);
        m_look->showMode(LookRules::Mode::Idle, false);
    }
}

void Tmainkeytutor::delallstudykeyClick()
{
    if (LearnMode()) {
        prompts().information(keytutortext::learningNowDeleteAll());
        return;
    }
    if (DeleteMode()) {
        prompts().information(keytutortext::deletingModeOn());
        return;
    }
    if (!AnyLearnedKey()) {
        prompts().information(keytutortext::nothingToClear());
        return;
    }
    if (!prompts().question(keytutortext::sureDeleteAll(), Prompts::Icon::Information))
        return;
    autobackup::beforeChange(m_link, m_tables);

    // The codes of the records whose clearing write went through; clearing
    // changes an entry's state, never its code.
    QStringList clearedCodes;
    const Clearing::AllResult result = Clearing(m_link, m_tables).clearAllLearned();
    for (int index : result.cleared)
        clearedCodes << keystatus::codeOf(m_tables.keyStatusList.at(index)).toString();
    for (IBtn *key : std::as_const(m_keys)) {
        if (clearedCodes.contains(key->code())) {
            key->setIsEnable(true);
            key->setPicture(m_keyPictures.picture(KeySet::Empty, key->code()));
        }
    }
    describeKeys();

    if (result.allSucceeded()) {
        runstate_lab->setText(keytutortext::cleared());
        prompts().information(result.message());
        runstate_lab->repaint();
    } else {
        runstate_lab->clear();
        prompts().information(result.message());
    }

    const bool anyLearned = AnyLearnedKey();
    m_look->showDeleteButtons(anyLearned);
    m_look->showMode(LookRules::Mode::Idle, anyLearned);
    refreshInspection();
}
