/*
 * Turns a table of commands into a command-line dispatcher and its help texts. cli::run hands the
 * root to Dispatch::run, which builds a QCommandLineParser for one level, answers --help and
 * --version, and then either recurses into the sub-command named by the first positional word or
 * calls the level's run with an Invocation. Each level pushes its command and parser onto its own
 * copy of the Invocation, so an inner command can still read options set at outer levels. The
 * parser pointers in that copy stay valid only while the nested run calls are on the stack.
 * helpText builds the full help from the same table, wrapped to a fixed width.
 */
#include "commandline.h"

#include <cstdio>

namespace cli {

namespace {

// Function-local statics are built on the first call, and every later call returns the same
// object, so the parser setup and helpText share one help option and one version option.
const QCommandLineOption &helpOption()
{
    static const QCommandLineOption option({QStringLiteral("h"), QStringLiteral("help")},
                                           QStringLiteral("Show this help and exit."));
    return option;
}

const QCommandLineOption &versionOption()
{
    static const QCommandLineOption option(QStringLiteral("version"), QStringLiteral("Show the version and exit."));
    return option;
}

// Writes the text as raw local 8-bit bytes. A newline is added only when the text lacks one, so
// callers may pass either form. The flush sends each message out before the program goes on or
// exits.
void print(std::FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    if (!bytes.endsWith('\n'))
        std::fputc('\n', stream);
    std::fflush(stream);
}

// Single-letter names get one dash and longer ones two. For example, names h and help give "-h,
// --help", and an option with value name N then adds " N".
QString optionName(const QCommandLineOption &option)
{
    QStringList names;
    for (const QString &name : option.names())
        names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    QString text = names.join(QStringLiteral(", "));
    if (!option.valueName().isEmpty())
        text += QLatin1Char(' ') + option.valueName();
    return text;
}

// The width that wrapped tries to keep each line within, counting the leading pad.
constexpr int kLineWidth = 79;
constexpr int kColumn = 24; // where descriptions start in the list of commands

QString joined(const QString &name, const QString &synopsis)
{
    // An empty synopsis adds no trailing space.
    return synopsis.isEmpty() ? name : name + QLatin1Char(' ') + synopsis;
}

// `text` in lines of at most kLineWidth characters where words allow, each
// line (the first too) starting at `column`; its own line breaks are kept.
QString wrapped(const QString &text, int column)
{
    const QString pad(column, QLatin1Char(' '));
    QString out;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The +1 counts the space before the word. A word moves to a new line only when the
            // line already holds one, so a word wider than the room stands alone on an overlong
            // line. For example, with column 24, a 50-character line and a 5-character word,
            // 24+50+1+5 = 80 > 79, so the line is flushed first.
            if (!line.isEmpty() && column + line.size() + 1 + word.size() > kLineWidth) {
                out += pad + line + QLatin1Char('\n');
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Flushes the last line of each paragraph. An empty paragraph, such as two line breaks in
        // a row, still gives a padded empty line.
        out += pad + line + QLatin1Char('\n');
    }
    return out;
}

// A tag (an option, a command) at `indent` and its description from
// `column` on: on the tag's line when there is room, else below it.
QString tagged(const QString &tag, const QString &description, int indent, int column)
{
    const QString head = QString(indent, QLatin1Char(' ')) + tag;
    // With no description, only the tag line is returned.
    if (description.isEmpty())
        return head + QLatin1Char('\n');
    const QString body = wrapped(description, column);
    // The tag shares the line only when at least two spaces are left before column.
    // body.mid(column) drops the first line's pad because leftJustified already fills up to
    // column. For example, indent 2 and "-h, --help" make head 12 characters; 14 <= 24, so the
    // description starts on the same line at 24.
    if (head.size() + 2 <= column)
        return head.leftJustified(column) + body.mid(column);
    return head + QLatin1Char('\n') + body;
}

QString optionDescription(const QCommandLineOption &option)
{
    QString description = option.description();
    // Defaults go inside the sentence, before its full stop. For example, "Seed." with default 7
    // becomes "Seed (default 7).", and several defaults are joined by commas.
    if (option.defaultValues().isEmpty())
        return description;
    const bool stop = description.endsWith(QLatin1Char('.'));
    description.chop(stop ? 1 : 0);
    return description + QStringLiteral(" (default %1)").arg(option.defaultValues().join(QLatin1Char(',')))
        + (stop ? QStringLiteral(".") : QString());
}

QString optionLines(const QList<QCommandLineOption> &options, int indent, int column)
{
    QString text;
    for (const QCommandLineOption &o : options) {
        // Hidden options are left out of the help but are still given to the parser in
        // Dispatch::run.
        if (!(o.flags() & QCommandLineOption::HiddenFromHelp))
            text += tagged(optionName(o), optionDescription(o), indent, column);
    }
    return text;
}

// Every command under `command` with its summary and options; commands
// under commands indented further.
QString commandList(const Command &command, int indent)
{
    QString text;
    // A sub-command's options sit 4 columns deeper than its name, and its own sub-commands recurse
    // 4 deeper. Every description still starts at kColumn, so when a deep tag reaches past it,
    // tagged moves the description to the next line.
    for (const Command &c : command.commands) {
        text += tagged(joined(c.name, c.synopsis), c.summary, indent, kColumn);
        text += optionLines(c.options, indent + 4, kColumn);
        text += commandList(c, indent + 4);
    }
    return text;
}

// The usage lines of `command`: how it is called, and with a list of its
// commands when it has some.
QString usageText(const Command &command, const QString &program)
{
    // The short form shown under a usage error. It lists only the direct sub-commands, without
    // summaries.
    QString text = QStringLiteral("usage: ") + joined(program, command.synopsis) + QLatin1Char('\n');
    if (!command.commands.empty()) {
        text += QStringLiteral("commands:\n");
        for (const Command &c : command.commands)
            text += QStringLiteral("  ") + joined(c.name, c.synopsis) + QLatin1Char('\n');
    }
    return text;
}

} // namespace

// Parses one level of the command line and runs it, or hands the rest to
// the command it names.
class Dispatch
{
public:
    static int run(const Command &command, const QString &program, const QStringList &arguments, Invocation invocation,
                   bool root)
    {
        QCommandLineParser parser;
        // A leaf without optionsFirst accepts options after its arguments. Otherwise parsing stops
        // at the first positional word, so in "prog sub --x" the words "sub" and "--x" stay
        // positional here, and the level for sub parses --x.
        parser.setOptionsAfterPositionalArgumentsMode(command.commands.empty() && !command.optionsFirst
                                                          ? QCommandLineParser::ParseAsOptions
                                                          : QCommandLineParser::ParseAsPositionalArguments);
        parser.addOptions(command.options);
        parser.addOption(helpOption());
        // --version is offered at the root and at any level that has sub-commands. helpText makes
        // the same choice with its own test.
        const bool answersVersion = root || !command.commands.empty();
        if (answersVersion)
            parser.addOption(versionOption());

        // These go into this level's copy of the Invocation, so an inner level overwrites the
        // program name and usage without touching the outer copy.
        invocation.m_program = program;
        invocation.m_usage = usageText(command, program);
        // Without its own usageStatus, a level keeps the value it inherits, which starts at the
        // class default at the root.
        if (command.usageStatus)
            invocation.m_usageStatus = *command.usageStatus;
        // The parser is a local of this frame. Its pointer is read by isSet and value only through
        // the command's run, which is called while this frame is still alive.
        invocation.m_levels.emplace_back(&command, &parser);

        // QCommandLineParser treats its first word as the program name, so the name is put back in
        // front.
        if (!parser.parse(QStringList{program} + arguments))
            return invocation.usageError(parser.errorText());
        if (parser.isSet(helpOption())) {
            printOut(helpText(command, program));
            return 0;
        }
        if (answersVersion && parser.isSet(versionOption())) {
            printOut(program + QLatin1Char(' ') + version());
            return 0;
        }

        const QStringList rest = parser.positionalArguments();
        // When the first word names a sub-command, the call recurses with the remaining words.
        // Otherwise a command with its own run gets all the words, including the unmatched first
        // one, and a command without run is a usage error.
        if (!command.commands.empty()) {
            for (const Command &c : command.commands) {
                if (!rest.isEmpty() && c.name == rest.first())
                    return run(c, program + QLatin1Char(' ') + c.name, rest.mid(1), invocation, false);
            }
            if (!command.run)
                return invocation.usageError(rest.isEmpty() ? QStringLiteral("no command given")
                                                            : QStringLiteral("unknown command '%1'").arg(rest.first()));
        }
        // Only the innermost level's positional words reach the command.
        invocation.m_arguments = rest;
        return command.run(invocation);
    }
};

QString version()
{
    return QStringLiteral(KT_VERSION);
}

bool Invocation::isSet(const QCommandLineOption &option) const
{
    // Searches from the innermost level outwards and asks the parser of the first level whose
    // command declares an option with the same names. An inner option therefore shadows an outer
    // one of the same names, and an option declared nowhere counts as not set.
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        for (const QCommandLineOption &o : level->first->options) {
            if (o.names() == option.names())
                return level->second->isSet(option);
        }
    }
    return false;
}

QString Invocation::value(const QCommandLineOption &option) const
{
    for (auto level = m_levels.rbegin(); level != m_levels.rend(); ++level) {
        for (const QCommandLineOption &o : level->first->options) {
            if (o.names() == option.names())
                return level->second->value(option);
        }
    }
    // Used only when no level declares the option: it gives the option's first default, or an
    // empty string when it has none.
    return option.defaultValues().value(0);
}

int Invocation::usageError(const QString &why) const
{
    printErr(m_program + QStringLiteral(": ") + why + QLatin1Char('\n') + m_usage);
    return m_usageStatus;
}

int run(const Command &root, const QStringList &arguments)
{
    // Starts from a fresh Invocation, with the root's own name as the program shown in messages.
    return Dispatch::run(root, root.name, arguments, Invocation(), true);
}

QString helpText(const Command &command, const QString &program)
{
    QString text = QStringLiteral("Usage: ") + joined(program, command.synopsis) + QLatin1Char('\n');
    // The "or:" lines appear only when the command can run by itself and also has sub-commands, so
    // both ways to call it are shown.
    if (command.run && !command.commands.empty()) {
        for (const Command &c : command.commands)
            text += QStringLiteral("  or:  ") + joined(program + QLatin1Char(' ') + c.name, c.synopsis)
                + QLatin1Char('\n');
    }
    if (!command.summary.isEmpty())
        text += QLatin1Char('\n') + wrapped(command.summary, 0);
    if (!command.commands.empty())
        text += QStringLiteral("\nCommands:\n") + commandList(command, 2);

    QList<QCommandLineOption> options = command.options;
    options << helpOption();
    // When called from Dispatch::run, program equals command.name only at the root, because inner
    // levels get the outer names as a prefix. This matches the answersVersion test in
    // Dispatch::run.
    if (program == command.name || !command.commands.empty())
        options << versionOption();
    text += QStringLiteral("\nOptions:\n") + optionsHelp(options);
    if (!command.commands.empty())
        text += QStringLiteral("\n\"%1 COMMAND --help\" shows one command alone.\n").arg(program);
    return text;
}

QString optionsHelp(const QList<QCommandLineOption> &options)
{
    // The column is the widest option name plus 4, so after the 2-space indent every description
    // gets at least 2 spaces. For example, a widest name of "--seed N" (8 characters) gives column
    // 12.
    qsizetype width = 0;
    for (const QCommandLineOption &o : options)
        width = qMax(width, optionName(o).size());
    return optionLines(options, 2, int(width) + 4);
}

void printOut(const QString &text)
{
    print(stdout, text);
}

void printErr(const QString &text)
{
    print(stderr, text);
}

} // namespace cli
