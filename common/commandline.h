#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The command lines of urc-sim and irtool. A program is a tree of commands,
// each one row of a table: its name, what follows the name, a one-line
// summary, its options and what it runs. Options are parsed with
// QCommandLineParser; `--help` (every command, on stdout) and `--version`
// (by the program and by every command that has commands of its own, such
// as "urc-sim ctl") are answered from the table, and a bad command line is
// named on stderr.
// Adding a command is adding a row, best with designated initializers:
//   {.name = "pulses", .synopsis = "< capture.txt", .summary = "...", .run = pulses},
namespace cli {

// The version of the project, as its build declares it.
QString version();

class Invocation;

struct Command
{
    QString name{};     // the word that picks it; the program's name at the root
    QString synopsis{}; // what follows the name: "[--seed N] FREQ_HZ D1 D2 ..."
    QString summary{};  // a line or two in --help
    QList<QCommandLineOption> options{};
    // Runs the command. With `commands`, runs when the words that follow
    // name none of them (no words, or another first word), with all of
    // them as its arguments; without `run`, that is a bad command line.
    std::function<int(const Invocation &)> run{};
    std::vector<Command> commands{}; // the commands under this one
    // Options only before the first argument: the rest is taken as it is,
    // so arguments may start with '-' ("-5", "--hold").
    bool optionsFirst = false;
    // The exit status of a bad command line; unset takes the parent's.
    std::optional<int> usageStatus{};
};

// What a command gets: its arguments, the options of the command and of the
// commands above it, and where to report.
class Invocation
{
public:
    QString program() const { return m_program; } // "irtool capture": the prefix of messages
    const QStringList &arguments() const { return m_arguments; }
    bool isSet(const QCommandLineOption &option) const;
    QString value(const QCommandLineOption &option) const;

    // "PROGRAM: why" and the usage line on stderr; the usage exit status.
    int usageError(const QString &why) const;

private:
    friend class Dispatch;

    QString m_program;
    QString m_usage;
    int m_usageStatus = 2;
    QStringList m_arguments;
    std::vector<std::pair<const Command *, const QCommandLineParser *>> m_levels; // innermost last
};

// Runs the command line `arguments` (without the program's own name) against
// the program `root`: `--help` and `--version` print on stdout and give 0.
int run(const Command &root, const QStringList &arguments);

// The whole --help text of `command`, called `program` on the command line.
QString helpText(const Command &command, const QString &program);

// The indented option lines of a help text.
QString optionsHelp(const QList<QCommandLineOption> &options);

// Output helpers: the text as it is, then a newline unless it ends in one.
void printOut(const QString &text);
void printErr(const QString &text);

} // namespace cli
