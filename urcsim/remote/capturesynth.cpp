/*
 * Turns a signal's microsecond durations into the hex capture text the receiver reports. It first
 * makes 16-bit sample words: marks have the top bit set, spaces do not, and long spans are split
 * with overflow words. Each word then becomes four hex digits, followed by an end run, a carrier
 * trailer and zero padding to a fixed length. renderCapture adds the receiver's skew and seeded
 * jitter; renderExactCapture keeps the timings as given.
 */
#include "capturesynth.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace capturesynth {

namespace {

// A word holds at most 0x7FFF samples. A mark may take one overflow word plus one mark word, which
// is why a mark's limit is twice that.
constexpr int kMaxWordSamples = 0x7FFF;
constexpr int kMaxMarkSamples = 2 * kMaxWordSamples;
constexpr int kMinSpaceSamples = kSamplesPerUs;
constexpr int kJitterSamples = 6; // about +-2 us

// The words of a signal; with `distort`, as the simulated receiver skews
// and jitters it, otherwise at its own timings.
std::vector<quint16> sample(const std::vector<int> &durationsUs, quint32 seed, bool distort)
{
    // The same seed gives the same jitter, so a capture can be reproduced.
    std::mt19937 random(seed);
    auto jitter = [&random, distort] {
        return distort ? int(random() % (2 * kJitterSamples + 1)) - kJitterSamples : 0;
    };
    // The skew lengthens every mark and shortens every space by the same number of samples.
    const qint64 skew = distort ? kReceiverSkewUs * kSamplesPerUs : 0;

    std::vector<quint16> words;
    // Places where the signal may be cut so that it still ends on a mark.
    std::vector<size_t> markEnds;
    std::vector<size_t> frameEnds;

    const size_t n = durationsUs.size();
    for (size_t i = 0; i < n; ++i) {
        const qint64 us = std::max(durationsUs[i], 0);
        // Even indices are marks and odd indices are spaces, so the durations must start with a
        // mark.
        if (i % 2 == 0) {
            qint64 samples = us * kSamplesPerUs + skew + jitter();
            samples = std::clamp<qint64>(samples, 1, kMaxMarkSamples);
            // A mark of 40000 samples becomes an overflow word, then 0x8000 | 7233.
            if (samples > kMaxWordSamples) {
                words.push_back(kOverflowWord);
                samples -= kMaxWordSamples;
            }
            words.push_back(quint16(0x8000 | samples));
            markEnds.push_back(words.size());
            continue;
        }
        if (i + 1 == n)
            break; // a trailing space is what the end run stands for
        qint64 samples = us * kSamplesPerUs - skew + jitter();
        samples = std::max<qint64>(samples, kMinSpaceSamples);
        // A space of 70000 samples becomes two overflow words, then 70000 % 32767 = 4466.
        const qint64 overflow = samples / kMaxWordSamples;
        if (overflow > kMaxGapOverflowWords)
            break; // the receiver takes a silence this long for the end
        // A gap long enough to need overflow words marks the end of a frame, which is the
        // preferred place to cut.
        if (overflow > 0)
            frameEnds.push_back(words.size());
        words.insert(words.end(), size_t(overflow), kOverflowWord);
        words.push_back(quint16(samples % kMaxWordSamples));
    }

    // A signal that is too long is cut at the last frame end that fits, or else at the last mark
    // end that fits. When neither fits, `cut` is 0 and the words are emptied.
    if (words.size() > size_t(kMaxSignalWords)) {
        auto lastFitting = [](const std::vector<size_t> &ends) -> size_t {
            size_t best = 0;
            for (size_t e : ends) {
                if (e <= size_t(kMaxSignalWords))
                    best = e;
            }
            return best;
        };
        size_t cut = lastFitting(frameEnds);
        if (cut == 0)
            cut = lastFitting(markEnds);
        words.resize(cut);
    }
    return words;
}

// The capture text of a signal's words.
QByteArray captureText(int carrierHz, const std::vector<quint16> &words)
{
    QByteArray text;
    text.reserve(kCaptureChars);
    // Each word becomes four uppercase hex digits, so 0x8012 is written as "8012".
    auto word = [&text](uint w) { text += QByteArray::number(w, 16).toUpper().rightJustified(4, '0'); };

    for (quint16 w : words)
        word(w);
    for (int i = 0; i < kEndRunWords; ++i)
        word(kOverflowWord);
    // After the end run of overflow words come two trailer words: b and c in the high and low
    // bytes of the first, d in the high byte of the second.
    const CarrierTrailer t = carrierTrailer(carrierHz);
    word(uint(t.b) << 8 | uint(t.c));
    word(uint(t.d) << 8);
    text.append(kCaptureChars - text.size(), '0');
    return text;
}

} // namespace

std::vector<quint16> sampleSignal(const std::vector<int> &durationsUs, quint32 seed)
{
    return sample(durationsUs, seed, true);
}

std::vector<quint16> sampleExactly(const std::vector<int> &durationsUs)
{
    return sample(durationsUs, 0, false);
}

CarrierTrailer carrierTrailer(int carrierHz)
{
    // With no carrier, a default-constructed trailer is returned.
    if (carrierHz <= 0)
        return {};
    // Three periods at 3 samples per microsecond: 9 000 000 / f samples.
    const int sum = int(std::lround(9.0e6 / carrierHz));
    // The sum is split into three near-equal parts, each clamped to 1 through 255. At 38000 Hz the
    // sum is 237, giving b, c and d of 79 each; at 36000 Hz it is 250, giving 83, 83 and 84.
    CarrierTrailer t;
    t.b = std::clamp(sum / 3, 1, 255);
    t.c = std::clamp((sum - sum / 3) / 2, 1, 255);
    t.d = std::clamp(sum - sum / 3 - (sum - sum / 3) / 2, 1, 255);
    return t;
}

} // namespace capturesynth

// The jitter depends on `seed`.
QByteArray renderCapture(int carrierHz, const std::vector<int> &durationsUs, quint32 seed)
{
    return capturesynth::captureText(carrierHz, capturesynth::sampleSignal(durationsUs, seed));
}

// The words come from sampleExactly, with no skew and no jitter.
QByteArray renderExactCapture(int carrierHz, const std::vector<int> &durationsUs)
{
    return capturesynth::captureText(carrierHz, capturesynth::sampleExactly(durationsUs));
}
