#include "memorylayout.h"
#include "urcsimcore.h"
#include "urcsimprocess.h"

#include <QFile>

class TestUrcSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_sim = std::make_unique<UrcSimProcess>(m_dir.path());
    }

    void cleanup()
    {
        m_sim.reset();
        QFile::remove(m_dir.filePath("memory.img"));
    }

    void dumpShowsFactoryMap()
    {
        QVERIFY(m_sim->start());
        const auto r = m_sim->ctl({"dump"});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(QString::fromUtf8(r.out), UrcSimCore().dumpText());
        QCOMPARE(r.out.count("\nkey "), 70);
    }

    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<QByteArray>("errStart"); // stderr's start; a failure is one line

        QTest::newRow("read") << QStringList{"read", "B023", "2"} << 0 << QByteArray("1004\n") << QByteArray();
        QTest::newRow("read hex count") << QStringList{"read", "1020", "0x3"} << 0 << QByteArray("460001\n")
                                        << QByteArray();
        QTest::newRow("read past end") << QStringList{"read", "FFFF", "2"} << 1 << QByteArray()
                                       << QByteArray("urc-sim ctl: count '2'");
        QTest::newRow("read bad address") << QStringList{"read", "X1", "2"} << 1 << QByteArray()
                                          << QByteArray("urc-sim ctl: address 'X1'");
        QTest::newRow("unplug") << QStringList{"unplug"} << 0 << QByteArray() << QByteArray();
        QTest::newRow("swap back") << QStringList{"swap", "back"} << 0 << QByteArray() << QByteArray();
        QTest::newRow("swap sideways") << QStringList{"swap", "left"} << 1 << QByteArray()
                                       << QByteArray("urc-sim ctl: usage: swap | swap back");
        QTest::newRow("send unasked") << QStringList{"send", "raw:38000:9000,4500,560"} << 1 << QByteArray()
                                      << QByteArray("urc-sim ctl: the remote is not waiting for a signal");
        QTest::newRow("send bad duration") << QStringList{"send", "raw:38000:9000,-5"} << 1 << QByteArray()
                                           << QByteArray("urc-sim ctl: duration '-5'");
        QTest::newRow("send unknown scheme") << QStringList{"send", "morse:1"} << 1 << QByteArray()
                                             << QByteArray("urc-sim ctl: unknown signal 'morse:1'");
        QTest::newRow("unknown command") << QStringList{"fly"} << 1 << QByteArray()
                                         << QByteArray("urc-sim ctl: unknown command 'fly'");
        QTest::newRow("no command") << QStringList{} << 64 << QByteArray() << QByteArray("urc-sim ctl: no command");
    }

    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(QByteArray, errStart);
        QVERIFY(m_sim->start());
        const auto r = m_sim->ctl(args);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out, out);
        QVERIFY2(r.err.startsWith(errStart), r.err.constData());
        QCOMPARE(r.err.count('\n'), r.err.isEmpty() ? 0 : exitCode == 64 ? 2 : 1);
    }

    void noRemoteAnswers()
    {
        const auto r = UrcSimProcess::ctlOn(m_dir.filePath("absent.sock"), {"dump"});
        QCOMPARE(r.exitCode, 2);
        QVERIFY(r.err.startsWith("urc-sim ctl: no remote answers on "));
    }

    void terminationSavesAndTidiesUp()
    {
        QVERIFY(m_sim->start());
        QVERIFY(QFile::exists(m_sim->socket()));
        QCOMPARE(m_sim->stop(), 0);
        QVERIFY(!QFile::exists(m_sim->socket()));
        QCOMPARE(QFile(m_sim->memory()).size(), qint64(memorylayout::kMemorySize));
    }

    void secondRemoteOnSameSocketRefused()
    {
        QVERIFY(m_sim->start());
        UrcSimProcess second(m_dir.path());
        QVERIFY(!second.start());
        QCOMPARE(second.process().exitCode(), 1);
        QVERIFY(second.process().readAllStandardError().contains("already listens"));
        QCOMPARE(m_sim->ctl({"dump"}).exitCode, 0);
    }

    void corruptImageRefused()
    {
        QFile file(m_sim->memory());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1000, 'x'));
        file.close();

        QVERIFY(!m_sim->start());
        QCOMPARE(m_sim->process().exitCode(), 1);
        const QByteArray err = m_sim->process().readAllStandardError();
        QVERIFY2(err.startsWith("urc-sim: ") && err.contains("memory.img") && err.count('\n') == 1, err.constData());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray(1000, 'x'));
        QVERIFY(!QFile::exists(m_sim->socket()));
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<UrcSimProcess> m_sim;
};

QTEST_GUILESS_MAIN(TestUrcSimProgram)
#include "tst_urcsimprogram.moc"
