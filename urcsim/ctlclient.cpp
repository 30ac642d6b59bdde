#include "ctlclient.h"

#include "wireclient.h"
#include "wireprotocol.h"

#include <cstdio>

namespace {

// Long enough for any command, short enough that a hung remote shows.
constexpr std::chrono::seconds kControlTimeout{5};

int usage(const QString &why)
{
    std::fprintf(stderr, "urc-sim ctl: %s\nusage: urc-sim ctl [--socket PATH] COMMAND...\n", qPrintable(why));
    return 64;
}

} // namespace

int runCtl(const QStringList &args)
{
    QString path;
    QStringList command = args;
    if (command.value(0) == QLatin1String("--socket")) {
        if (command.size() < 2)
            return usage(QStringLiteral("--socket needs a path"));
        path = command[1];
        command = command.mid(2);
    } else if (command.value(0).startsWith(QLatin1String("--socket="))) {
        path = command[0].mid(9);
        command = command.mid(1);
    }
    if (command.isEmpty())
        return usage(QStringLiteral("no command given"));

    std::string request(wire::kControl);
    for (const QString &word : command) {
        const std::string w = word.toStdString();
        if (!wire::isWord(w))
            return usage(QStringLiteral("'%1' cannot be sent: words hold no spaces or control characters").arg(word));
        request += ' ' + w;
    }

    wire::WireClient client(path.toStdString());
    const auto reply = client.call(request, wire::WireClient::Clock::now() + kControlTimeout);
    switch (reply.status) {
    case wire::WireClient::Status::Ok:
        std::fputs(reply.body.c_str(), stdout);
        if (!reply.body.empty() && reply.body.back() != '\n')
            std::fputc('\n', stdout);
        return 0;
    case wire::WireClient::Status::Refused:
        std::fprintf(stderr, "urc-sim ctl: %s\n", reply.body.c_str());
        return 1;
    case wire::WireClient::Status::Unreachable:
        break;
    }
    std::fprintf(stderr, "urc-sim ctl: no remote answers on %s\n",
                 path.isEmpty() ? "the default socket" : qPrintable(path));
    return 2;
}
