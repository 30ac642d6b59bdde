#pragma once

#include "irsignal.h"
#include "memorymap.h"
#include "signaltable.h"
#include "urcsimcore.h"

#include <QString>

#include <optional>
#include <vector>

class CodeConverter;

// The learn-then-emit round trip of one signal, on the product's own chain:
// the virtual remote captures the signal, the capture is trimmed, encoded
// and converted, the code is stored in a key of a factory-fresh remote
// (key record, and code data with bitmap and directory for a stored code),
// and the remote emits the key. The emitted signal must match the source:
// a protocol code decodes to the same protocol and fields; a stored code
// gives back every captured duration within max(80 µs, 10 %).

// The part of a signal a trimmed capture holds: up to the receiver's end (a
// trailing space, a silence of about 218 ms), cut as the receiver cuts a
// signal too long for its buffer, and as trimming cuts a long capture to an
// odd number of words.
struct CapturedPart
{
    std::vector<int> durationsUs;
    bool fits = true; // the whole signal fits the capture buffer
};
CapturedPart capturedPart(const std::vector<int> &durationsUs);

// The first duration of `emitted` outside max(80 µs, 10 %) of the source's,
// as a reason; empty when every one is within.
QString durationMismatch(const std::vector<int> &source, const std::vector<int> &emitted);

struct RoundTripResult
{
    bool fits = true;
    bool learned = false;
    bool recognised = false; // learned as a protocol code
    bool stored = false;     // learned as a code stored in the custom area
    bool matched = false;
    bool labelled = false;
    bool agrees = false; // the protocol code says what the label says
    int storedBytes = 0;
    QString failure; // why the row did not go through; empty when it did
    std::optional<ircodec::Signal> emitted;
};

struct RoundTripTotals
{
    int total = 0;
    int fitting = 0;
    int learned = 0;
    int learnedFitting = 0;
    int recognised = 0;
    int stored = 0;
    int matched = 0;
    int labelled = 0;
    int agree = 0;
    long storedBytes = 0;
    long storedDurations = 0;

    void add(const RoundTripResult &r, std::size_t durations);
    // "roundtrip: total T learned L recognised R stored S matched M labelled N agree A bytes B",
    // then the share of fitting captures learned and bytes per duration.
    QString summary() const;
};

class RoundTrip
{
public:
    // The key the codes are learned into: empty in a factory-fresh remote.
    static constexpr char kKeyCode[] = "05";

    RoundTrip(CodeConverter &converter, quint32 seed);

    RoundTripResult run(const SignalRow &row);

private:
    CodeConverter &m_converter;
    UrcSimCore m_remote;
    // What a fresh start reads of a factory-fresh remote: the same for every row.
    std::optional<DeviceTables> m_factoryTables;
    QString m_tablesError;
};
