#include "ctlclient.h"

#include "controlcommands.h"
#include "socketpath.h"
#include "urcsimtexts.h"
#include "wireclient.h"
#include "wireprotocol.h"

#include <cstdio>

namespace {

// Long enough for any command, short enough that a hung remote shows.
constexpr std::chrono::seconds kControlTimeout{5};
constexpr int kUsageStatus = 64;

const QCommandLineOption kSocketOption(QStringLiteral("socket"), urcsimtext::ctlSocketOption(), QStringLiteral("PATH"));

// A line on stderr after the program's name.
void report(const QString &message)
{
    cli::printErr(urcsimtext::ctlPrefix() + message);
}

int send(const cli::Invocation &call, const QStringList &command)
{
    std::string request(wire::kControl);
    for (const QString &word : command) {
        const std::string w = word.toStdString();
        if (!wire::isWord(w))
            return call.usageError(urcsimtext::unsendableWord(word));
        request += ' ' + w;
    }

    // Looked up once, so that the message names the path tried.
    std::string path = call.value(kSocketOption).toStdString();
    std::string why;
    if (path.empty() && (path = wire::socketPath(false, &why)).empty()) {
        report(QString::fromStdString(why));
        return 2;
    }

    wire::WireClient client(path);
    const auto reply = client.call(request, wire::WireClient::Clock::now() + kControlTimeout);
    switch (reply.status) {
    case wire::WireClient::Status::Ok:
        std::fputs(reply.body.c_str(), stdout);
        if (!reply.body.empty() && reply.body.back() != '\n')
            std::fputc('\n', stdout);
        return 0;
    case wire::WireClient::Status::Refused:
        report(QString::fromStdString(reply.body));
        return 1;
    case wire::WireClient::Status::Unreachable:
        break;
    }
    report(urcsimtext::noRemoteAnswers(QString::fromStdString(path)));
    return 2;
}

} // namespace

cli::Command ctlCommand()
{
    cli::Command ctl{
        .name = QStringLiteral("ctl"),
        .synopsis = QStringLiteral("[--socket PATH] COMMAND..."),
        .summary = urcsimtext::ctlSummary(),
        .options = {kSocketOption},
        // A command this client does not know still goes to the remote,
        // which names the ones it knows.
        .run =
            [](const cli::Invocation &call) {
                if (call.arguments().isEmpty())
                    return call.usageError(urcsimtext::noCommandGiven());
                return send(call, call.arguments());
            },
        .usageStatus = kUsageStatus,
    };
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
