// Every reader of a file of signals or codes on any text: the panel's (.ir
// files and lists of durations) and the import's (.ir, lircd.conf, Pronto).
// Whatever they take must be a signal that `send` accepts, written as its
// text, and `send` must read that text back to the same signal, so a key
// that loads is a key that sends.
#include "codefiles.h"
#include "signalfile.h"
#include "signaltext.h"

#include <cstdint>
#include <cstdlib>

namespace {

void checkSendable(const NamedSignal &key)
{
    QString error;
    const auto sent = parseSignal({sendText(key)}, &error);
    if (!sent || sent->carrierHz != key.signal.carrierHz || sent->durationsUs != key.signal.durations
        || sent->code != key.code)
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
    if (const auto file = codefiles::read(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error)) {
        for (const NamedSignal &key : file->items)
            checkSendable(key);
    }
    return 0;
}
