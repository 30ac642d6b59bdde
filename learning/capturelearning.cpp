#include "capturelearning.h"

#include "codeconverter.h"
#include "pulseencoding.h"

CaptureLearning learnFromCapture(QByteArrayView rawCapture, QStringView keyCode, CodeConverter &converter,
                                 CodeStorage &storage)
{
    CaptureLearning learning;
    learning.trimmed = TrimCapture(rawCapture);
    learning.pulseText = EncodePulses(learning.trimmed);
    // The body follows a prefix of whatever length the frame count and
    // rate value take; a text with no body is still offered, so the
    // library's answer decides.
    const QByteArray body = PulseTextBody(learning.pulseText).value_or(QByteArray());
    learning.converted = converter.ConvertCode(body);
    learning.outcome = storage.learn(keyCode, learning.converted);
    return learning;
}
