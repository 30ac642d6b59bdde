#pragma once

#include "devicemap.h"

#include <QList>
#include <QString>
#include <QStringView>

class DeviceLink;

// Clearing learned keys: the byte 00 written over the flags of the key's
// record at KeyTableAddress + 22 x i. A key becomes Empty only when its
// write succeeded; a key whose write failed stays Learned.
class Clearing
{
public:
    enum class Result {
        Cleared,     // written; the key is Empty now
        NotLearned,  // the key holds no learned code; nothing written
        WriteFailed, // the remote refused the write; the key stays Learned
    };

    struct AllResult
    {
        QList<int> cleared; // record numbers, in list order
        QList<int> failed;
        bool nothingToClear() const { return cleared.isEmpty() && failed.isEmpty(); }
        bool allSucceeded() const { return failed.isEmpty(); }
        // Finished when every write succeeded, else the failure text.
        QString message() const;
    };

    Clearing(DeviceLink &link, DeviceTables &tables);

    // Clears the key whose code is `keyCode`: its state must be Learned
    // (code compared exactly); its record is found without regard to case.
    Result clearKey(QStringView keyCode);
    // The clearing write of key record `index`, whatever its state.
    bool clearRecord(int index);
    // Clears every Learned key, in list order, going on past failures.
    AllResult clearAllLearned();

    static QString message(Result result);

private:
    DeviceLink &m_link;
    DeviceTables &m_tables;
};
