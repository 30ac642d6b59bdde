// irtool remote's files, against urc-sim as a separate process: backups and
// exports are on disk whole or not written at all, and a restore or import
// leaves an automatic backup first or changes nothing.

#include "smallmount.h"
#include "urcsimprocess.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Two NEC codes, named for keys 05 (TV/MUTE) and 06 (TV/VOL+).
const QByteArray kMuteFile = "Filetype: IR signals file\nVersion: 1\n#\n"
                             "name: TV/MUTE\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n"
                             "command: 08 00 00 00\n";
const QByteArray kVolumeFile = "Filetype: IR signals file\nVersion: 1\n#\n"
                               "name: TV/VOL+\ntype: parsed\nprotocol: NEC\naddress: 04 00 00 00\n"
                               "command: 09 00 00 00\n";

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray content(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class TestIrtoolFiles : public QObject
{
    Q_OBJECT

    // A folder and a factory remote of each test's own.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<UrcSimProcess> m_sim;

    QString path(const char *name) const { return m_dir->filePath(QLatin1String(name)); }
    // irtool's automatic backups, in keytutor's per-user folder under this test's.
    QString backups() const { return path("data/keytutor/backups"); }

    Run irtool(const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        env.insert(QStringLiteral("HLV718_SOCKET"), m_sim->socket());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KT_BIN_DIR "/irtool"), QStringList{QStringLiteral("remote")} + args);
        if (!p.waitForFinished(60000))
            return {-1, {}, "timed out"};
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
                p.readAllStandardError()};
    }
    QByteArray keys() const { return irtool({QStringLiteral("keys")}).out; }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_sim = std::make_unique<UrcSimProcess>(m_dir->path());
        QVERIFY(m_sim->start());
        QVERIFY(put(path("mute.ir"), kMuteFile));
        QVERIFY(put(path("volume.ir"), kVolumeFile));
        // The factory remote's backup, then key 05 learned.
        QCOMPARE(irtool({"backup", path("factory.hlv718")}).exitCode, 0);
        const Run learned = irtool({"import", path("mute.ir"), "--all"});
        QVERIFY2(learned.exitCode == 0, learned.err.constData());
        QDir(backups()).removeRecursively();
    }
    void cleanup()
    {
        m_sim.reset();
        m_dir.reset();
    }

    // On a full disk nothing is written: irtool says why and fails, and
    // the older file at that place stays whole.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("backup") << "backup"
                                << "mine.hlv718";
        QTest::newRow("export") << "export"
                                << "mine.ir";
    }
    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, command);
        QFETCH(QString, name);
        const QString mounted = path("small");
        QVERIFY(QDir().mkpath(mounted));
        const QString why = smallmount::mountTmpfs(mounted, 16);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
        const QString file = mounted + u'/' + name;
        QVERIFY(put(file, "the good old file\n"));
        QVERIFY(smallmount::fillUp(mounted));

        const Run r = irtool({command, file});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("irtool remote " + command.toUtf8() + ": " + QFile::encodeName(file) + ": "),
                 r.err.constData());
        QVERIFY2(r.err.endsWith(": No space left on device\n"), r.err.constData());
        QCOMPARE(content(file), QByteArray("the good old file\n"));
    }

    // A restore or an import keeps the remote's keys as they were in an
    // automatic backup before it changes them.
    void changesBackUpFirst_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("restore") << QStringList{"restore", "factory.hlv718"};
        QTest::newRow("import") << QStringList{"import", "volume.ir", "--all"};
    }
    void changesBackUpFirst()
    {
        QFETCH(QStringList, args);
        args[1] = path(qPrintable(args[1]));
        const QByteArray before = keys();
        QVERIFY(irtool({"backup", path("before.hlv718")}).exitCode == 0);
        const Run r = irtool(args);
        QVERIFY2(r.exitCode == 0, r.err.constData());
        QVERIFY(keys() != before);

        const QStringList written = QDir(backups()).entryList(QDir::Files);
        QCOMPARE(written.size(), 1);
        QCOMPARE(QFileInfo(backups()).permissions() & QFile::Permissions(0x0077), QFile::Permissions());
        QCOMPARE(content(QDir(backups()).filePath(written.first())), content(path("before.hlv718")));
    }

    // With no automatic backup to be had (the backups folder is a link),
    // a restore or an import changes nothing and says why, unless told
    // --no-backup; the link's folder is left as it was either way.
    void noBackupRefusedUnlessTold_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("told");
        const QStringList restore{"restore", "factory.hlv718"};
        const QStringList import{"import", "volume.ir", "--all"};
        QTest::newRow("restore") << restore << false;
        QTest::newRow("restore --no-backup") << restore << true;
        QTest::newRow("import") << import << false;
        QTest::newRow("import --no-backup") << import << true;
    }
    void noBackupRefusedUnlessTold()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, told);
        args[1] = path(qPrintable(args[1]));
        if (told)
            args << QStringLiteral("--no-backup");
        const QString elsewhere = path("elsewhere");
        QVERIFY(QDir().mkpath(elsewhere) && QDir().mkpath(path("data/irtool")));
        QVERIFY(put(elsewhere + u"/2000-01-01_00-00-00.hlv718"_qs, content(path("factory.hlv718"))));
        QVERIFY(QFile::setPermissions(elsewhere, QFile::Permissions(0x7755)));
        QVERIFY(QFile::link(elsewhere, backups()));
        const QByteArray before = keys();

        const Run r = irtool(args);
        const QByteArray reason = "no automatic backup could be kept before the change: " + QFile::encodeName(backups())
            + ": a symbolic link, not a folder of our own";
        const QByteArray program = "irtool remote " + args.first().toUtf8() + ": ";
        if (told) {
            QCOMPARE(r.exitCode, 0);
            QCOMPARE(r.err, program + reason + "; going on without one (--no-backup)\n");
            QVERIFY(keys() != before);
        } else {
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(r.err, program + reason + "; nothing was changed (--no-backup changes the remote without one)\n");
            QCOMPARE(r.out, QByteArray());
            QCOMPARE(keys(), before);
        }
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files), QStringList{u"2000-01-01_00-00-00.hlv718"_qs});
        QCOMPARE(QFileInfo(elsewhere).permissions(), QFile::Permissions(0x7755));
    }
};

QTEST_GUILESS_MAIN(TestIrtoolFiles)
#include "tst_irtoolfiles.moc"
