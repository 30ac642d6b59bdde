// Any bytes a client of the device link may send: split into requests as the
// server splits them, each parsed and, when well formed, run on a remote.
// A refused operation must say why.
#include "linkrequest.h"
#include "virtualremote.h"
#include "wireprotocol.h"

#include <cstdint>
#include <cstdlib>

namespace {

void run(VirtualRemote &core, const LinkRequest &r)
{
    bool ok = true;
    switch (r.op) {
    case LinkRequest::Op::Version:
        ok = bool(core.ReadVersion(r.size));
        break;
    case LinkRequest::Op::Read:
        ok = bool(core.readdatav20(r.size, r.count, r.high, r.low, r.mode));
        break;
    case LinkRequest::Op::Write:
        ok = core.writedatav20(r.selector, r.high, r.low, r.data);
        break;
    case LinkRequest::Op::Info:
        ok = bool(core.RBasicInfo(r.size));
        break;
    case LinkRequest::Op::Collect:
        ok = bool(core.collectNow(r.size));
        break;
    default: // LINK and ARM cannot fail on a plugged-in remote; CTL is the control command's
        break;
    }
    if (!ok && VirtualRemote::whyRefused().isEmpty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static VirtualRemote core;
    RequestFramer framer;
    // In pieces of varying size, as a socket delivers them.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < size; piece = piece * 3 % 97 + 1) {
        const std::size_t n = std::min(piece, size - at);
        framer.append(QByteArrayView(data + at, qsizetype(n)));
        at += n;
        while (const auto line = framer.next()) {
            const auto request = parseLinkRequest(*line);
            if (const auto *why = std::get_if<QByteArray>(&request)) {
                if (why->isEmpty() || why->contains('\n'))
                    std::abort();
                continue;
            }
            const LinkRequest &r = std::get<LinkRequest>(request);
            if (r.size < 0 || std::size_t(r.size) > wire::kMaxReplyBytes || r.count < 0)
                std::abort();
            run(core, r);
        }
    }
    return 0;
}
