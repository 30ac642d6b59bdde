#pragma once

// Tables as the start-up handshake reads them, and as a fresh handshake
// would read the remote's memory now.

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
