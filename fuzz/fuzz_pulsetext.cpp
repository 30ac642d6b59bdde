// The learning chain on any capture text: trimmed, encoded into a pulse
// text, its body taken and converted, as a capture from the remote goes.
#include "converter.h"
#include "pulseencoding.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView capture(data, qsizetype(size));
    const QByteArray trimmed = TrimCapture(capture);
    const QByteArray pulseText = EncodePulses(trimmed, QString());
    const auto body = PulseTextBody(pulseText);
    if (body)
        ircodec::convertPulseBody(std::string_view(body->constData(), std::size_t(body->size())));
    return 0;
}
