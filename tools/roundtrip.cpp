/*
 * Runs one signal row through a virtual remote and checks what comes back. capturedPart predicts
 * how much of a signal the receiver's buffer keeps. RoundTrip::learn resets the remote to its
 * factory tables, then captures the row and learns it into key kKeyCode. run() renders that key
 * and compares the emission with the predicted part through signalmatch. RoundTripTotals adds the
 * per-row flags up into one summary line.
 */
#include "roundtrip.h"

#include "capturelearning.h"
#include "capturesynth.h"
#include "codeconverter.h"
#include "codestorage.h"
#include "codetext.h"
#include "devicemap.h"
#include "emission.h"
#include "irtooltexts.h"
#include "labelcheck.h"
#include "protocol.h"

#include <algorithm>

namespace {

// A press long enough for every kind of repeat frame a protocol sends.
constexpr int kHeldMs = 400;
// The second capture's receiver: seeded apart from the first one's.
constexpr quint32 kSecondSeedOffset = 0x9E3779B9u;

// The longest mark, in microseconds, whose skewed sample count fits in two overflow words, which
// is the most capturedPart charges a mark; longer marks are clamped to it.
int maxMarkUs()
{
    using namespace capturesynth;
    return 2 * kOverflowWord / kSamplesPerUs - kReceiverSkewUs;
}

} // namespace

// Counts receiver words while walking the durations. A mark costs one word, or two when its skewed
// sample count passes one overflow word; a space costs one word plus one per whole overflow word
// in it. So a space of two and a half overflow words' samples costs three words and ends a frame.
// markEnds and frameEnds pair each word count with how many durations are kept at that point, for
// cutting an overlong signal.
CapturedPart capturedPart(const std::vector<int> &d)
{
    using namespace capturesynth;
    CapturedPart part;
    int words = 0;
    std::size_t end = 0;
    std::vector<std::pair<int, std::size_t>> markEnds, frameEnds; // words so far, durations kept
    for (std::size_t i = 0; i < d.size(); ++i) {
        if (i % 2 == 0) {
            // Marks gain the receiver skew and spaces lose it, so the two conversions use opposite
            // signs.
            const long samples = long(d[i] + kReceiverSkewUs) * kSamplesPerUs;
            words += samples > kOverflowWord ? 2 : 1;
            part.durationsUs.push_back(std::min(d[i], maxMarkUs()));
            end = i + 1;
            markEnds.push_back({words, end});
            continue;
        }
        if (i + 1 == d.size())
            break; // the trailing space is the end run's
        // A space never counts fewer samples than one microsecond's worth, even when the skew is
        // longer than the space.
        const long samples = std::max<long>(long(d[i] - kReceiverSkewUs) * kSamplesPerUs, kSamplesPerUs);
        const long overflow = samples / kOverflowWord;
        if (overflow > kMaxGapOverflowWords)
            break; // a silence the receiver takes for the end
        // Records the words before this space and the durations up to the mark before it, so a cut
        // here leaves whole frames.
        if (overflow > 0)
            frameEnds.push_back({words, i});
        words += int(overflow) + 1;
        part.durationsUs.push_back(d[i]);
    }
    part.durationsUs.resize(end);
    if (words <= kMaxSignalWords)
        return part;

    part.fits = false;
    auto lastFitting = [](const std::vector<std::pair<int, std::size_t>> &ends) -> std::size_t {
        std::size_t kept = 0;
        for (const auto &[w, n] : ends)
            if (w <= kMaxSignalWords)
                kept = n;
        return kept;
    };
    // Word counts only grow, so lastFitting's last hit is the furthest fitting cut. A cut at a
    // frame gap is preferred to one at a mark, and with neither the part is empty.
    std::size_t cut = lastFitting(frameEnds);
    if (cut == 0)
        cut = lastFitting(markEnds);
    part.durationsUs.resize(cut);
    return part;
}

// Bytes and durations are added only for stored rows, so summary()'s per-duration ratio covers
// stored codes alone; durations comes from the caller, not from r.
void RoundTripTotals::add(const RoundTripResult &r, std::size_t durations)
{
    ++total;
    fitting += r.fits;
    learned += r.learned;
    learnedFitting += r.learned && r.fits;
    recognised += r.recognised;
    stored += r.stored;
    matched += r.matched;
    labelled += r.labelled;
    agree += r.agrees;
    capturedTwice += r.capturedTwice;
    sameTwice += r.sameTwice;
    if (r.stored) {
        storedBytes += r.storedBytes;
        storedDurations += long(durations);
    }
}

QString RoundTripTotals::summary() const
{
    // Each ratio is 0 when its divisor is zero: bytes is the mean stored bytes per stored row, and
    // share is the percentage of fitting rows that were learned.
    const double bytes = stored ? double(storedBytes) / stored : 0.0;
    const double share = fitting ? 100.0 * learnedFitting / fitting : 0.0;
    const double perDuration = storedDurations ? double(storedBytes) / double(storedDurations) : 0.0;
    QString twice;
    // The second-capture clause is added only when some row was captured twice, which also keeps
    // its percentage from dividing by zero.
    if (capturedTwice > 0)
        twice = irtooltext::twiceSummary(capturedTwice, sameTwice, 100.0 * sameTwice / capturedTwice);
    return irtooltext::roundtripSummaryLine()
               .arg(total)
               .arg(learned)
               .arg(recognised)
               .arg(stored)
               .arg(matched)
               .arg(labelled)
               .arg(agree)
               .arg(bytes, 0, 'f', 1)
               .arg(fitting)
               .arg(share, 0, 'f', 2)
               .arg(perDuration, 0, 'f', 3)
        + twice;
}

// The factory tables are read once, after a reset, and every row starts from a copy of them. When
// the read fails, its error is kept and each learn() reports it. The second remote's seed is
// offset so its jitter differs.
RoundTrip::RoundTrip(CodeConverter &converter, quint32 seed, bool twice)
    : m_converter(converter)
    , m_remote(seed)
{
    if (twice)
        m_second.emplace(seed + kSecondSeedOffset);
    m_remote.reset();
    m_factoryTables = devicemap::readTables(m_remote, &m_tablesError);
}

// Fills the result stage by stage and returns at the first failing stage, naming it in failure.
// fits is set before any check, so fitting rows are counted even when they fail.
LearnedRow RoundTrip::learn(const SignalRow &row)
{
    LearnedRow learned;
    RoundTripResult &r = learned.result;
    r.labelled = !row.label.isEmpty();
    learned.source = capturedPart(row.durationsUs);
    r.fits = learned.source.fits;

    if (!m_factoryTables) {
        r.failure = irtooltext::memoryUnreadable(m_tablesError);
        return learned;
    }
    // Every row starts from a factory-fresh remote with key kKeyCode empty, whatever the previous
    // row stored.
    m_remote.reset();
    m_tables = *m_factoryTables;
    if (!m_remote.SetCodeCarrierWave() || !m_remote.sendSignal(row.frequencyHz, row.durationsUs)) {
        r.failure = irtooltext::signalNotTaken();
        return learned;
    }
    const auto capture = m_remote.collectNow(capturesynth::kCaptureChars);
    if (!capture) {
        r.failure = irtooltext::noCapture();
        return learned;
    }

    CodeStorage storage(m_remote, m_tables);
    learned.learning = learnFromCapture(*capture, QString::fromLatin1(kKeyCode), m_converter, storage);
    const CaptureLearning &learning = learned.learning;
    // Early failures of a source that did not fit the buffer carry a note saying so.
    const QString fitNote = learned.source.fits ? QString() : irtooltext::tooLongNote();
    if (learning.pulseText.isEmpty()) {
        r.failure = irtooltext::noPulseText() + fitNote;
        return learned;
    }
    if (learning.converted.isEmpty()) {
        r.failure = irtooltext::notConverted() + fitNote;
        return learned;
    }
    if (!learning.outcome.succeeded()) {
        r.failure = irtooltext::notStored(learning.outcome.message(), QString::fromLatin1(learning.converted.left(60)));
        return learned;
    }
    const auto code = splitConvertedText(learning.converted);
    learned.code = code ? ircodec::codeOfParts(code->id.toStdString(), code->fieldA.toStdString(),
                                               code->fieldB.toStdString(), code->data.toStdString())
                        : std::nullopt;
    // recognised holds only when the converted text splits into a protocol code; storedBytes
    // counts eight bytes per block, so 3 blocks give 24.
    r.learned = true;
    r.stored = learning.outcome.needsStorage;
    r.recognised = learned.code.has_value();
    r.storedBytes = r.stored ? learning.outcome.blocks * 8 : 0;
    return learned;
}

// Reads the learned keys with the tables the last row left and picks kKeyCode, ignoring case. A
// failed read also gives nothing, and its error is dropped.
std::optional<LearnedKey> RoundTrip::learnedKey()
{
    QString error;
    const auto keys = learnedkeys::read(m_remote, m_tables, &error);
    if (!keys)
        return std::nullopt;
    for (const LearnedKey &key : *keys)
        if (key.keyCode.compare(kKeyCode, Qt::CaseInsensitive) == 0)
            return key;
    return std::nullopt;
}

// failure keeps the last reason set, so a duration mismatch replaces a label disagreement.
RoundTripResult RoundTrip::run(const SignalRow &row)
{
    const LearnedRow learned = learn(row);
    RoundTripResult r = learned.result;
    if (!r.learned)
        return r;
    const CapturedPart &source = learned.source;
    const CaptureLearning &learning = learned.learning;

    // kKeyCode is read as hexadecimal, so "05" renders key 5.
    const emission::Emission emitted = emission::renderKey(m_remote.memory(),
                                                           quint8(QByteArray(kKeyCode).toUInt(nullptr, 16)));
    if (!emitted.signal) {
        r.failure = irtooltext::notEmitted(emitted.error);
        return r;
    }
    r.emitted = emitted.signal;

    // What a receiver of the labelled protocol makes of the learned key:
    // the same for a protocol code as its fields, and for a stored code
    // what its signal carries.
    if (r.labelled) {
        const auto heard = ircodec::decodeProtocol(r.emitted->durations);
        r.agrees = heard && ircodec::labelAgrees(*heard, row.label.toStdString(), row.labelValue.toStdString());
        if (!r.agrees)
            r.failure = irtooltext::labelDisagrees(heard ? QString::fromStdString(ircodec::codeText(*heard))
                                                         : irtooltext::noProtocolHeard(),
                                                   QString::fromUtf8(row.label), QString::fromUtf8(row.labelValue));
    }

    const QString mismatch = matchMismatch(r, source.durationsUs, learned.code);
    r.matched = mismatch.isEmpty();
    if (!r.matched)
        r.failure = irtooltext::noMatch(mismatch);

    // storage is built over the first remote and the tables that learn() left, so the first code
    // is already stored there. sameTwice needs the second learning to succeed, store nothing new,
    // and give the same record text.
    if (r.stored && m_second) {
        // The same source learned again on another key from a capture with
        // other jitter: the second key must name the code the first stored.
        CodeStorage storage(m_remote, m_tables);
        const auto again = learnAgain(row, storage);
        r.capturedTwice = true;
        r.sameTwice = again && again->succeeded() && !again->newlyStored
            && again->recordText == learning.outcome.recordText;
    }
    return r;
}

// A stored code must give back each captured duration. For a protocol code, each toggle state from
// 1 up to pressStates-1 adds a press with no hold and a repeat held kHeldMs, so two press states
// give two of each. Without protocol info, only the emitted press and one repeat are compared.
QString RoundTrip::matchMismatch(const RoundTripResult &r, const std::vector<int> &source,
                                 const std::optional<ircodec::Code> &code) const
{
    if (!r.recognised)
        return durationMismatch(source, r.emitted->durations);
    if (!code)
        return irtooltext::noProtocol();
    // What the code's remote sends, from the protocol's encoder alone; a
    // source remote's press may carry either toggle.
    std::vector<std::vector<int>> presses{r.emitted->durations};
    std::vector<std::vector<int>> repeats{ircodec::renderProtocol(*code, kHeldMs).durations};
    const ircodec::ProtocolInfo *info = ircodec::protocolInfo(code->protocol);
    for (unsigned press = 1; info && press < unsigned(info->pressStates); ++press) {
        presses.push_back(ircodec::renderProtocol(*code, 0, press).durations);
        repeats.push_back(ircodec::renderProtocol(*code, kHeldMs, press).durations);
    }
    return signalmatch::pressMismatch(source, presses, repeats, ircodec::releaseFrames(code->protocol));
}

// Learns a fresh capture from the reset second remote into kSecondKeyCode; gives nothing when the
// signal is not taken or no capture comes.
std::optional<LearnOutcome> RoundTrip::learnAgain(const SignalRow &row, CodeStorage &storage)
{
    m_second->reset();
    if (!m_second->SetCodeCarrierWave() || !m_second->sendSignal(row.frequencyHz, row.durationsUs))
        return std::nullopt;
    const auto capture = m_second->collectNow(capturesynth::kCaptureChars);
    if (!capture)
        return std::nullopt;
    return learnFromCapture(*capture, QString::fromLatin1(kSecondKeyCode), m_converter, storage).outcome;
}
