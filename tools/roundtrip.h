#pragma once

#include "capturelearning.h"
#include "devicemap.h"
#include "irsignal.h"
#include "learnedkeys.h"
#include "protocol.h"
#include "signalmatch.h"
#include "signaltable.h"
#include "virtualremote.h"

#include <QString>

#include <optional>
#include <vector>

class CodeConverter;
class CodeStorage;

// The learn-then-emit round trip of one signal, on the product's own chain:
// the virtual remote captures the signal, the capture is trimmed, encoded
// and converted, the code is stored in a key of a factory-fresh remote
// (key record, and code data with bitmap and directory for a stored code),
// and the remote emits the key. The emitted signal must match the source on
// its durations (signalmatch), whatever the decoder made of it: a stored
// code gives back every captured duration; a protocol code's press gives
// back the source's first frames, and the source's further frames are
// frames the code's remote sends.

// The part of a signal a trimmed capture holds: up to the receiver's end (a
// trailing space, a silence of about 218 ms), cut as the receiver cuts a
// signal too long for its buffer. A signal that fits is held whole.
struct CapturedPart
{
    std::vector<int> durationsUs;
    bool fits = true; // the whole signal fits the capture buffer
};
CapturedPart capturedPart(const std::vector<int> &durationsUs);

using signalmatch::durationMismatch;

struct RoundTripResult
{
    bool fits = true;
    bool learned = false;
    bool recognised = false; // learned as a protocol code
    bool stored = false;     // learned as a code stored in the custom area
    bool matched = false;
    bool labelled = false;
    bool agrees = false;        // the learned key's signal, decoded, says what the label says
    bool capturedTwice = false; // a stored code learned again from a second capture
    bool sameTwice = false;     // ... named the code the first capture stored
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
    int capturedTwice = 0;
    int sameTwice = 0;
    long storedBytes = 0;
    long storedDurations = 0;

    void add(const RoundTripResult &r, std::size_t durations);
    // "roundtrip: total T learned L recognised R stored S matched M labelled N agree A bytes B",
    // then the share of fitting captures learned and bytes per duration;
    // with second captures, how many of them gave the same stored code.
    QString summary() const;
};

// A row learned into a key: the first half of a round trip.
struct LearnedRow
{
    RoundTripResult result; // what is known before the key is emitted
    CapturedPart source;
    CaptureLearning learning;
    std::optional<ircodec::Code> code; // the protocol code learned, if any
};

class RoundTrip
{
public:
    // The key the codes are learned into: empty in a factory-fresh remote.
    static constexpr char kKeyCode[] = "05";
    // The key a second capture of a stored code is learned into.
    static constexpr char kSecondKeyCode[] = "06";

    // With `twice`, every stored code is learned again from a second
    // capture of its source with other receiver jitter, into another key
    // of the same remote.
    RoundTrip(CodeConverter &converter, quint32 seed, bool twice = false);

    RoundTripResult run(const SignalRow &row);

    // The row learned into key kKeyCode of a factory-fresh remote, as run()
    // learns it before it emits the key: rows learned in the same order
    // meet the same receiver jitter either way.
    LearnedRow learn(const SignalRow &row);
    // Key kKeyCode after the last learn(), read back from the remote as
    // `irtool remote keys` reads its keys; nothing when it holds no code.
    std::optional<LearnedKey> learnedKey();

private:
    QString matchMismatch(const RoundTripResult &r, const std::vector<int> &source,
                          const std::optional<ircodec::Code> &code) const;
    std::optional<LearnOutcome> learnAgain(const SignalRow &row, CodeStorage &storage);

    CodeConverter &m_converter;
    VirtualRemote m_remote;
    std::optional<VirtualRemote> m_second; // the second capture's remote
    // What a fresh start reads of a factory-fresh remote: the same for every row.
    std::optional<DeviceTables> m_factoryTables;
    QString m_tablesError;
    DeviceTables m_tables; // the remote's as the last row left it
};
