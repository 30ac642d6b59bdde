// Any 64 KiB of memory, as an image file the virtual remote loads and as the
// memory keytutor meets at start-up: the image check, then the start-up
// handshake reading the remote's map from it over the seven operations.
#include "factorylayout.h"
#include "handshake.h"
#include "prompts.h"
#include "remotemap.h"
#include "virtualremote.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Cancels every question, so that no answer loops.
class Declining : public Prompts
{
public:
    void information(const QString &) override {}
    bool question(const QString &, Icon) override { return false; }
    bool retryLink(const QString &) override { return false; }
    bool hintRetryCancel(const QString &) override { return false; }
    bool hintOkCancel(const QString &) override { return false; }
    void errorReport(const QString &) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray image(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto map = readRemoteMap(image);
    if (map && image.size() != factorylayout::kMemorySize)
        std::abort(); // only whole images load

    static VirtualRemote core;
    core.reset();
    core.poke(0, image);
    Declining prompts;
    runHandshake(core, prompts);
    return 0;
}
