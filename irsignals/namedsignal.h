#pragma once

#include "irsignal.h"
#include "protocol.h"

#include <QString>

#include <optional>

// One signal of a file or of a source remote: a name (a key of another
// remote, or a key's Path) and the signal it sends, read once from its file.
struct NamedSignal
{
    QString name;
    int line = 0;                      // where it begins in its file (from 1); 0 when not from a file
    ircodec::Signal signal;            // carrier and durations (µs, mark first) of a short press
    std::optional<ircodec::Code> code; // the protocol code, when the signal was given as one

    bool isRaw() const { return !code; }
    friend bool operator==(const NamedSignal &x, const NamedSignal &y)
    {
        return x.name == y.name && x.code == y.code && x.signal.carrierHz == y.signal.carrierHz
            && x.signal.durations == y.signal.durations;
    }
};
