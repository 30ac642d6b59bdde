#pragma once

#include "codefiles.h"
#include "namedsignal.h"
#include "remotesession.h"

#include <QList>

#include <optional>

// What one sharing step leaves for the next: the signals read for export
// until a file is chosen, the file a key is loaded from until a signal is.
struct RemoteSession::SharingState
{
    QList<NamedSignal> exportItems;
    std::optional<codefiles::ReadResult> signalFile;
};
