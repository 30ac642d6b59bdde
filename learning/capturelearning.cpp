#include "capturelearning.h"

#include "codeconverter.h"
#include "learninglog.h"
#include "pulsebody.h"
#include "pulseencoding.h"

CaptureLearning learnFromCapture(QByteArrayView rawCapture, QStringView keyCode, CodeConverter &converter,
                                 CodeStorage &storage)
{
    CaptureLearning learning;
    learning.trimmed = TrimCapture(rawCapture);
    learning.pulseText = EncodePulses(learning.trimmed);
    qCDebug(lcLearning, "capture for key %s: %lld bytes, %lld once trimmed, pulse text of %lld bytes",
            qUtf8Printable(keyCode.toString()), qlonglong(rawCapture.size()), qlonglong(learning.trimmed.size()),
            qlonglong(learning.pulseText.size()));
    // The body follows a prefix of whatever length the frame count and
    // rate value take; a text with no body is still offered, so the
    // library's answer decides.
    const QByteArray body = PulseTextBody(learning.pulseText).value_or(QByteArray());
    learning.converted = converter.ConvertCode(body);
    // The durations the code was converted from, so that a signal stored
    // before from another capture is recognised as the same.
    const auto captured = ircodec::parsePulseBody(std::string_view(body.constData(), std::size_t(body.size())));
    learning.outcome = storage.learn(keyCode, learning.converted,
                                     captured ? std::span<const int>(*captured) : std::span<const int>());
    return learning;
}
