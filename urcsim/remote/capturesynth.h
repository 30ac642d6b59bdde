#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

// The remote's capture text, as its receiver samples an infrared signal.
//
// Words of four upper-case hex digits at 3 samples per microsecond: a mark
// is 8000h + its length, a space its length. A duration above 7FFFh samples
// is sent as "7FFF" words plus the rest: a long mark as one "7FFF" and a
// mark word, a long space (a gap between repeated frames) as one to nineteen
// "7FFF" and a space word. After the last mark come the end run (twenty
// "7FFF"), two trailer words carrying three carrier-period measurements b, c
// and d in samples (first word b,c; second word d,00; so 9000 / (b+c+d) is
// the carrier in kHz, all zero when no carrier was measured), then '0'
// filler up to kCaptureChars.
//
// The simulated receiver lengthens marks and shortens spaces by about
// kReceiverSkewUs and jitters a little, reproducibly for one seed. A signal
// a real receiver picked up carries that receiver's own distortion already:
// its capture holds the timings as they came.
//
// Limits of the receiver, as a real one has them:
// - a trailing space of the signal is not seen: the end run stands for it;
// - a space of twenty "7FFF" words or more (about 218 ms) ends the capture;
// - a mark longer than two "7FFF" (about 21.8 ms) is cut to that length;
// - a signal whose words do not fit before the end run is cut at the last
//   frame gap that fits, or, for a single frame too long, after the last
//   mark that fits.
namespace capturesynth {

constexpr int kCaptureChars = 10240;
constexpr int kSamplesPerUs = 3;
constexpr int kReceiverSkewUs = 58;
constexpr int kEndRunWords = 20;
constexpr int kMaxGapOverflowWords = 19;
constexpr quint16 kOverflowWord = 0x7FFF;
// Words the signal may take: the buffer less the end run and two trailer words.
constexpr int kMaxSignalWords = kCaptureChars / 4 - kEndRunWords - 2;

// The signal's words as the receiver samples them (without end run and
// trailer), cut to fit as described above.
std::vector<quint16> sampleSignal(const std::vector<int> &durationsUs, quint32 seed);
// The same at the signal's own timings.
std::vector<quint16> sampleExactly(const std::vector<int> &durationsUs);

// The three carrier-period measurements for a carrier; all zero for a
// carrier of 0 or less.
struct CarrierTrailer
{
    int b = 0;
    int c = 0;
    int d = 0;
};
CarrierTrailer carrierTrailer(int carrierHz);

} // namespace capturesynth

// The whole capture text, exactly kCaptureChars characters. Durations in
// microseconds, mark first, alternating.
QByteArray renderCapture(int carrierHz, const std::vector<int> &durationsUs, quint32 seed);
// The capture of a signal a real receiver picked up, at its own timings.
QByteArray renderExactCapture(int carrierHz, const std::vector<int> &durationsUs);
