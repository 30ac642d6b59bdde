#pragma once

// Tables as the start-up handshake reads them, and as a fresh handshake
// would read the remote's memory now; the factory remote with its tables,
// for the units that work on both.

#include "devicemap.h"
#include "fakeremote.h"
#include "handshake.h"
#include "scriptedprompts.h"

#include <optional>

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
