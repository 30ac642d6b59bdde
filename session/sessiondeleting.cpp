// Deleting: deleting mode, clearing one key, clearing every learned key. A
// key becomes Empty only when the remote took its clearing write.

#include "remotesession.h"

#include "clearing.h"
#include "codetransfer.h"
#include "keytutortexts.h"

// Refused while learning, since the two modes exclude each other. Otherwise the call toggles
// deleting mode, and a status text comes only when the mode was turned on.
RemoteSession::ModeSwitch RemoteSession::switchDeleting()
{
    ModeSwitch result;
    if (learning()) {
        result.refused = true;
        result.text = keytutortext::learningNowDelete();
        return result;
    }
    setMode(deleting() ? Mode::Idle : Mode::Deleting);
    result.on = deleting();
    if (result.on)
        result.status = keytutortext::chooseKeyToDelete();
    return result;
}

RemoteSession::Step RemoteSession::deletingKeyClick(const QString &code)
{
    // A delete click drops any key still waiting for a capture.
    m_pendingKey.clear();
    // An unknown code gives no state, which also fails this test, so it is refused like a key that
    // is not Learned.
    if (keyState(code) != KeyState::Learned)
        return {Step::Kind::Refused, keytutortext::notLearned()};
    return {Step::Kind::Ask, keytutortext::sureDeleteOne()};
}

RemoteSession::DeleteResult RemoteSession::deleteKey(const QString &code)
{
    // The backup question comes before any write. A withdrawn result has cleared false and no
    // message.
    if (!backedUpOrWaived()) {
        DeleteResult withdrawn;
        withdrawn.withdrawn = true;
        return withdrawn;
    }
    const Clearing::Result result = Clearing(m_link, m_tables).clearKey(code);
    // cleared is true only for the Cleared result, but a message is returned for every result.
    return {result == Clearing::Result::Cleared, Clearing::message(result)};
}

bool RemoteSession::noneLearnedEndsDeleting()
{
    // Returns true even when deleting mode was already off, so callers can use the answer alone.
    if (anyLearnedKey())
        return false;
    if (deleting())
        setMode(Mode::Idle);
    return true;
}

RemoteSession::Step RemoteSession::deleteAllCheck()
{
    // The order of checks picks the refusal text: learning, then deleting mode, then nothing to
    // clear.
    if (learning())
        return {Step::Kind::Refused, keytutortext::learningNowDeleteAll()};
    if (deleting())
        return {Step::Kind::Refused, keytutortext::deletingModeOn()};
    if (!anyLearnedKey())
        return {Step::Kind::Refused, keytutortext::nothingToClear()};
    return {Step::Kind::Ask, keytutortext::sureDeleteAll()};
}

RemoteSession::DeleteAllResult RemoteSession::deleteAll()
{
    DeleteAllResult result;
    if (!backedUpOrWaived()) {
        result.withdrawn = true;
        return result;
    }
    // cleared.cleared holds indexes into keyStatusList, which are turned into codes below.
    const Clearing::AllResult cleared = codetransfer::clearAllLearned(m_link, m_tables);
    // Clearing changes an entry's state, never its code.
    for (int index : cleared.cleared)
        result.clearedCodes << keystatus::codeOf(m_tables.keyStatusList.at(index)).toString();
    result.allSucceeded = cleared.allSucceeded();
    result.message = cleared.message();
    if (result.allSucceeded)
        result.status = keytutortext::cleared();
    // Read again after clearing, so after a partial failure the window can tell that some keys are
    // still Learned.
    result.anyLearned = anyLearnedKey();
    return result;
}
