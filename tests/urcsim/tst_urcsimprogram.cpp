/*
 * Runs the simulator program as a separate process and checks what it prints, the exit codes it
 * returns and what it leaves on disk. Each test gets a fresh UrcSimProcess rooted in one shared
 * temporary folder, and cleanup deletes the memory image afterwards so no test loads memory
 * another saved. Control commands go through ctl or ctlOn, which run the program's ctl subcommand
 * against a socket. Other tests start the program directly with QProcess, or talk to the socket
 * through QLocalSocket and the wire client. Several tests build awkward file-system states, such
 * as full or read-only mounts, links, corrupt images and descriptor limits, and check the
 * refusal's wording and that the files stay as they were.
 */
#include "commandline.h"
#include "controlcommands.h"
#include "factorylayout.h"
#include "smallmount.h"
#include "urcsimprocess.h"
#include "virtualremote.h"
#include "wireclient.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QScopeGuard>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// QtTest runs each private slot as a test, with init before it and cleanup after it. Each _data
// slot supplies the rows for the slot of the same name, and init and cleanup run once per row.
class TestUrcSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // The temporary folder is made once with the test object, so every test and row shares it;
        // if it could not be made, every test fails here.
        QVERIFY(m_dir.isValid());
        // The process object is built but not started; tests call start themselves, some with
        // extra arguments and some expecting it to fail.
        m_sim = std::make_unique<UrcSimProcess>(m_dir.path());
    }

    void cleanup()
    {
        // Released before the image is removed, so the next init builds its process object afresh.
        m_sim.reset();
        // Removing the image means the next test does not load memory that this one saved; lock
        // files, links and other names are removed by the tests that make them.
        QFile::remove(m_dir.filePath("memory.img"));
    }

    void dumpShowsFactoryMap()
    {
        QVERIFY(m_sim->start());
        const auto r = m_sim->ctl({"dump"});
        QCOMPARE(r.exitCode, 0);
        // A fresh VirtualRemote's dump is the reference, so the running remote, started with no
        // image in the folder, must show exactly that map.
        QCOMPARE(QString::fromUtf8(r.out), VirtualRemote().dumpText());
        // Counts "key " only where it follows a newline, so a key on the very first line of output
        // would not be counted.
        QCOMPARE(r.out.count("\nkey "), 70);
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errStart"); // stderr's start; a failure is one line

        // Two bytes read print as four hex digits and three print as six, as the next row shows;
        // the count may be decimal or 0x-prefixed.
        QTest::newRow("read") << QStringList{"read", "B023", "2"} << 0 << QByteArray("1004\n") << QByteArray();
        QTest::newRow("read hex count") << QStringList{"read", "1020", "0x3"} << 0 << QByteArray("460001\n")
                                        << QByteArray();
        // Reading 2 bytes at FFFF runs past the end, and the error blames the count rather than
        // the address.
        QTest::newRow("read past end") << QStringList{"read", "FFFF", "2"} << 1 << QByteArray()
                                       << QByteArray("urc-sim ctl: count '2'");
        QTest::newRow("read bad address")
            << QStringList{"read", "X1", "2"} << 1 << QByteArray() << QByteArray("urc-sim ctl: address 'X1'");
        // Because every row gets its own freshly started remote, "swap back" below is not preceded
        // by a "swap" and still succeeds.
        QTest::newRow("plug") << QStringList{"plug"} << 0 << QByteArray("plugged in\n") << QByteArray();
        QTest::newRow("unplug") << QStringList{"unplug"} << 0 << QByteArray("unplugged\n") << QByteArray();
        QTest::newRow("swap") << QStringList{"swap"} << 0 << QByteArray("the other HLV-718 is plugged in\n")
                              << QByteArray();
        QTest::newRow("swap back") << QStringList{"swap", "back"} << 0
                                   << QByteArray("the desk HLV-718 is plugged in again\n") << QByteArray();
        QTest::newRow("reset") << QStringList{"reset"} << 0 << QByteArray("memory reset to the factory state\n")
                               << QByteArray();
        QTest::newRow("unplug twice over") << QStringList{"unplug", "now"} << 1 << QByteArray()
                                           << QByteArray("urc-sim ctl: unplug takes no arguments");
        QTest::newRow("emit bad key code") << QStringList{"emit", "ZZ"} << 1 << QByteArray()
                                           << QByteArray("urc-sim ctl: key code 'ZZ' is not two hex digits");
        QTest::newRow("emit bad hold") << QStringList{"emit", "05", "--hold", "-1"} << 1 << QByteArray()
                                       << QByteArray("urc-sim ctl: expected --hold MS");
        QTest::newRow("swap sideways") << QStringList{"swap", "left"} << 1 << QByteArray()
                                       << QByteArray("urc-sim ctl: usage: swap | swap back");
        // A fresh remote is never waiting, yet the two rows after this one get parse errors, which
        // shows that a malformed signal is reported before the waiting check.
        QTest::newRow("send unasked") << QStringList{"send", "raw:38000:9000,4500,560"} << 1 << QByteArray()
                                      << QByteArray("urc-sim ctl: the remote is not waiting for a signal");
        QTest::newRow("send bad duration") << QStringList{"send", "raw:38000:9000,-5"} << 1 << QByteArray()
                                           << QByteArray("urc-sim ctl: duration '-5'");
        QTest::newRow("send unknown scheme") << QStringList{"send", "morse:1"} << 1 << QByteArray()
                                             << QByteArray("urc-sim ctl: unknown signal 'morse:1'");
        QTest::newRow("unknown command") << QStringList{"fly"} << 1 << QByteArray()
                                         << QByteArray("urc-sim ctl: unknown command 'fly'");
        // An empty command exits with 64. It is the only row whose stderr has more than one line.
        QTest::newRow("no command") << QStringList{} << 64 << QByteArray() << QByteArray("urc-sim ctl: no command");
    }

    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errStart);
        // ctl's result carries the exit code, stdout and stderr of one ctl run against this
        // remote's socket.
        QVERIFY(m_sim->start());
        const auto r = m_sim->ctl(args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        // Only the start is compared, so a message may go on with further detail.
        QVERIFY2(r.err.startsWith(errStart), r.err.constData());
        if (exitCode == 64) // a bad command line: the usage and the commands follow
            QVERIFY2(listsEveryCommand(r.err), r.err.constData());
        else
            QCOMPARE(r.err.count('\n'), r.err.isEmpty() ? 0 : 1);
    }

    // The command line alone, with no remote running.
    void commandLine_data()
    {
        // No remote is started for these rows; the process object from init stays idle.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("outStart");
        QTest::addColumn<QByteArray>("errStart");
        QTest::addColumn<bool>("listsCommands"); // on stdout with 0, on stderr otherwise

        // Built from cli::version, so the rows stay right whatever version the program reports.
        const QByteArray version = "urc-sim " + cli::version().toLatin1() + '\n';
        QTest::newRow("help") << QStringList{"--help"} << 0 << QByteArray("Usage: urc-sim [--headless]") << QByteArray()
                              << true;
        QTest::newRow("-h") << QStringList{"-h"} << 0 << QByteArray("Usage: urc-sim [--headless]") << QByteArray()
                            << true;
        QTest::newRow("version") << QStringList{"--version"} << 0 << version << QByteArray() << false;
        QTest::newRow("ctl version") << QStringList{"ctl", "--version"} << 0
                                     << "urc-sim ctl " + cli::version().toLatin1() + '\n'
                                     << QByteArray() << false;
        QTest::newRow("ctl help") << QStringList{"ctl", "--help"} << 0
                                  << QByteArray("Usage: urc-sim ctl [--socket PATH]") << QByteArray() << true;
        // Help for one command prints just its usage line, so no command list is expected.
        QTest::newRow("ctl command help")
            << QStringList{"ctl", "emit", "--help"} << 0 << QByteArray("Usage: urc-sim ctl emit KEYCODE [--hold MS]\n")
            << QByteArray() << false;
        // ctl with nothing after it exits 64 and writes two fixed lines, then the command list, on
        // stderr.
        QTest::newRow("ctl alone") << QStringList{"ctl"} << 64 << QByteArray()
                                   << QByteArray("urc-sim ctl: no command given\n"
                                                 "usage: urc-sim ctl [--socket PATH] COMMAND...\n")
                                   << true;
        // With no --socket, ctl uses HLV718_SOCKET, which commandLine points into a folder that
        // does not exist, so it exits 2.
        QTest::newRow("ctl, default socket")
            << QStringList{"ctl", "dump"} << 2 << QByteArray()
            << QByteArray("urc-sim ctl: no remote answers on /nonexistent/hlv718.sock\n") << false;
        QTest::newRow("ctl, socket given")
            << QStringList{"ctl", "--socket=/nonexistent/x.sock", "plug"} << 2 << QByteArray()
            << QByteArray("urc-sim ctl: no remote answers on /nonexistent/x.sock\n") << false;
        // "--sock" is not taken as short for --socket, and the option's name is quoted without its
        // dashes.
        QTest::newRow("ctl, unknown option") << QStringList{"ctl", "--sock", "x", "dump"} << 64 << QByteArray()
                                             << QByteArray("urc-sim ctl: Unknown option 'sock'.") << true;
        // Errors of the top-level program exit with 1, not 64, and list no commands, unlike errors
        // of ctl.
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 1 << QByteArray()
                                        << QByteArray("urc-sim: Unknown option 'bogus'.\n") << false;
        QTest::newRow("unknown command") << QStringList{"fly"} << 1 << QByteArray()
                                         << QByteArray("urc-sim: unknown command 'fly'\n") << false;
    }

    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, outStart);
        QFETCH(QByteArray, errStart);
        QFETCH(bool, listsCommands);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the default socket where nothing can listen, so no remote that happens to be
        // running elsewhere is reached.
        env.insert("HLV718_SOCKET", "/nonexistent/hlv718.sock");
        p.setProcessEnvironment(env);
        p.start(UrcSimProcess::program(), args);
        // Twenty seconds bound a hung child; the test fails here rather than reading partial
        // output.
        QVERIFY(p.waitForFinished(20000));
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        QCOMPARE(p.exitCode(), exitCode);
        // Every array starts with an empty one, so an empty expected start instead demands an
        // empty stream.
        QVERIFY2(out.startsWith(outStart) && (!outStart.isEmpty() || out.isEmpty()), out.constData());
        QVERIFY2(err.startsWith(errStart) && (!errStart.isEmpty() || err.isEmpty()), err.constData());
        if (listsCommands)
            QVERIFY2(listsEveryCommand(exitCode == 0 ? out : err), (out + err).constData());
    }

    void noRemoteAnswers()
    {
        // ctlOn needs no running remote; this path in the temporary folder simply does not exist.
        const auto r = UrcSimProcess::ctlOn(m_dir.filePath("absent.sock"), {"dump"});
        // Exit code 2 tells an unreachable remote apart from a refused command (1) and a bad
        // command line (64).
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.startsWith("urc-sim ctl: no remote answers on "));
    }

    void terminationSavesAndTidiesUp()
    {
        QVERIFY(m_sim->start());
        QVERIFY(QFile::exists(m_sim->socket()));
        // stop returns the remote's exit code, which is 0 for a clean termination.
        QCOMPARE(m_sim->stop(), 0);
        QVERIFY(!QFile::exists(m_sim->socket()));
        // The image is written at full size on the way out even though no command changed memory.
        QCOMPARE(QFile(m_sim->memory()).size(), qint64(factorylayout::kMemorySize));
    }

    void secondRemoteOnSameSocketRefused()
    {
        QVERIFY(m_sim->start());
        // Built on the same folder as the first, so it aims at the same socket.
        UrcSimProcess second(m_dir.path());
        QVERIFY(!second.start());
        QCOMPARE(second.process().exitCode(), 1);
        QVERIFY(second.process().readAllStandardError().contains("already listens"));
        // The refused start leaves the first remote serving.
        QCOMPARE(m_sim->ctl({"dump"}).exitCode, 0);
    }

    // One remote per memory image, or two would overwrite each other's keys.
    void secondRemoteOnSameImageRefused()
    {
        QVERIFY(m_sim->start());
        // A different folder gives the second remote its own socket, so only the image is shared.
        QTemporaryDir elsewhere;
        UrcSimProcess second(elsewhere.path());
        QVERIFY(!second.start({"--memory", m_sim->memory()}));
        QCOMPARE(second.process().exitCode(), 1);
        const QByteArray err = second.process().readAllStandardError();
        // The refusal names the image, the first remote's socket and its process id.
        QVERIFY2(err.contains(QFile::encodeName(m_sim->memory())) && err.contains(QFile::encodeName(m_sim->socket()))
                     && err.contains("process " + QByteArray::number(m_sim->process().processId())),
                 err.constData());
        // A refused remote leaves no socket file behind.
        QVERIFY(!QFile::exists(second.socket()));
        m_sim->stop();
        QVERIFY(second.start({"--memory", m_sim->memory()})); // free once the first has ended
    }

    // A folder where the image cannot be kept: a full one refuses what does
    // not fit with the reason; a read-only one is refused at start-up,
    // unless the remote is to keep nothing.
    void unsavableFolders()
    {
        QTemporaryDir dir;
        const QString mounted = dir.filePath("small");
        QVERIFY(QDir().mkpath(mounted));
        // An empty string means the mount worked; any other text is the reason to skip.
        const QString why = smallmount::mountTmpfs(mounted, 96); // one image and a little
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        // The guard unmounts on every way out of the test, failures and skips included.
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        UrcSimProcess sim(mounted);
        QVERIFY(sim.start());
        // The expected contents of the file at the end, which no save may change.
        const QByteArray image = VirtualRemote().memory();
        // reset makes the remote save, and the mount holds one image and a little, so the save
        // fails for lack of space.
        auto r = sim.ctl({"reset"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("urc-sim ctl: the memory image cannot be saved: ") && r.err.contains("memory.img")
                     && r.err.endsWith("No space left on device\n"),
                 r.err.constData());
        QCOMPARE(sim.stop(), 0);

        // The same folder, now one where nothing can be kept.
        QVERIFY(smallmount::remountReadOnly(mounted).isEmpty());
        QVERIFY(!sim.start());
        // The failed start's stderr is put into r by hand so the checks below read r.err as
        // before.
        r = {1, {}, sim.process().readAllStandardError()};
        QVERIFY2(r.err.startsWith("urc-sim: the memory image cannot be kept: ")
                     && r.err.contains("Read-only file system") && r.err.contains("--read-only"),
                 r.err.constData());

        // The socket goes outside the read-only mount, which could not hold one.
        QVERIFY(sim.start({"--socket", dir.filePath("ro.sock"), "--read-only"}));
        r = UrcSimProcess::ctlOn(dir.filePath("ro.sock"), {"reset"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith("urc-sim ctl: the remote's memory is read-only"), r.err.constData());
        QCOMPARE(sim.stop(), 0);
        QFile file(sim.memory());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Neither the failed save nor the read-only run changed the file.
        QVERIFY(file.readAll() == image);
    }

    // The lock belongs to the image file, whatever name leads to it: a
    // second remote through a symbolic link to the image is refused. Saves write through the link, which stays a link.
    void aliasesShareTheLock_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // The rows swap which name the first remote opens and which one the second tries.
        QTest::newRow("image, then a link to it") << "memory.img"
                                                  << "link.img";
        QTest::newRow("link, then the image") << "link.img"
                                              << "memory.img";
    }

    void aliasesShareTheLock()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        // The relative target resolves against the link's own folder, so it points at memory.img
        // beside it even before that file exists.
        QVERIFY(QFile::link("memory.img", m_dir.filePath("link.img")));
        const auto unlink = qScopeGuard([&] { QFile::remove(m_dir.filePath("link.img")); });
        QVERIFY(m_sim->start({"--memory", m_dir.filePath(first)}));
        QTemporaryDir elsewhere;
        UrcSimProcess other(elsewhere.path());
        // The other remote has its own folder and socket, so only the lock on the image can refuse
        // it.
        QVERIFY(!other.start({"--memory", m_dir.filePath(second)}));
        const QByteArray err = other.process().readAllStandardError();
        QVERIFY2(err.contains("is in use by another running remote (process "
                              + QByteArray::number(m_sim->process().processId())),
                 err.constData());

        // A reset forces a save through whichever name the first remote opened.
        QCOMPARE(m_sim->ctl({"reset"}).exitCode, 0);
        QVERIFY(QFileInfo(m_dir.filePath("link.img")).isSymLink());
        QCOMPARE(QFile(m_dir.filePath("memory.img")).size(), qint64(factorylayout::kMemorySize));
    }

    // An image file that saving would replace against its owner's wish is
    // refused at start, as a read-only folder is, and served as it is with
    // --read-only: one nobody may write to, and one with a second name (a
    // hard link), which a save would leave with the old memory.
    void unkeepableImageFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("reason");
        // The second column is text the start-up refusal must contain.
        QTest::newRow("read-only") << "read-only" << QByteArray("Permission denied");
        QTest::newRow("hard link") << "hard link" << QByteArray("2 names");
    }

    void unkeepableImageFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, reason);
        // One start and stop leaves an image in the folder to work on.
        QVERIFY(m_sim->start());
        QCOMPARE(m_sim->stop(), 0);
        const QString image = m_sim->memory();
        const QString other = m_dir.filePath("other.img");
        // Readable by all and writable by nobody, the owner included.
        if (kind == "read-only")
            QVERIFY(
                QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        else
            QCOMPARE(::link(QFile::encodeName(image).constData(), QFile::encodeName(other).constData()), 0);
        const auto tidy = qScopeGuard([&] {
            // Owner write permission comes back so cleanup can delete the image, and the second
            // name goes.
            QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(other);
        });
        // Inode, mode and link count are noted to prove at the end that the file was never
        // replaced or altered.
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(image).constData(), &before), 0);

        QVERIFY(!m_sim->start());
        const QByteArray err = m_sim->process().readAllStandardError();
        // One line that gives the reason and points to --read-only.
        QVERIFY2(err.startsWith("urc-sim: the memory image cannot be kept: ") && err.contains(reason)
                     && err.contains("--read-only") && err.count('\n') == 1,
                 err.constData());
        QVERIFY(m_sim->start({"--read-only"}));
        // reset needs a save, so the read-only remote refuses it with exit code 1.
        QCOMPARE(m_sim->ctl({"reset"}).exitCode, 1);
        QCOMPARE(m_sim->stop(), 0);

        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(image).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino); // the same file, never replaced
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_nlink, before.st_nlink);
    }

    // A lock file that is a link is never followed: what it points to is
    // neither written nor made, and the remote does not start.
    void lockFileLinksRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link to a file") << "symlink";
        QTest::newRow("symbolic link to nothing") << "dangling";
        QTest::newRow("hard link to a file") << "hard link";
    }

    void lockFileLinksRefused()
    {
        QFETCH(QString, kind);
        // The lock file's name is the image's with ".lock" appended.
        const QString lock = m_sim->memory() + ".lock";
        const QString victim = m_dir.filePath("victim");
        // Cleared first because cleanup removes only the image, not these names.
        QFile::remove(lock);
        QFile::remove(victim);
        const auto tidy = qScopeGuard([&] {
            QFile::remove(lock);
            QFile::remove(victim);
        });
        // The dangling row makes no victim, so the link points at nothing.
        if (kind != "dangling") {
            QFile file(victim);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("precious\n");
        }
        if (kind == "hard link")
            QCOMPARE(::link(QFile::encodeName(victim).constData(), QFile::encodeName(lock).constData()), 0);
        else
            QVERIFY(QFile::link(victim, lock));

        // The lock is refused before anything is written, so the remote does not start.
        QVERIFY(!m_sim->start());
        const QByteArray err = m_sim->process().readAllStandardError();
        QVERIFY2(err.startsWith("urc-sim: the memory image cannot be kept: cannot lock the memory image ")
                     && err.contains(QFile::encodeName(lock) + ": it is a link or not a plain file")
                     && err.count('\n') == 1,
                 err.constData());
        QFile file(victim);
        // Following the dangling link would have created the victim.
        if (kind == "dangling") {
            QVERIFY(!file.exists());
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("precious\n"));
        }
        // The image is never made when the lock is refused.
        QVERIFY(!QFile::exists(m_sim->memory()));
    }

    // Short of descriptors the remote goes on listening: it drops the
    // clients idle longest to make room, never the device link's own, so a
    // control command and a call of the device link still get through. The
    // limit is met either before the clients come, or when none is left for
    // the next one.
    void manyClientsFewDescriptors_data()
    {
        QTest::addColumn<bool>("noneLeft");
        QTest::newRow("limit of 64") << false;
        QTest::newRow("none left") << true;
    }

    void manyClientsFewDescriptors()
    {
#ifdef KT_SANITIZED
        // The sanitizers' runtime opens descriptors of its own (its check of
        // an object's type probes memory through a pipe), so starving a
        // process of them tests the runtime, not the program.
        QSKIP("descriptor limits are not tested under the sanitizers");
#endif
        QFETCH(bool, noneLeft);
        QVERIFY(m_sim->start());
        const pid_t pid = pid_t(m_sim->process().processId());
        // prlimit sets another process's limit from outside; soft and hard limits are both set to
        // most.
        auto limitDescriptors = [pid](rlim_t most) {
            const rlimit limit{most, most};
            return ::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr) == 0;
        };
        QLocalSocket link;
        // Sends LINK and gathers the reply until it has at least 6 bytes or 5 seconds pass without
        // data; "OK 1\n1" is exactly those 6 bytes.
        auto linkState = [&link] {
            link.write("LINK\n");
            QByteArray reply;
            while (reply.size() < 6 && link.waitForReadyRead(5000))
                reply += link.readAll();
            return reply;
        };
        link.connectToServer(m_sim->socket());
        QVERIFY(link.waitForConnected(5000));
        // This one connection is kept throughout and checked after each step.
        QCOMPARE(linkState(), QByteArray("OK 1\n1"));

        // First row: the limit of 64 is in force before 70 clients connect, so some of them must
        // be dropped.
        if (!noneLeft)
            QVERIFY(limitDescriptors(64));
        std::vector<std::unique_ptr<QLocalSocket>> idle;
        // Seventy connections exceed a 64-descriptor limit whatever else the remote holds open.
        for (int i = 0; i < 70; ++i) {
            idle.push_back(std::make_unique<QLocalSocket>());
            idle.back()->connectToServer(m_sim->socket());
            QVERIFY(idle.back()->waitForConnected(5000));
        }
        QCOMPARE(linkState(), QByteArray("OK 1\n1")); // served after it accepted them all
        if (noneLeft)
            QVERIFY(limitDescriptors(
                QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::System | QDir::NoDotAndDotDot).size()));

        // ctl opens a new connection, which the remote can only accept by dropping an idle client.
        const auto r = m_sim->ctl({"read", "B023", "2"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, QByteArray("1004\n"));
        QCOMPARE(linkState(), QByteArray("OK 1\n1")); // the same connection
        // The wire client is one more new connection and must be served as well.
        wire::WireClient device(m_sim->socket().toStdString());
        const auto info = device.call("INFO 1024", wire::WireClient::Clock::now() + std::chrono::seconds(5));
        QCOMPARE(int(info.status), int(wire::WireClient::Status::Ok));
        QVERIFY(QFileInfo(m_sim->socket()).exists());
    }

    // A socket's path holds at most 107 bytes: one longer is refused with a
    // sentence that says so.
    void socketPathLength_data()
    {
        QTest::addColumn<int>("length");
        QTest::newRow("107 bytes") << 107;
        QTest::newRow("108 bytes") << 108;
        QTest::newRow("300 bytes") << 300;
    }

    void socketPathLength()
    {
        QFETCH(int, length);
        const QString folder = m_dir.path() + '/';
        // Pads the folder's path with x so that the whole path has the row's length.
        const QString socket = folder + QString(length - folder.size(), 'x');
        QProcess p;
        p.start(UrcSimProcess::program(), {"--headless", "--socket", socket, "--memory", m_sim->memory()});
        if (length <= 107) {
            // A path that fits: the first line on stdout names the socket, and termination ends
            // the remote with exit code 0.
            QVERIFY(p.waitForReadyRead(10000));
            QCOMPARE(p.readLine(), "urc-sim listening on " + QFile::encodeName(socket) + '\n');
            p.terminate();
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 0);
            return;
        }
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitCode(), 1);
        // The message gives the path's length, so 300 reads "has 300".
        QCOMPARE(QString::fromLocal8Bit(p.readAllStandardError()),
                 QStringLiteral("urc-sim: cannot listen on %1: a socket's path holds at most 107 bytes, and this one "
                                "has %2; choose a shorter one\n")
                     .arg(socket)
                     .arg(length));
    }

    void corruptImageRefused()
    {
        // A 1000-byte file of x takes the image's place before the remote starts.
        QFile file(m_sim->memory());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
        file.close();

        QVERIFY(!m_sim->start());
        QCOMPARE(m_sim->process().exitCode(), 1);
        const QByteArray err = m_sim->process().readAllStandardError();
        QVERIFY2(err.startsWith("urc-sim: ") && err.contains("memory.img") && err.count('\n') == 1, err.constData());
        // The refused image is left exactly as it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(1000, 'x'));
        // No socket is left, since the remote never listened.
        QVERIFY(!QFile::exists(m_sim->socket()));
    }

private:
    // Every control command with its usage at the start of a line, alone
    // or before its summary.
    static bool listsEveryCommand(const QByteArray &text)
    {
        // Fails on the first command whose usage line is absent.
        for (const ControlCommand &c : controlCommands()) {
            // A newline, indentation, the usage as literal text, then two or more spaces before a
            // summary or the line's end; a usage followed by a single space does not match.
            const QRegularExpression line(QStringLiteral("\n +%1( {2,}|\n)").arg(QRegularExpression::escape(c.usage)));
            if (!line.match(QString::fromUtf8(text)).hasMatch())
                return false;
        }
        return true;
    }

    // One folder for the whole test object, so anything left by one test is seen by the next
    // unless cleanup or that test's guard removes it.
    QTemporaryDir m_dir;
    // Replaced in every init and released in every cleanup.
    std::unique_ptr<UrcSimProcess> m_sim;
};

// Runs the tests without a GUI application object; the included moc file supplies the slots'
// metadata.
QTEST_GUILESS_MAIN(TestUrcSimProgram)
#include "tst_urcsimprogram.moc"
