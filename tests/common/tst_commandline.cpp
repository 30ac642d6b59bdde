/*
 * Runs cli::run over one fixed command tree and checks the exit status and which command ran, with
 * what arguments and option values. Each command's run callback comes from recorder, which writes
 * into the shared seen. dispatch clears seen before each run, so an empty command afterwards means
 * no callback ran, as with help, version and usage errors. The other tests compare the whole help
 * text of the same tree and check the form of cli::version.
 */
#include "commandline.h"

#include <QRegularExpression>
#include <QTest>

namespace {

// What the last command run saw.
struct Seen
{
    QString command;
    QStringList arguments;
    QString n;
    QString global;
};
// Shared by every recorder callback and overwritten by each run, so a test must clear it before
// calling cli::run.
Seen seen;

const QCommandLineOption kGlobal(QStringLiteral("global"), QStringLiteral("An option before the command."),
                                 QStringLiteral("G"));
// Its default "1" is what n holds whenever --count is not given, even for commands that do not
// list this option.
const QCommandLineOption kN(QStringLiteral("count"), QStringLiteral("A number."), QStringLiteral("N"),
                            QStringLiteral("1"));

std::function<int(const cli::Invocation &)> recorder(const QString &name)
{
    // The name is captured by value, so each callback reports the command it was made for;
    // returning 0 makes every successful dispatch end with status 0.
    return [name](const cli::Invocation &call) {
        seen = {name, call.arguments(), call.value(kN), call.value(kGlobal)};
        return 0;
    };
}

// A program with a default action, options at two levels, a command that
// takes its arguments as they are and a group of commands.
cli::Command program()
{
    // The program's usageStatus is 9 and the group's is 5; the rows expect 9 for bad options to
    // leaf, which sets no usageStatus of its own, and 5 for a missing or unknown command in the
    // group.
    return {
        .name = QStringLiteral("prog"),
        .synopsis = QStringLiteral("[--global G] [COMMAND]"),
        .summary = QStringLiteral("A test program."),
        .options = {kGlobal},
        .run = recorder(QStringLiteral("root")),
        .commands =
            {
                {.name = QStringLiteral("leaf"),
                 .synopsis = QStringLiteral("[--count N] A..."),
                 .summary = QStringLiteral("Takes options anywhere."),
                 .options = {kN},
                 .run = recorder(QStringLiteral("leaf"))},
                {.name = QStringLiteral("raw"),
                 .synopsis = QStringLiteral("ARGS..."),
                 .summary = QStringLiteral("Takes its arguments as they are."),
                 .run = recorder(QStringLiteral("raw")),
                 .optionsFirst = true},
                {.name = QStringLiteral("group"),
                 .synopsis = QStringLiteral("COMMAND"),
                 .summary = QStringLiteral("Commands in a group."),
                 .commands = {{.name = QStringLiteral("inner"),
                               .synopsis = QStringLiteral("[X]"),
                               .summary = QStringLiteral("The inner one."),
                               .run = recorder(QStringLiteral("inner"))}},
                 .usageStatus = 5},
            },
        .usageStatus = 9,
    };
}

} // namespace

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("command"); // empty: nothing ran
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("n");
        QTest::addColumn<QString>("global");

        QTest::newRow("default action") << QStringList{} << 0 << "root" << QStringList{} << "1"
                                        << "";
        // --global is taken before the command and --count between leaf's words, which are kept in
        // order as a, b.
        QTest::newRow("options at both levels") << QStringList{"--global", "g", "leaf", "a", "--count", "3", "b"} << 0
                                                << "leaf" << QStringList{"a", "b"} << "3"
                                                << "g";
        QTest::newRow("option with =") << QStringList{"leaf", "--count=4"} << 0 << "leaf" << QStringList{} << "4"
                                       << "";
        // raw sets optionsFirst, so every word after its name, even --help and --count, reaches it
        // unchanged, and n keeps its default.
        QTest::newRow("arguments as they are") << QStringList{"raw", "1", "-5", "--count", "--help"} << 0 << "raw"
                                               << QStringList{"1", "-5", "--count", "--help"} << "1"
                                               << "";
        QTest::newRow("nested") << QStringList{"group", "inner", "x"} << 0 << "inner" << QStringList{"x"} << "1"
                                << "";
        QTest::newRow("unknown option") << QStringList{"leaf", "--bogus"} << 9 << "" << QStringList{} << ""
                                        << "";
        QTest::newRow("missing value") << QStringList{"leaf", "--count"} << 9 << "" << QStringList{} << ""
                                       << "";
        // A first word that names no command is no error: the default action gets it and the rest
        // as arguments.
        QTest::newRow("other words to the default action")
            << QStringList{"nope", "x"} << 0 << "root" << QStringList{"nope", "x"} << "1"
            << "";
        // group has no run of its own, so it needs one of its commands.
        QTest::newRow("group without command") << QStringList{"group"} << 5 << "" << QStringList{} << ""
                                               << "";
        QTest::newRow("group, unknown command") << QStringList{"group", "nope"} << 5 << "" << QStringList{} << ""
                                                << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "" << QStringList{} << ""
                              << "";
        // -h after an argument still shows help instead of running leaf.
        QTest::newRow("help of a command") << QStringList{"leaf", "a", "-h"} << 0 << "" << QStringList{} << ""
                                           << "";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "" << QStringList{} << ""
                                 << "";
        // --version belongs to the program and to groups, not to a plain command like leaf.
        QTest::newRow("version is the program's") << QStringList{"leaf", "--version"} << 9 << "" << QStringList{} << ""
                                                  << "";
        QTest::newRow("version of a group") << QStringList{"group", "--version"} << 0 << "" << QStringList{} << ""
                                            << "";
    }

    void dispatch()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, command);
        seen = {};
        // args holds only the words after the program's name.
        QCOMPARE(cli::run(program(), args), status);
        QCOMPARE(seen.command, command);
        if (!command.isEmpty()) {
            // QTEST reads the expected column by name, so these columns are compared only when a
            // command ran.
            QTEST(seen.arguments, "arguments");
            QTEST(seen.n, "n");
            QTEST(seen.global, "global");
        }
    }

    void helpListsEveryCommand()
    {
        // Only direct commands get a usage line; commands are listed with their synopsis and
        // options, nested ones indented, a description starting after 24 characters or on its own
        // line when the entry is longer, and an option's default shown as "(default 1)".
        QCOMPARE(cli::helpText(program(), QStringLiteral("prog")),
                 QStringLiteral("Usage: prog [--global G] [COMMAND]\n"
                                "  or:  prog leaf [--count N] A...\n"
                                "  or:  prog raw ARGS...\n"
                                "  or:  prog group COMMAND\n"
                                "\n"
                                "A test program.\n"
                                "\n"
                                "Commands:\n"
                                "  leaf [--count N] A...\n"
                                "                        Takes options anywhere.\n"
                                "      --count N         A number (default 1).\n"
                                "  raw ARGS...           Takes its arguments as they are.\n"
                                "  group COMMAND         Commands in a group.\n"
                                "      inner [X]         The inner one.\n"
                                "\n"
                                "Options:\n"
                                "  --global G  An option before the command.\n"
                                "  -h, --help  Show this help and exit.\n"
                                "  --version   Show the version and exit.\n"
                                "\n"
                                "\"prog COMMAND --help\" shows one command alone.\n"));
    }

    void versionIsTheProjects()
    {
        // The version must be two or three dot-separated numbers, such as 1.4 or 1.4.2.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$")).match(cli::version()).hasMatch(),
                 qPrintable(cli::version()));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
