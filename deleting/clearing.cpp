/*
 * Clears learned codes from the remote's key records over the device link and keeps the shared key
 * tables in step. clearKey and clearAllLearned both end in clearRecord. It computes a record's
 * address from the device map and writes "00" there. Only when that write is accepted does it mark
 * the key Empty and drop its stored-code id. The two message functions turn outcomes into the
 * user's texts.
 */
#include "clearing.h"

#include "deletinglog.h"
#include "devicelink.h"
#include "hextext.h"
#include "keystatuslist.h"
#include "keytutortexts.h"

QString Clearing::AllResult::message() const
{
    // One text for the whole run: the cleared text only when allSucceeded holds.
    return allSucceeded() ? keytutortext::cleared() : keytutortext::clearFailed();
}

Clearing::Clearing(DeviceLink &link, DeviceTables &tables)
    : m_link(link)
    , m_tables(tables)
{
}

QString Clearing::message(Result result)
{
    // WriteFailed breaks out to share the fallback, which also covers any value outside the enum.
    switch (result) {
    case Result::Cleared:
        return keytutortext::deleted();
    case Result::NotLearned:
        return keytutortext::notLearned();
    case Result::WriteFailed:
        break;
    }
    return keytutortext::deleteFailed();
}

Clearing::Result Clearing::clearKey(QStringView keyCode)
{
    // Keys holding a maker's code or none are refused before any write, so clearKey never touches
    // them.
    if (keystatus::KeyStateOf(m_tables.keyStatusList, keyCode) != KeyState::Learned) {
        qCDebug(lcDeleting, "key %s: not learned, nothing cleared", qUtf8Printable(keyCode.toString()));
        return Result::NotLearned;
    }
    const auto index = keystatus::KeyEntryIndex(m_tables.keyStatusList, keyCode);
    // A key with no entry index is reported as WriteFailed as well.
    return index && clearRecord(*index) ? Result::Cleared : Result::WriteFailed;
}

bool Clearing::clearRecord(int index)
{
    const DeviceMap &map = m_tables.deviceMap;
    // The index must lie inside both the status list and the device's record count.
    if (index < 0 || index >= m_tables.keyStatusList.size() || quint32(index) >= map.keyRecordCount)
        return false;
    // The record at index n lies n record lengths past the table start. An address that
    // splitAddress cannot split leaves the record untouched.
    const auto address = hextext::splitAddress(map.keyTableAddress
                                               + quint32(devicemap::kKeyRecordBytes) * quint32(index));
    if (!address || !m_link.writedatav20(m_tables.memorySelector, address->high, address->low, "00")) {
        qCWarning(lcDeleting, "key record %d: clearing refused", index);
        return false;
    }
    qCDebug(lcDeleting, "key record %d: cleared", index);
    // The tables change only after the device accepted the write, so a refused write leaves the
    // key shown as learned.
    keystatus::SetKeyState(m_tables.keyStatusList, index, KeyState::Empty);
    // An empty record refers to no stored code any more.
    if (index < m_tables.recordStoredIds.size())
        m_tables.recordStoredIds[index].clear();
    return true;
}

Clearing::AllResult Clearing::clearAllLearned()
{
    const DeviceChange change(m_link); // others' reads see every key cleared or none
    AllResult result;
    // Records are cleared in index order, and one failure does not stop the rest. Each learned
    // index lands in exactly one of cleared or failed.
    for (int i = 0; i < m_tables.keyStatusList.size(); ++i) {
        if (keystatus::stateOf(m_tables.keyStatusList.at(i)) != KeyState::Learned)
            continue;
        (clearRecord(i) ? result.cleared : result.failed).append(i);
    }
    qCDebug(lcDeleting, "all learned keys: %lld cleared, %lld failed", qlonglong(result.cleared.size()),
            qlonglong(result.failed.size()));
    return result;
}
