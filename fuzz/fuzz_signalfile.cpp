// Both readers of a file of signals on any text. Whatever they take must be
// a signal that `send` accepts, so a key that loads is a key that sends.
#include "signalfile.h"
#include "signaltext.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkSendable(const NamedSignal &key)
{
    QString error;
    if (!parseSignal({key.signal}, &error))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    signalfile::looksLikeIrFile(text);
    for (const NamedSignal &key : signalfile::parseIrFile(text).keys)
        checkSendable(key);
    QString error;
    if (const auto key = signalfile::parseDurationList(text, QStringLiteral("fuzz"), &error))
        checkSendable(*key);
    return 0;
}
