#include "pulseencoding.h"

#include "hextext.h"
#include "userfolder.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace {

constexpr QByteArrayView kOverflow = "7FFF";
constexpr QByteArrayView kGapOpen = "FEFE";
constexpr QByteArrayView kGapClose = "EDED";
constexpr QByteArrayView kSingleFrameGap = "0014";
constexpr int kWordChars = 4;
constexpr int kEndRunWords = 20;
constexpr int kTailChars = kEndRunWords * kWordChars + 2 * kWordChars; // end run and trailer
constexpr int kWholeHeadLimit = 3000;                                  // characters kept whole before the end run
constexpr quint32 kOverflowUnits = 32767;
constexpr int kSamplesPerUnit = 3;
constexpr int kReceiverExcess = 58; // a receiver's marks come out this much longer, spaces shorter
constexpr int kRateScale = 9000;

QByteArray endRun()
{
    return kOverflow.toByteArray().repeated(kEndRunWords);
}

// v in upper-case hex with at least four digits, appended to `out`.
void appendHex4(QByteArray &out, qint64 v)
{
    // A mark shorter than the receiver's excess has no length left.
    out += hextext::upper(quint32(std::clamp<qint64>(v, 0, 0xFFFFFFFF)), kWordChars);
}

std::optional<quint32> hexDigit(QByteArrayView text, qsizetype index)
{
    if (index < 0 || index >= text.size())
        return std::nullopt;
    return hextext::value(text.sliced(index, 1));
}

std::optional<quint32> wordValue(QByteArrayView w)
{
    if (w.size() != kWordChars)
        return std::nullopt;
    return hextext::value(w);
}

void leaveFailure(QByteArrayView input, const QString &failureFile)
{
    if (failureFile.isEmpty())
        return;
    QFile f(failureFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return; // the attempt fails the ordinary way; the file is only a diagnosis
    f.write(input.data(), input.size());
    f.write("\n");
}

// A mark of `units` samples in microseconds, as the receiver stretched it.
qint64 markDuration(qint64 units)
{
    return units / kSamplesPerUnit - kReceiverExcess;
}

qint64 spaceDuration(qint64 units)
{
    return units / kSamplesPerUnit + kReceiverExcess;
}

// A gap between frames: `overflowWords` full "7FFF" words and `rest`
// samples, in milliseconds.
qint64 frameGapMs(qsizetype overflowWords, qint64 rest)
{
    const qint64 units = qint64(overflowWords) * kOverflowUnits + rest;
    return spaceDuration(units) / 1000;
}

// The rate value and tag of the pulse text from the two trailer words;
// "0000" when the carrier measurement is all zero.
std::optional<QByteArray> ratePrefix(QByteArrayView first, QByteArrayView second)
{
    const auto b = hextext::byteAt(first, 0);
    const auto c = hextext::byteAt(first, 1);
    const auto d = hextext::byteAt(second, 0);
    if (!b || !c || !d)
        return std::nullopt;
    const quint32 sum = *b + *c + *d;
    return sum == 0 ? QByteArray("0000") : hextext::upper(kRateScale / sum, 2) + "12";
}

// The walk over one trimmed capture: the durations and gaps of its frames
// into the body, then the frame count and the rate from the trailer in
// front of it. nullopt = no complete signal.
std::optional<QByteArray> encode(QByteArrayView text)
{
    const qsizetype len = text.size();
    qsizetype p = 0;
    int slot = 0;
    int frames = 0;
    QByteArray body;
    body.reserve(len + 16);
    QByteArrayView previous;
    QList<QByteArrayView> overflow;
    bool ended = false;
    bool longMark = false;

    while (p < len) {
        const qsizetype remaining = len - p;
        QByteArrayView w;
        if (remaining <= kWordChars) {
            if (!ended)
                return std::nullopt;
            w = text.sliced(p);
        } else {
            w = text.sliced(p, kWordChars);
            ++slot;
        }
        const bool hasNext = len > p + kWordChars;
        const QByteArrayView next = hasNext
            ? text.sliced(p + kWordChars).first(std::min<qsizetype>(kWordChars, len - p - kWordChars))
            : QByteArrayView();
        const bool isOverflow = w == kOverflow;

        // An overflow word where a mark belongs.
        if (isOverflow && (slot % 2) == 1 && hasNext) {
            const auto nv = hextext::value(next);
            if (!nv)
                return std::nullopt;
            if (HasTopBit(*nv)) {
                --slot;
                longMark = true;
                p += kWordChars;
                continue;
            }
            if (!ended) {
                appendHex4(body, markDuration(kOverflowUnits));
                p += kWordChars;
                continue;
            }
        }

        if (isOverflow || ended)
            overflow.append(w);

        if (isOverflow && hasNext) {
            if (next == kOverflow)
                --slot;
            previous = kOverflow;
            p += kWordChars;
            continue;
        }

        if (ended && overflow.size() == 2) {
            const std::optional<QByteArray> prefix = ratePrefix(overflow.at(0), overflow.at(1));
            if (!prefix)
                return std::nullopt;
            return QByteArray::number(frames) + *prefix + body;
        }

        const bool afterOverflow = previous == kOverflow;
        if (afterOverflow && overflow.size() >= kEndRunWords && !isOverflow) {
            overflow = {w};
            ++frames;
            if (frames == 1) {
                body += kGapOpen;
                body += kSingleFrameGap;
            }
            body += kGapClose;
            ended = true;
        }

        if (ended) {
            previous = w;
            p += kWordChars;
            longMark = false;
            continue;
        }

        const auto v = wordValue(w);
        if (!v)
            return std::nullopt;

        if (afterOverflow && !overflow.isEmpty() && !isOverflow) {
            // A run shorter than the end run: a gap between frames. A run
            // closed by a mark instead of a space still is one; its rest is 0.
            const qint64 rest = HasTopBit(*v) ? 0 : *v;
            body += kGapOpen;
            appendHex4(body, frameGapMs(overflow.size(), rest));
            body += kGapClose;
            ++frames;
            overflow.clear();
            if (!HasTopBit(*v)) {
                previous = w;
                p += kWordChars;
                --slot;
                continue;
            }
            // The mark opens the next frame in the slot it arrived in.
        }

        if (HasTopBit(*v))
            appendHex4(body, markDuration(ClearTopBit(*v) + (longMark ? kOverflowUnits : 0)));
        else
            appendHex4(body, spaceDuration(*v));
        previous = w;
        p += kWordChars;
        longMark = false;
    }
    return std::nullopt;
}

bool isUpperHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// True when `body` holds exactly `frames` frames in the layout EncodePulses
// writes: durations, "FEFE" gap "EDED" between frames, and the close.
bool bodyHasFrames(QByteArrayView body, int frames)
{
    if (body.isEmpty() || body.size() % kWordChars != 0)
        return false;
    for (char c : body)
        if (!isUpperHex(c))
            return false;
    const qsizetype words = body.size() / kWordChars;
    auto word = [&](qsizetype i) { return body.sliced(i * kWordChars, kWordChars); };

    int seen = 1;
    qsizetype inFrame = 0;
    for (qsizetype i = 0; i < words; ++i) {
        const QByteArrayView w = word(i);
        if (w == kGapOpen) {
            if (inFrame == 0 || i + 2 >= words || word(i + 2) != kGapClose || word(i + 1) == kGapOpen
                || word(i + 1) == kGapClose)
                return false;
            if (i + 3 == words) // the single-frame close
                return frames == 1 && seen == 1 && word(i + 1) == kSingleFrameGap;
            ++seen;
            inFrame = 0;
            i += 2;
        } else if (w == kGapClose) {
            return i + 1 == words && inFrame > 0 && seen >= 2 && seen == frames;
        } else {
            ++inFrame;
        }
    }
    return false;
}

// Whole words of the longest start of `head` that ends after an odd
// number of slots, slots counted as encode() counts them: a long mark
// ("7FFF" and a mark word) takes one, and so does a gap (a run of "7FFF"
// with the space word closing it). The end run then opens a space slot.
// Counting words instead would cut the last mark and space of a long
// signal holding an odd number of "7FFF" words.
qsizetype oddSlotWords(QByteArrayView head)
{
    const qsizetype words = head.size() / kWordChars;
    auto word = [head](qsizetype i) { return head.sliced(i * kWordChars, kWordChars); };
    auto isMark = [&word](qsizetype i) {
        const auto v = hextext::value(word(i));
        return v && HasTopBit(*v);
    };
    qsizetype kept = 0;
    int slotsSeen = 0;
    for (qsizetype i = 0; i < words; ++slotsSeen) {
        const bool markSlot = slotsSeen % 2 == 0;
        if (word(i) != kOverflow) {
            ++i;
        } else if (markSlot) {
            i += (i + 1 < words && isMark(i + 1)) ? 2 : 1;
        } else {
            while (i < words && word(i) == kOverflow)
                ++i;
            // A mark after the run opens the next frame in a slot of its own.
            if (i < words && !isMark(i))
                ++i;
        }
        if (markSlot)
            kept = i;
    }
    return kept;
}

} // namespace

bool HasTopBit(quint32 word)
{
    return (word & 0x8000u) != 0;
}

quint32 ClearTopBit(quint32 value)
{
    return value & 0x7FFFu;
}

QByteArray TrimCapture(QByteArrayView capture)
{
    const qsizetype at = capture.indexOf(endRun());
    if (at < 0)
        return "0000";
    const qsizetype p = at + 1; // first character of the end run, counted from 1
    const QByteArrayView tail = capture.sliced(at).first(std::min<qsizetype>(kTailChars, capture.size() - at));

    qsizetype head = 0;
    if (p <= kWholeHeadLimit) {
        head = p - 1;
        // With no whole word before the end run there is no signal to keep.
        if (head < kWordChars) {
            head = 0;
        } else {
            const auto digit = hexDigit(capture, p - 5);
            if (digit && *digit < 8)
                head = p - 5;
        }
    } else {
        head = kWordChars * oddSlotWords(capture.first(p - 1));
        const auto digit = hexDigit(capture, head - kWordChars);
        if (digit && *digit < 8)
            head -= kWordChars;
    }
    return capture.first(head).toByteArray() + tail.toByteArray();
}

QString pulseFailureFile()
{
    return userFile(QStringLiteral("123.txt"));
}

QByteArray EncodePulses(QByteArrayView trimmed)
{
    return EncodePulses(trimmed, pulseFailureFile());
}

QByteArray EncodePulses(QByteArrayView trimmed, const QString &failureFile)
{
    if (auto pulses = encode(trimmed))
        return *pulses;
    leaveFailure(trimmed, failureFile);
    return {};
}

std::optional<QByteArray> PulseTextBody(QByteArrayView text)
{
    // Frame count (decimal), rate (hex, two digits or more; "00" with tag
    // "00" when the trailer was all zero), tag "12". The first split whose
    // body holds as many frames as the count says is the one.
    constexpr int kMaxCountDigits = 9;
    constexpr int kMaxRateDigits = 8;
    for (int countDigits = 1; countDigits <= kMaxCountDigits && countDigits < text.size(); ++countDigits) {
        const QByteArrayView count = text.first(countDigits);
        if (count.front() == '0'
            || !std::all_of(count.begin(), count.end(), [](char c) { return c >= '0' && c <= '9'; }))
            break;
        const int frames = count.toByteArray().toInt();
        for (int rateDigits = 2; rateDigits <= kMaxRateDigits; ++rateDigits) {
            const qsizetype bodyAt = countDigits + rateDigits + 2;
            if (bodyAt >= text.size())
                break;
            const QByteArrayView rate = text.sliced(countDigits, rateDigits);
            if (!std::all_of(rate.begin(), rate.end(), isUpperHex))
                break;
            if (rateDigits > 2 && rate.front() == '0')
                continue;
            const QByteArrayView tag = text.sliced(countDigits + rateDigits, 2);
            const QByteArrayView expectedTag = rate == "00" ? "00" : "12";
            if (tag != expectedTag)
                continue;
            const QByteArrayView body = text.sliced(bodyAt);
            if (bodyHasFrames(body, frames))
                return body.toByteArray();
        }
    }
    return std::nullopt;
}
