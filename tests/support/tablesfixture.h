#pragma once

// The factory remote's key records; tables as the start-up handshake reads
// them, and as a fresh handshake would read the remote's memory now; the
// factory remote with its tables, for the units that work on both.

#include "devicemap.h"
#include "factorylayout.h"
#include "fakeremote.h"
#include "handshake.h"
#include "hextext.h"
#include "scriptedprompts.h"

#include <QAnyStringView>

#include <optional>

// Record index of a key code on the factory remote: codes count in octal
// (00-07, 10-17 ...).
inline int indexOf(QAnyStringView code)
{
    return code.toString().toInt(nullptr, 8);
}

// The record of key index i as the factory remote holds it.
inline quint32 recordAddress(int index)
{
    return factorylayout::kKeyTableAddress + quint32(factorylayout::kKeyRecordSize * index);
}

inline QString hex4(quint32 address)
{
    return QString::fromLatin1(hextext::upper(address, 4));
}

// Marks key record `index` Learned in the remote, as a record of a code the
// remote knows.
inline void markLearned(FakeRemote &link, int index)
{
    link.poke(recordAddress(index), "C00000050000");
}

inline std::optional<DeviceTables> handshakeTables(FakeRemote &link)
{
    ScriptedPrompts prompts{false};
    HandshakeOutcome outcome = runHandshake(link, prompts);
    if (outcome.result != HandshakeOutcome::Result::Complete)
        return std::nullopt;
    link.clearLog();
    link.clearWrites();
    return std::move(outcome.tables);
}

inline QString freshTables(FakeRemote &link)
{
    QString error;
    const auto tables = devicemap::readTables(link.core, &error);
    return tables ? describeTables(*tables) : QStringLiteral("unreadable: ") + error;
}

// The factory remote behind the fake link, with its tables read straight
// from its memory: no handshake, so the link's record starts empty.
struct RemoteTables
{
    FakeRemote link;
    DeviceTables tables;

    RemoteTables() { reset(); }

    // The remote reset to its factory state, and the tables read anew.
    void reset()
    {
        link.core.reset();
        reread();
    }
    // The tables read anew, after the test changed the memory behind them.
    void reread() { tables = *devicemap::readTables(link.core); }
};
