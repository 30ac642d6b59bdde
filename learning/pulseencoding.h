#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// From the remote's capture text to the pulse text the conversion library
// reads. A capture is a run of four-digit hex words: marks have bit 15 set,
// spaces clear, "7FFF" counts 32767 samples and more follow; twenty "7FFF"
// end the signal, two trailer words carry the carrier measurement, then
// filler. Durations are in samples (three per microsecond).

// True when the word's 16-bit value has bit 15 set.
bool HasTopBit(quint32 word);
// The value without bit 15.
quint32 ClearTopBit(quint32 value);

// The capture cut to its signal, the end run and the two trailer words;
// "0000" when the text holds no end run. A head beyond 750 words is cut to
// whole words ending on a mark slot, so a long signal keeps its last mark.
QByteArray TrimCapture(QByteArrayView capture);

// The pulse text of a trimmed capture: frame count, rate value, tag, body.
// Empty when no complete signal was found; the input is then left as one
// line in the failure file `123.txt` of the per-user folder.
QByteArray EncodePulses(QByteArrayView trimmed);

// The same, leaving a failed input in `failureFile` (none when empty).
QByteArray EncodePulses(QByteArrayView trimmed, const QString &failureFile);

// The failure file of EncodePulses in the per-user folder.
QString pulseFailureFile();

// The body of a pulse text: what follows the frame count, the rate value
// and the tag, whatever their lengths. Nothing when the text is not a
// well-formed pulse text (the frame count must match the frames in the body).
std::optional<QByteArray> PulseTextBody(QByteArrayView pulseText);
