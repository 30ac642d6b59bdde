#pragma once

// Tables as the start-up handshake reads them, and as a fresh handshake
// would read the remote's memory now.

#include "handshake.h"
#include "memorymap.h"
#include "remotefixture.h"

#include <optional>

inline std::optional<DeviceTables> handshakeTables(RemoteLink &link)
{
    ScriptedPrompts prompts{false};
    HandshakeOutcome outcome = runHandshake(link, prompts);
    if (outcome.result != HandshakeOutcome::Result::Complete)
        return std::nullopt;
    link.log.clear();
    link.writes.clear();
    return std::move(outcome.tables);
}

inline QString freshTables(RemoteLink &link)
{
    QString error;
    const auto tables = memorymap::readTables(link.core, &error);
    return tables ? describeTables(*tables) : QStringLiteral("unreadable: ") + error;
}
