/*
 * Checks writeFileDurably, which replaces a file's contents: the new bytes land, an existing file
 * keeps its mode while a new one gets a mode from FileAccess, and no extra file is left in the
 * folder. It writes through chains of symbolic links to the final file and keeps the links,
 * creates the file a dangling link names and refuses loops, and refuses read-only files and
 * folders with set messages. On a full file system it fails and keeps the old file unchanged.
 */
#include "durablefile.h"
#include "smallmount.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

QByteArray content(const QString &path)
{
    QFile file(path);
    // An unreadable file reads as a marker, so a comparison with expected contents fails rather
    // than matching an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

mode_t modeOf(const QString &path)
{
    struct stat st;
    // Keeps the permission, setuid, setgid and sticky bits and drops the file type; gives 0 when
    // stat fails.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestDurableFile : public QObject
{
    Q_OBJECT

private slots:
    void replacesAndKeepsMode_data();
    void replacesAndKeepsMode();
    void writesThroughLinks();
    void refusesWhatItMustNotReplace();
    void fullDiskKeepsOldFile();
};

void TestDurableFile::replacesAndKeepsMode_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("oldMode");
    QTest::addColumn<FileAccess>("access");
    QTest::addColumn<int>("expected");
    // umask can only be read by setting it, so it is set to 0 and put straight back; with a mask
    // of 022 a new usual file expects 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    QTest::newRow("new, usual") << false << 0 << FileAccess::Usual << int(0666 & ~mask);
    QTest::newRow("new, owner only") << false << 0 << FileAccess::OwnerOnly << 0600;
    // The old mode 0640 wins over the OwnerOnly asked for.
    QTest::newRow("existing keeps its mode") << true << 0640 << FileAccess::OwnerOnly << 0640;
}

void TestDurableFile::replacesAndKeepsMode()
{
    QFETCH(bool, exists);
    QFETCH(int, oldMode);
    QFETCH(FileAccess, access);
    QFETCH(int, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("codes.ir");
    if (exists) {
        put(path, "old");
        QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)) == 0);
    }
    QString error;
    QVERIFY2(writeFileDurably(path, "new", &error, access), qPrintable(error));
    QCOMPARE(content(path), QByteArray("new"));
    QCOMPARE(int(modeOf(path)), expected);
    // Only the file itself is left: nothing written on the way stays behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"codes.ir"});
}

void TestDurableFile::writesThroughLinks()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.hlv718");
    put(target, "old");
    QVERIFY(QFile::link("real.hlv718", dir.filePath("link.hlv718")));
    QVERIFY(QFile::link("link.hlv718", dir.filePath("chain.hlv718")));
    QString error;
    QVERIFY2(writeFileDurably(dir.filePath("chain.hlv718"), "new", &error), qPrintable(error));
    // The links stay links, because the new contents went to real.hlv718 at the end of the chain.
    QVERIFY(QFileInfo(dir.filePath("chain.hlv718")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath("link.hlv718")).isSymLink());
    QCOMPARE(content(target), QByteArray("new"));

    // A link to nothing makes the file it names; links in a loop are refused.
    QVERIFY(QFile::link("made.hlv718", dir.filePath("dangling.hlv718")));
    QVERIFY2(writeFileDurably(dir.filePath("dangling.hlv718"), "made", &error), qPrintable(error));
    QVERIFY(QFileInfo(dir.filePath("dangling.hlv718")).isSymLink());
    QCOMPARE(content(dir.filePath("made.hlv718")), QByteArray("made"));
    QVERIFY(QFile::link("b", dir.filePath("a")) && QFile::link("a", dir.filePath("b")));
    QVERIFY(!writeFileDurably(dir.filePath("a"), "x", &error));
    QVERIFY2(error.contains("symbolic links"), qPrintable(error));
}

void TestDurableFile::refusesWhatItMustNotReplace()
{
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("kept.hlv718");
    put(readOnly, "old");
    QVERIFY(::chmod(QFile::encodeName(readOnly).constData(), 0444) == 0);
    QString error;
    QVERIFY(!writeFileDurably(readOnly, "new", &error));
    QVERIFY2(error.startsWith("cannot replace the file"), qPrintable(error));
    QCOMPARE(content(readOnly), QByteArray("old"));

    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // A folder at the path is refused with exactly this message and stays a folder.
    QVERIFY(!writeFileDurably(dir.filePath("folder"), "new", &error));
    QCOMPARE(error, QString("not a plain file"));
    QVERIFY(QFileInfo(dir.filePath("folder")).isDir());
}

void TestDurableFile::fullDiskKeepsOldFile()
{
    QTemporaryDir dir;
    const QString mounted = dir.filePath("small");
    QVERIFY(QDir().mkpath(mounted));
    // An empty string means the mount worked; otherwise it gives the reason to skip.
    const QString why = smallmount::mountTmpfs(mounted, 16);
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    // Declared after dir, so it runs first on every exit, including a failed check, and the folder
    // is unmounted before dir removes it.
    const auto unmount = qScopeGuard([&] { smallmount::unmount(mounted); });
    const QString path = mounted + "/backup.hlv718";
    put(path, "the good old backup");
    QString error;
    QVERIFY(!writeFileDurably(path, QByteArray(64 * 1024, 'x'), &error));
    QVERIFY2(error.endsWith("No space left on device"), qPrintable(error));
    QCOMPARE(content(path), QByteArray("the good old backup"));
    // The failed write leaves nothing behind on the small file system.
    QCOMPARE(QDir(mounted).entryList(QDir::Files), QStringList{"backup.hlv718"});
}

QTEST_GUILESS_MAIN(TestDurableFile)
#include "tst_durablefile.moc"
