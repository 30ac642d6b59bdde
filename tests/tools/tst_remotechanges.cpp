// `irtool remote` against urc-sim in its own process: a restore killed at
// any moment leaves the old keys or the new ones, once the remote is opened
// again; a key whose code cannot be read is named and left out.

#include "backupfile.h"
#include "codestorage.h"
#include "converter.h"
#include "devicemap.h"
#include "factorylayout.h"
#include "protocol.h"
#include "urcsimprocess.h"
#include "virtualremote.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A long signal no protocol describes: stored in the custom area.
ircodec::Durations rawSignal(int seed)
{
    ircodec::Durations d{3400 + 100 * seed, 1700};
    for (int i = 0; i < 40; ++i) {
        d.push_back(430);
        d.push_back((i * 7 + seed) % 3 ? 430 : 1290);
    }
    d.push_back(430);
    return d;
}

// The first `count` keys of the factory remote learned (every fourth a raw
// code, the others NEC codes of `address`), as a backup file.
bool keysLearned(VirtualRemote &remote, int count, quint32 address)
{
    auto tables = devicemap::readTables(remote);
    if (!tables)
        return false;
    CodeStorage storage(remote, *tables);
    for (int i = 0; i < count; ++i) {
        const auto d = i % 4 ? ircodec::renderProtocol({ircodec::ProtocolId::Nec, address, quint32(i)}).durations
                             : rawSignal(int(address) * 100 + i);
        const auto code = splitConvertedText(QByteArray::fromStdString(ircodec::convertDurations(d)));
        if (!code || !storage.learnAt(i, *code).succeeded())
            return false;
    }
    return true;
}

bool saveBackup(VirtualRemote &remote, const QString &path)
{
    const auto tables = devicemap::readTables(remote);
    QString error;
    const auto backup = tables ? backupfile::fromRemote(remote, *tables, &error) : std::nullopt;
    return backup && backupfile::save(*backup, path, &error);
}

// The learned keys of a backup file, for comparing: key, record and data.
QStringList keysIn(const QString &path)
{
    QString error;
    const auto backup = backupfile::load(path, &error);
    if (!backup)
        return {QStringLiteral("unreadable: ") + error};
    QStringList keys;
    for (const LearnedKey &k : backup->keys)
        keys << QString::fromLatin1(k.keyCode + ' ' + k.record + ' ' + k.data);
    return keys;
}

class Bench
{
public:
    QTemporaryDir dir;
    UrcSimProcess remote{dir.path()};

    QString file(const QString &name) const { return dir.filePath(name); }

    QProcess *start(const QStringList &args)
    {
        auto *p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HLV718_SOCKET"), remote.socket());
        env.insert(QStringLiteral("XDG_DATA_HOME"), file(QStringLiteral("data")));
        env.remove(QStringLiteral("QT_LOGGING_RULES"));
        p->setProcessEnvironment(env);
        p->start(QStringLiteral(KT_BIN_DIR "/irtool"), QStringList{QStringLiteral("remote")} + args);
        return p;
    }
    Run irtool(const QStringList &args)
    {
        std::unique_ptr<QProcess> p(start(args));
        if (!p->waitForFinished(60000))
            return {-1, {}, "timed out"};
        return {p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1, p->readAllStandardOutput(),
                p->readAllStandardError()};
    }
    // The remote's image file as it is now: it is replaced on every write.
    std::pair<quint64, qint64> imageStamp() const
    {
        struct stat st = {};
        if (::stat(QFile::encodeName(remote.memory()).constData(), &st) != 0)
            return {};
        return {quint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
    }
    // The journals in the folder irtool keeps them in.
    QStringList journals() const
    {
        return QDir(file(QStringLiteral("data/keytutor"))).entryList({QStringLiteral("*.journal")}, QDir::Files);
    }
};

} // namespace

class TestRemoteChanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (!QFile::exists(QStringLiteral(KT_BIN_DIR "/irtool")) || !QFile::exists(UrcSimProcess::program()))
            QSKIP("irtool and urc-sim are not built");
    }

    // Restores of 64 keys killed (SIGKILL) after 3 to 70 ms: the next
    // irtool that opens the remote completes or rolls back what the killed
    // one began, so the remote holds exactly one of the two sets, never a
    // mix (most kills once the writes had begun left a mix before).
    void killedRestoreLeavesOldOrNew()
    {
        Bench bench;
        const QString sets[2] = {bench.file(QStringLiteral("a.hlv718")), bench.file(QStringLiteral("b.hlv718"))};
        for (int s = 0; s < 2; ++s) {
            VirtualRemote made;
            QVERIFY(keysLearned(made, 64, quint32(4 + s)));
            QVERIFY(saveBackup(made, sets[s]));
        }
        QVERIFY(bench.remote.start());
        // What the remote holds after each restore has run to its end.
        QStringList held[2];
        for (int s : {1, 0}) {
            const Run run = bench.irtool({QStringLiteral("restore"), sets[s]});
            QVERIFY2(run.exitCode == 0, run.out + run.err);
            QCOMPARE(bench.irtool({QStringLiteral("backup"), bench.file(QStringLiteral("held.hlv718"))}).exitCode, 0);
            held[s] = keysIn(bench.file(QStringLiteral("held.hlv718")));
            QCOMPARE(held[s].size(), 64);
        }
        QVERIFY(held[0] != held[1]);

        int now = 0, settled = 0, finished = 0;
        for (int round = 0; round < 24; ++round) {
            // Two rounds in three count the delay from the first write the
            // remote keeps (its image changes); the others from the start.
            const bool fromFirstWrite = round % 3 != 0;
            const int delayMs = 3 + int(QRandomGenerator::global()->bounded(68));
            const auto image = bench.imageStamp();
            std::unique_ptr<QProcess> restore(bench.start({QStringLiteral("restore"), sets[1 - now]}));
            QVERIFY(restore->waitForStarted());
            QElapsedTimer waited;
            waited.start();
            while (fromFirstWrite && bench.imageStamp() == image && restore->state() == QProcess::Running
                   && waited.elapsed() < 10000)
                QThread::usleep(200);
            QTest::qSleep(delayMs);
            restore->kill();
            QVERIFY(restore->waitForFinished(10000));
            finished += restore->exitStatus() == QProcess::NormalExit;

            const Run opened = bench.irtool({QStringLiteral("backup"), bench.file(QStringLiteral("now.hlv718"))});
            QVERIFY2(opened.exitCode == 0, opened.err);
            settled += opened.err.contains("unfinished change");
            const QStringList keys = keysIn(bench.file(QStringLiteral("now.hlv718")));
            QVERIFY2(
                keys == held[0] || keys == held[1],
                qPrintable(QStringLiteral("round %1, killed after %2 ms: a mix of both sets").arg(round).arg(delayMs)));
            now = keys == held[1];
        }
        qInfo("24 restores killed: %d settled by the next irtool, %d had ended already", settled, finished);
        QVERIFY(settled > 0);
        QCOMPARE(bench.journals(), QStringList());
    }

    // One unreadable key: irtool names it, writes the others and exits 1.
    void unreadableKeyLeftOut_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("backup") << QStringList{"backup", "out.hlv718"} << "out.hlv718"
                                << QByteArray("backup: 4 learned keys written to ");
        QTest::newRow("export") << QStringList{"export", "out.ir"} << "out.ir"
                                << QByteArray("export: 4 keys written to ");
        QTest::newRow("keys") << QStringList{"keys"} << "" << QByteArray("13\tTV/P-\tlearned\t-\n");
    }
    void unreadableKeyLeftOut()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, file);
        QFETCH(QByteArray, said);
        Bench bench;
        {
            VirtualRemote made;
            QVERIFY(made.openImage(bench.remote.memory()));
            QVERIFY(keysLearned(made, 4, 4)); // 00 raw, 01-03 NEC
            // Key 13 (record 11) learned with a code whose data the remote lacks.
            made.poke(factorylayout::kKeyTableAddress + 11 * factorylayout::kKeyRecordSize,
                      QByteArray::fromHex("C00080330001"));
            QVERIFY(made.saveImage());
        }
        QVERIFY(bench.remote.start());
        for (QString &arg : command)
            if (arg.startsWith(QLatin1String("out.")))
                arg = bench.file(arg);
        const Run run = bench.irtool(command);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.contains(said), run.out);
        QVERIFY2(run.err.contains(": left out: the data of code 330001 of key 13 (TV/P-) could not be read\n"),
                 run.err);
        if (!file.isEmpty())
            QVERIFY(QFile::exists(bench.file(file)));
    }
};

QTEST_GUILESS_MAIN(TestRemoteChanges)
#include "tst_remotechanges.moc"
