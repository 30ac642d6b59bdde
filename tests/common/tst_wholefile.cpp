/*
 * Checks readWholeFile against a plain file, a missing path, a directory and an endless device,
 * comparing its status and, per status, the bytes read or the system error text. A second test
 * opens a FIFO with no writer and has another thread cancel the shared LoadProgress after 300 ms,
 * expecting Cancelled instead of a read that never returns.
 */
#include "loadprogress.h"
#include "wholefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <thread>

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void pipeNobodyWritesToIsCancelled();
};

void TestWholeFile::reads_data()
{
    QTest::addColumn<QString>("path"); // "-" for a plain file of the test's
    QTest::addColumn<int>("status");
    QTest::newRow("plain file") << "-" << int(WholeFile::Status::Read);
    QTest::newRow("missing") << "/nonexistent/codes.ir" << int(WholeFile::Status::CannotOpen);
    QTest::newRow("folder") << "/" << int(WholeFile::Status::CannotOpen);
    // /dev/zero never reaches an end, so only the size limit can stop this read.
    QTest::newRow("endless device") << "/dev/zero" << int(WholeFile::Status::TooLarge);
}

void TestWholeFile::reads()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QTemporaryDir dir;
    // 100 KiB sits well under the 1024 * 1024 limit passed below, so the whole file must come back
    // unchanged.
    const QByteArray bytes(100 * 1024, 'x');
    if (path == QLatin1String("-")) {
        path = dir.filePath("codes.ir");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const WholeFile read = readWholeFile(path, 1024 * 1024);
    QCOMPARE(int(read.status), status);
    if (status == int(WholeFile::Status::Read))
        QCOMPARE(read.bytes, bytes);
    if (status == int(WholeFile::Status::CannotOpen))
        QVERIFY(!read.systemError.isEmpty());
}

// A named pipe nobody writes to would keep a plain read waiting for ever:
// Cancel ends the wait.
void TestWholeFile::pipeNobodyWritesToIsCancelled()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe.ir");
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    LoadProgress progress;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        progress.cancel();
    });
    const WholeFile read = readWholeFile(path, 1024, &progress);
    // Joined before returning so the thread never touches progress after it is destroyed.
    canceller.join();
    QCOMPARE(int(read.status), int(WholeFile::Status::Cancelled));
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
