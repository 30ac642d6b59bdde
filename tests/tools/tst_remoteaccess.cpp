// irtool's remote commands against a urc-sim process: what they say when the
// remote cannot be used or refuses a change, and backups that never see a
// restore half-way.

#include "smallmount.h"
#include "urcsimprocess.h"

#include <QDir>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <unistd.h>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// The learned keys of a backup file, comments left out.
QByteArrayList keyLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QByteArray("unreadable")};
    QByteArrayList lines;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("key ") || line.startsWith("record ") || line.startsWith("data "))
            lines << line;
    return lines;
}

} // namespace

// Each test runs against its own urc-sim process started by init() in m_dir, and irtool always
// runs as a child process. m_dir is a member, so one folder serves every test, and cleanup()
// removes memory.img so the next test's simulator does not find the last test's image.
class TestRemoteAccess : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = std::make_unique<UrcSimProcess>(m_dir.path());
        QVERIFY(m_sim->start());
    }

    void cleanup()
    {
        m_sim.reset();
        QFile::remove(m_dir.filePath("memory.img"));
    }

    // Each way of not reaching the remote has its own sentence; the gap of
    // a swap is waited out.
    void unreachableRemoteSaysWhy_data()
    {
        QTest::addColumn<int>("situation");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // Each expected sentence names the socket by this path, so it must be the path the
        // simulator listens on or every row fails.
        const QString socket = m_dir.filePath("hlv718.sock");
        QTest::newRow("unplugged") << int(Unplugged) << 1
                                   << QStringLiteral("irtool remote keys: the remote on %1 is unplugged; plug it in, "
                                                     "then run this command again\n")
                                          .arg(socket);
        QTest::newRow("nothing listens") << int(Ended) << 1
                                         << QStringLiteral("irtool remote keys: no remote answers on %1 (No such "
                                                           "file or directory)\n")
                                                .arg(socket);
        QTest::newRow("socket left behind")
            << int(Killed) << 1
            << QStringLiteral("irtool remote keys: no remote answers on %1 (Connection refused)\n").arg(socket);
        QTest::newRow("not allowed") << int(NotAllowed) << 1
                                     << QStringLiteral("irtool remote keys: this user may not use the remote on %1 "
                                                       "(cannot connect to %1: Permission denied)\n")
                                            .arg(socket);
        // The only row expecting success: after a swap, irtool must wait for the remote and print
        // nothing on stderr.
        QTest::newRow("swap gap") << int(Swapped) << 0 << QString();
    }

    void unreachableRemoteSaysWhy()
    {
        QFETCH(int, situation);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        QStringList wrapper;
        // The data columns hold the situation as int, so it is cast back to the enum here.
        switch (Situation(situation)) {
        case Unplugged:
            QCOMPARE(m_sim->ctl({"unplug"}).exitCode, 0);
            break;
        case Ended:
            m_sim->stop();
            break;
        case Killed:
            m_sim->kill();
            break;
        case NotAllowed:
            // With no permission bits at all on the socket, connecting fails with EACCES for
            // anyone but root.
            QVERIFY(QFile::setPermissions(m_sim->socket(), {}));
            // Root passes file permissions: take that power from irtool.
            if (geteuid() == 0)
                wrapper = QStringList{"setpriv", "--bounding-set", "-dac_override,-dac_read_search", "--"};
            break;
        case Swapped:
            QCOMPARE(m_sim->ctl({"swap"}).exitCode, 0);
            break;
        }
        const Run run = irtool({"remote", "keys"}, wrapper);
        // stderr is compared before the exit code so that a mismatch shows irtool's actual words.
        QCOMPARE(QString::fromUtf8(run.err), said);
        QCOMPARE(run.exitCode, exitCode);
    }

    // No descriptor left for the socket is not "no remote": under every
    // low limit irtool says which it is.
    void noDescriptorLeft()
    {
#ifdef KT_SANITIZED
        // The sanitizers' runtime opens descriptors of its own (its check of
        // an object's type probes memory through a pipe), so starving a
        // process of them tests the runtime, not the program.
        QSKIP("descriptor limits are not tested under the sanitizers");
#endif
        bool toldOnce = false;
        // At limit 3 only stdin, stdout and stderr fit. No limit in 3..16 may be reported as a
        // missing or unplugged remote, and at least one must be reported as running out of
        // descriptors.
        for (int limit = 3; limit <= 16; ++limit) {
            const Run run = irtool({"remote", "keys"}, {"prlimit", "--nofile=" + QString::number(limit), "--"});
            QVERIFY2(!run.err.contains("no remote answers") && !run.err.contains("unplugged"), run.err.constData());
            toldOnce = toldOnce || run.err.contains("no file descriptor is left");
        }
        QVERIFY(toldOnce);
    }

    // The remote's own reason reaches the user, not a guess about the cable.
    void remoteRefusalGivesItsReason_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only memory") << false << QStringLiteral("the remote's memory is read-only");
        QTest::newRow("image on a full disk")
            << true << QStringLiteral("the memory image cannot be saved: .*: No space left on device");
    }

    void remoteRefusalGivesItsReason()
    {
        QFETCH(bool, fullDisk);
        QFETCH(QString, reason);
        const QString backup = m_dir.filePath("four.hlv718");
        const QString mounted = m_dir.filePath("small");
        // The guard is armed in both rows and on a skip, so unmount is also called for a folder
        // that was never mounted.
        auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        // The first simulator must stop before one is started with another folder or --read-only.
        m_sim->stop();
        if (fullDisk) {
            // Room for the image, not for the copy that would replace it.
            QVERIFY(QDir().mkpath(mounted));
            if (const QString why = smallmount::mountTmpfs(mounted, 96); !why.isEmpty())
                QSKIP(qPrintable(why));
            // The new simulator keeps its image in the small mount, so saving a changed image runs
            // out of space.
            m_sim = std::make_unique<UrcSimProcess>(mounted);
            QVERIFY(m_sim->start());
        } else {
            QVERIFY(m_sim->start({"--read-only"}));
        }
        // Restoring four learned keys must fail on the first one, key 00 POWER/TV.
        QVERIFY(writeLearnedBackup(backup, 4));
        const Run run = irtool({"remote", "restore", backup});
        QCOMPARE(run.exitCode, 1);
        // MultilineOption lets ^ match at each line of stdout. In the full-disk row the reason
        // itself holds a .* pattern for the image path.
        const QRegularExpression failed(QStringLiteral("^00 POWER/TV <- .*: FAILED: %1").arg(reason),
                                        QRegularExpression::MultilineOption);
        // Matching the remote's reason is not enough: the output must also not blame USB.
        QVERIFY2(failed.match(QString::fromUtf8(run.out)).hasMatch() && !run.out.contains("USB"), run.out.constData());
        // The simulator is stopped here, before the scope guard unmounts the folder holding its
        // image.
        m_sim.reset();
    }

    // A backup taken while a restore runs holds the keys before it or
    // after it, never a mix; or it is refused.
    void backupDuringRestore()
    {
        const QString none = m_dir.filePath("none.hlv718"), many = m_dir.filePath("many.hlv718");
        const QString taken = m_dir.filePath("taken.hlv718");
        // Thirty-two keys, each written as a key line and a record line, hence 64 lines in the
        // backup taken next.
        QVERIFY(writeLearnedBackup(many, 32));
        QCOMPARE(irtool({"remote", "restore", m_dir.filePath("many.hlv718")}).exitCode, 0);
        QCOMPARE(irtool({"remote", "backup", taken}).exitCode, 0);
        const QByteArrayList manyKeys = keyLines(taken);
        QCOMPARE(manyKeys.size(), 64);
        QVERIFY(writeLearnedBackup(none, 0));

        // A fixed seed makes the delays the same on every run.
        QRandomGenerator random(23);
        QByteArrayList before = manyKeys;
        int whole = 0;
        for (int i = 0; i < 16; ++i) {
            // Even rounds restore none and odd rounds restore many. Round 0 therefore goes from
            // the 32 keys set up above to none.
            const bool toMany = i % 2;
            QProcess restore;
            restore.setProcessEnvironment(environment());
            restore.start(KT_BIN_DIR "/irtool", {"remote", "restore", toMany ? many : none});
            QThread::msleep(random.bounded(700));
            // The old file is removed first, so a refused backup cannot leave the last round's
            // file to be read.
            QFile::remove(taken);
            const Run backup = irtool({"remote", "backup", taken});
            QVERIFY(restore.waitForFinished(60000));
            QCOMPARE(restore.exitCode(), 0);
            const QByteArrayList after = toMany ? manyKeys : QByteArrayList();
            // A backup that overlaps the restore must hold exactly the set from before or the set
            // from after.
            if (backup.exitCode == 0) {
                const QByteArrayList keys = keyLines(taken);
                QVERIFY2(keys == before || keys == after,
                         qPrintable(QStringLiteral("round %1: a backup of %2 lines").arg(i).arg(keys.size())));
                ++whole;
            } else {
                // Refusing is allowed, but only with this reason.
                QVERIFY2(backup.err.contains("is being changed"), backup.err.constData());
            }
            // The next round starts from what this round's restore left.
            before = after;
        }
        // If every backup were refused, the test would show nothing about mixes.
        QVERIFY(whole > 0);
    }

private:
    enum Situation { Unplugged, Ended, Killed, NotAllowed, Swapped };

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Pointing the XDG folders into m_dir keeps irtool's per-user files inside the test
        // folder.
        env.insert("HLV718_SOCKET", m_sim->socket());
        env.insert("XDG_DATA_HOME", m_dir.filePath("data"));
        env.insert("XDG_CACHE_HOME", m_dir.filePath("cache"));
        env.insert("XDG_CONFIG_HOME", m_dir.filePath("config"));
        return env;
    }

    // `irtool args...`, after the `wrapper` command line when one is given.
    Run irtool(const QStringList &args, const QStringList &wrapper = {}) const
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        const QString program = KT_BIN_DIR "/irtool";
        if (wrapper.isEmpty())
            p.start(program, args);
        else
            p.start(wrapper.first(), wrapper.mid(1) + QStringList{program} + args);
        // A timeout, like a crash, gives exit code -1, so no comparison can pass by chance.
        if (!p.waitForFinished(60000))
            return {-1, {}, "timed out"};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }

    // A backup of this remote whose first `count` keys hold NEC codes, each
    // its own.
    bool writeLearnedBackup(const QString &path, int count) const
    {
        // The header comes from a real backup of the remote to path.empty, and key names from the
        // tab-separated rows of `keys`.
        const Run empty = irtool({"remote", "backup", path + ".empty"});
        const Run keys = irtool({"remote", "keys"});
        QFile header(path + ".empty");
        if (empty.exitCode != 0 || keys.exitCode != 0 || !header.open(QIODevice::ReadOnly))
            return false;
        QByteArray text;
        // Every line is kept except key, record and data lines, empty lines and "end", which is
        // appended once at the bottom.
        for (const QByteArray &line : header.readAll().split('\n'))
            if (!line.isEmpty() && line != "end" && !line.startsWith("key ") && !line.startsWith("record ")
                && !line.startsWith("data "))
                text += line + '\n';
        const QByteArrayList rows = keys.out.split('\n');
        for (int i = 0; i < count; ++i) {
            // Missing rows or fields give empty bytes instead of failing, so a short key list
            // writes empty key lines.
            const QByteArrayList fields = rows.value(i).split('\t');
            text += "key " + fields.value(0) + ' ' + fields.value(1) + '\n';
            // Each record ends in its own hex byte 0x10 + i in upper case: i = 0 gives "10", i =
            // 31 gives "2F".
            text += "record C0000001000004" + QByteArray::number(0x10 + i, 16).toUpper() + '\n';
        }
        text += "end\n";
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    }

    // The folder lives as long as the test object, across every test.
    QTemporaryDir m_dir;
    std::unique_ptr<UrcSimProcess> m_sim;
};

QTEST_GUILESS_MAIN(TestRemoteAccess)
#include "tst_remoteaccess.moc"
