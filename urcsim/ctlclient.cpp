/*
 * Builds the urc-sim `ctl` command, which sends a control command to a running remote over its
 * socket and prints the answer. ctlCommand makes one catch-all entry that forwards any words. It
 * also adds one subcommand per row of controlCommands(), so that help can list each command with
 * its usage and summary. Every entry goes through send. send joins the words after wire::kControl
 * into a single request line and finds the socket. It then waits up to kControlTimeout and turns
 * the reply status into exit status 0, 1 or 2.
 */
#include "ctlclient.h"

#include "controlcommands.h"
#include "socketpath.h"
#include "wireclient.h"
#include "wireprotocol.h"

#include <cstdio>

namespace {

// Long enough for any command, short enough that a hung remote shows.
constexpr std::chrono::seconds kControlTimeout{5};
// 64 is the sysexits usage-error status, returned for a bad command line.
constexpr int kUsageStatus = 64;

const QCommandLineOption kSocketOption(QStringLiteral("socket"),
                                       QStringLiteral("The running remote's socket (default $HLV718_SOCKET, "
                                                      "else hlv718.sock in $XDG_RUNTIME_DIR)."),
                                       QStringLiteral("PATH"));

int send(const cli::Invocation &call, const QStringList &command)
{
    std::string request(wire::kControl);
    for (const QString &word : command) {
        const std::string w = word.toStdString();
        // The request separates words by single spaces, so a word that wire::isWord rejects ends
        // the call as a usage error before anything is sent.
        if (!wire::isWord(w))
            return call.usageError(
                QStringLiteral("'%1' cannot be sent: words hold no spaces or control characters").arg(word));
        request += ' ' + w;
    }

    // Looked up once, so that the message names the path tried.
    std::string path = call.value(kSocketOption).toStdString();
    std::string why;
    // A --socket value is used as given; only when it is empty is the default path looked up, and
    // an empty lookup ends with status 2 and the lookup's reason.
    if (path.empty() && (path = wire::socketPath(false, &why)).empty()) {
        std::fprintf(stderr, "urc-sim ctl: %s\n", why.c_str());
        return 2;
    }

    wire::WireClient client(path);
    const auto reply = client.call(request, wire::WireClient::Clock::now() + kControlTimeout);
    switch (reply.status) {
    case wire::WireClient::Status::Ok:
        std::fputs(reply.body.c_str(), stdout);
        // The body is printed as it came, and a newline is added only when the body is non-empty
        // and lacks one.
        if (!reply.body.empty() && reply.body.back() != '\n')
            std::fputc('\n', stdout);
        return 0;
    case wire::WireClient::Status::Refused:
        std::fprintf(stderr, "urc-sim ctl: %s\n", reply.body.c_str());
        return 1;
    case wire::WireClient::Status::Unreachable:
        // Unreachable falls through to the message that names the path tried, with status 2.
        break;
    }
    std::fprintf(stderr, "urc-sim ctl: no remote answers on %s\n", path.c_str());
    return 2;
}

} // namespace

cli::Command ctlCommand()
{
    cli::Command ctl{
        .name = QStringLiteral("ctl"),
        .synopsis = QStringLiteral("[--socket PATH] COMMAND..."),
        .summary = QStringLiteral("Send a command to the running remote and print its answer. Exit status 1 "
                                  "when the remote refuses, 2 when no remote answers, 64 for a bad command "
                                  "line."),
        .options = {kSocketOption},
        // A command this client does not know still goes to the remote,
        // which names the ones it knows.
        .run =
            [](const cli::Invocation &call) {
                if (call.arguments().isEmpty())
                    return call.usageError(QStringLiteral("no command given"));
                return send(call, call.arguments());
            },
        .usageStatus = kUsageStatus,
    };
    // Each subcommand's synopsis is its usage line with the name cut off, so "emit KEYCODE [--hold
    // MS]" becomes "KEYCODE [--hold MS]"; the name is captured by value and put back in front of
    // the arguments when sent.
    for (const ControlCommand &c : controlCommands()) {
        const QString name = c.name;
        // The rest of the line goes to the remote as it is ("--hold MS" too).
        ctl.commands.push_back(
            {.name = name,
             .synopsis = c.usage.mid(name.size()).trimmed(),
             .summary = c.summary,
             .run = [name](const cli::Invocation &call) { return send(call, QStringList{name} + call.arguments()); },
             .optionsFirst = true});
    }
    return ctl;
}
