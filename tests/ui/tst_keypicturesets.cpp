/*
 * Checks LoadPictureSets, which reads the key packs keyart1 to keyart4 and the panelart pack from
 * a list of folders into a KeyPictureSets and a PanelPictures. It also writes the pack's flash1
 * animation to a movie path and returns whether everything was read. Each case builds its own pack
 * folders with PackFolder, as copies of the built .rcc packs or as packs compiled here with rcc
 * from the generated pictures, with entries left out or swapped. After each load,
 * anyPackRegistered checks that no pack is left registered as a resource. KeyPictureIndex, the
 * mapping from set and key code to a slot, is checked on its own.
 */
#include "designart.h"
#include "keypadlayout.h"
#include "keypicturesets.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Folder of the generated pictures, given by the build as KT_ART_DIR.
const QString kArtDir = QStringLiteral(KT_ART_DIR);
const QStringList kKeyPacks{QStringLiteral("keyart1"), QStringLiteral("keyart2"), QStringLiteral("keyart3"),
                            QStringLiteral("keyart4")};
const QStringList kAllPacks = kKeyPacks + QStringList{QStringLiteral("panelart")};

// alias -> generated file, as the build packs them.
QMap<QString, QString> contentsOf(const QString &pack)
{
    // panelart holds the panel picture names plus flash1; each key pack holds gif0 up to
    // gif(kPicturesPerSet - 1). Each alias maps to KT_ART_DIR/pack/alias.
    QMap<QString, QString> files;
    const QStringList names = pack == QLatin1String("panelart")
        ? panelPictureNames() + QStringList{QStringLiteral("flash1")}
        : [] {
              QStringList gifs;
              for (int v = 0; v < kPicturesPerSet; ++v)
                  gifs << QStringLiteral("gif%1").arg(v);
              return gifs;
          }();
    for (const QString &name : names)
        files[name] = kArtDir + QLatin1Char('/') + pack + QLatin1Char('/') + name;
    return files;
}

// Whole file, or empty data when it cannot be opened, so an absent file compares equal only to
// empty content.
QByteArray contentOf(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte went out.
bool writeFile(const QString &file, const QByteArray &data)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A folder of packs for one case: the real packs, or packs made here with
// rcc from the generated pictures with some entries left out or swapped.
class PackFolder
{
public:
    QString path() const { return m_dir.path(); }

    // Copies the built KT_BIN_DIR/pack.rcc in; QFile::copy does not overwrite, so a second copy of
    // the same pack fails.
    bool copyReal(const QString &pack)
    {
        return QFile::copy(QStringLiteral(KT_BIN_DIR "/%1.rcc").arg(pack), file(pack));
    }

    // Writes a .qrc with one aliased entry per map item under prefix /, compiles it with rcc
    // --binary to pack.rcc and deletes the list. Returns true only when rcc exited with 0.
    bool make(const QString &pack, const QMap<QString, QString> &files)
    {
        QString qrc = QStringLiteral("<RCC><qresource prefix=\"/\">\n");
        for (auto it = files.begin(); it != files.end(); ++it)
            qrc += QStringLiteral("<file alias=\"%1\">%2</file>\n").arg(it.key(), it.value());
        qrc += QStringLiteral("</qresource></RCC>\n");
        const QString list = m_dir.filePath(pack + QStringLiteral(".qrc"));
        if (!writeFile(list, qrc.toUtf8()))
            return false;
        // QProcess::execute gives -2 when rcc cannot start and -1 when it crashes, so both count
        // as failure.
        const int rc = QProcess::execute(QStringLiteral(KT_RCC),
                                         {QStringLiteral("--binary"), list, QStringLiteral("-o"), file(pack)});
        QFile::remove(list);
        return rc == 0;
    }

    QString file(const QString &pack) const { return m_dir.filePath(pack + QStringLiteral(".rcc")); }

private:
    // Removed with everything in it when the PackFolder is destroyed.
    QTemporaryDir m_dir;
};

// Looks under :/kt-pack/ for gif0 or jpgred of every pack, plain and double variant. Any hit means
// a pack stayed registered after loading.
bool anyPackRegistered()
{
    for (const QString &pack : kAllPacks) {
        for (const QString &name : {pack, doubleVariant(pack)}) {
            if (QFile::exists(QStringLiteral(":/kt-pack/%1/gif0").arg(name))
                || QFile::exists(QStringLiteral(":/kt-pack/%1/jpgred").arg(name)))
                return true;
        }
    }
    return false;
}

// Counts the non-null slots from 0 to kKeyPictureSlots - 1.
int filledSlots(const KeyPictureSets &keys)
{
    int filled = 0;
    for (int slot = 0; slot < kKeyPictureSlots; ++slot)
        filled += !keys.at(slot).isNull();
    return filled;
}

} // namespace

class TestKeyPictureSets : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keyPictureIndex_data();
    void keyPictureIndex();
    void loadsEverything();
    void failures_data();
    void failures();
    void failureKeepsWhatWasRead();
    void absentPackReadsNothing();
    void movieFile_data();
    void movieFile();
    void packFolders_data();
    void packFolders();
    void screenRatio_data();
    void screenRatio();

private:
    // One temporary home for the whole run; only the movie file inside it is reset per case.
    QTemporaryDir m_home;
    QString m_movie;
};

void TestKeyPictureSets::init()
{
    QVERIFY(m_home.isValid());
    m_movie = m_home.filePath(QStringLiteral("888.swf"));
    // Each case starts with no movie left from the previous one.
    QFile::remove(m_movie);
}

void TestKeyPictureSets::keyPictureIndex_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<int>>("expected"); // Empty, Learned, Learning, Assigned; -1 for none

    // Slot = set number × 168 + code value + 1, with the sets in the order Empty, Learned,
    // Learning, Assigned. 00 gives 1, 169, 337, 505; 0x85 is 133, giving 134 and then 168 more per
    // set.
    QTest::newRow("00") << "00" << QList<int>{1, 169, 337, 505};
    QTest::newRow("85") << "85" << QList<int>{134, 302, 470, 638};
    // 0xA7 is 167, the last value, giving 168, 336, 504, 672; A8 (168) falls past a set and gives
    // -1.
    QTest::newRow("A7, the last picture") << "A7" << QList<int>{168, 336, 504, 672};
    QTest::newRow("a7 lower case") << "a7" << QList<int>{168, 336, 504, 672};
    QTest::newRow("A8, past the set") << "A8" << QList<int>{-1, -1, -1, -1};
    QTest::newRow("empty") << "" << QList<int>{-1, -1, -1, -1};
    QTest::newRow("not hex") << "G1" << QList<int>{-1, -1, -1, -1};
    QTest::newRow("sign") << "-1" << QList<int>{-1, -1, -1, -1};
    // Full-width digits are digits in Unicode yet must be rejected.
    QTest::newRow("full-width digits") << QStringLiteral("\uFF10\uFF11") << QList<int>{-1, -1, -1, -1};
    QTest::newRow("key name") << QStringLiteral("前") << QList<int>{-1, -1, -1, -1};
}

void TestKeyPictureSets::keyPictureIndex()
{
    QFETCH(QString, code);
    QFETCH(QList<int>, expected);
    QList<int> got;
    for (KeySet set : {KeySet::Empty, KeySet::Learned, KeySet::Learning, KeySet::Assigned})
        got << KeyPictureIndex(set, code);
    QCOMPARE(got, expected);
}

void TestKeyPictureSets::loadsEverything()
{
    KeyPictureSets keys;
    PanelPictures panels;
    QVERIFY(LoadPictureSets(keys, panels, {QStringLiteral(KT_BIN_DIR)}, m_movie));

    // 4 sets × 168 pictures = 672 slots; slot 0 is never used.
    QCOMPARE(filledSlots(keys), 672);
    QVERIFY(keys.at(0).isNull());
    // Every key finds its picture, drawn at its own size, in all four sets.
    for (const KeypadKey &key : keypadKeys()) {
        for (KeySet set : {KeySet::Empty, KeySet::Learned, KeySet::Learning, KeySet::Assigned})
            QCOMPARE(keys.picture(set, key.codeText()).size(), key.place.size());
    }
    QCOMPARE(panels.size(), 10);
    for (const QString &name : panelPictureNames())
        QVERIFY2(!panels.value(name).isNull(), qPrintable(name));
    QCOMPARE(panels.value(QStringLiteral("delete")).size(), QSize(137, 37));
    QCOMPARE(panels.value(QStringLiteral("gifquilto")).size(), QSize(413, 86));

    // The movie is the pack's "flash1", an animation for the hint area.
    QCOMPARE(contentOf(m_movie), contentOf(kArtDir + QStringLiteral("/panelart/flash1")));
    // The format is named because the .swf suffix would not pick the GIF reader.
    QImageReader movie(m_movie, "gif");
    QVERIFY(movie.supportsAnimation());
    QVERIFY(movie.imageCount() > 1);
    QCOMPARE(movie.size(), QSize(409, 84));

    QVERIFY(!anyPackRegistered());
}

void TestKeyPictureSets::failures_data()
{
    QTest::addColumn<QString>("pack");
    QTest::addColumn<QString>("entry");       // "*": the whole pack
    // With "*", a replacement writes a plain picture file where the pack should be; with no
    // replacement, the pack is left out.
    QTest::addColumn<QString>("replacement"); // empty: left out

    QTest::newRow("gif167 missing from keyart3") << "keyart3"
                                                 << "gif167"
                                                 << "";
    QTest::newRow("keyart2 gif5 holds a JPEG") << "keyart2"
                                               << "gif5"
                                               << "panelart/jpgred";
    QTest::newRow("panel clearhui missing") << "panelart"
                                            << "clearhui"
                                            << "";
    QTest::newRow("panel delete holds a GIF") << "panelart"
                                              << "delete"
                                              << "keyart1/gif0";
    QTest::newRow("keyart4 absent") << "keyart4"
                                    << "*"
                                    << "";
    QTest::newRow("panelart absent") << "panelart"
                                     << "*"
                                     << "";
    QTest::newRow("keyart1 not a pack") << "keyart1"
                                        << "*"
                                        << "keyart1/gif0";
}

void TestKeyPictureSets::failures()
{
    QFETCH(QString, pack);
    QFETCH(QString, entry);
    QFETCH(QString, replacement);

    PackFolder folder;
    // Every pack but the one under test is a real copy.
    for (const QString &p : kAllPacks) {
        if (p != pack) {
            QVERIFY(folder.copyReal(p));
        } else if (entry == QLatin1String("*")) {
            if (!replacement.isEmpty())
                QVERIFY(writeFile(folder.file(p), contentOf(kArtDir + QLatin1Char('/') + replacement)));
        } else {
            QMap<QString, QString> files = contentsOf(p);
            if (replacement.isEmpty())
                files.remove(entry);
            else
                files[entry] = kArtDir + QLatin1Char('/') + replacement;
            QVERIFY(folder.make(p, files));
        }
    }

    KeyPictureSets keys;
    PanelPictures panels;
    // Each broken variant must make the load fail and leave no pack registered.
    QVERIFY(!LoadPictureSets(keys, panels, {folder.path()}, m_movie));
    QVERIFY(!anyPackRegistered());
}

void TestKeyPictureSets::failureKeepsWhatWasRead()
{
    PackFolder folder;
    for (const QString &p : kAllPacks) {
        if (p == QLatin1String("keyart3")) {
            QMap<QString, QString> files = contentsOf(p);
            files.remove(QStringLiteral("gif167"));
            QVERIFY(folder.make(p, files));
        } else {
            QVERIFY(folder.copyReal(p));
        }
    }

    KeyPictureSets keys;
    PanelPictures panels;
    QVERIFY(!LoadPictureSets(keys, panels, {folder.path()}, m_movie));

    // Pictures 0-166 of all four sets and 167 of the first two were read.
    QCOMPARE(filledSlots(keys), 4 * 167 + 2);
    // Slots 168, 336, 504 and 672 hold picture 167 of the four sets in turn: the first two were
    // read before keyart3's gap stopped reading.
    QVERIFY(!keys.at(168).isNull());
    QVERIFY(!keys.at(336).isNull());
    QVERIFY(keys.at(504).isNull());
    QVERIFY(keys.at(672).isNull());
    // No panel picture is read once a key pack fails.
    QVERIFY(panels.isEmpty());
    // The movie was written before the pictures were read, and stays.
    QCOMPARE(contentOf(m_movie), contentOf(kArtDir + QStringLiteral("/panelart/flash1")));
}

// With keyart4 absent, nothing is read and the old movie file is left untouched.
void TestKeyPictureSets::absentPackReadsNothing()
{
    PackFolder folder;
    for (const QString &p : kAllPacks) {
        if (p != QLatin1String("keyart4"))
            QVERIFY(folder.copyReal(p));
    }
    QVERIFY(writeFile(m_movie, "left from an earlier run"));

    KeyPictureSets keys;
    PanelPictures panels;
    QVERIFY(!LoadPictureSets(keys, panels, {folder.path()}, m_movie));
    QCOMPARE(filledSlots(keys), 0);
    QVERIFY(panels.isEmpty());
    QCOMPARE(contentOf(m_movie), QByteArray("left from an earlier run"));
    QVERIFY(!anyPackRegistered());
}

void TestKeyPictureSets::movieFile_data()
{
    QTest::addColumn<bool>("withMovie");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("written");

    QTest::newRow("stale movie replaced") << true << true << true;
    QTest::newRow("flash1 missing: stale one gone, none written") << false << true << false;
    QTest::newRow("unwritable place skipped") << true << false << false;
}

void TestKeyPictureSets::movieFile()
{
    QFETCH(bool, withMovie);
    QFETCH(bool, writable);
    QFETCH(bool, written);

    PackFolder folder;
    for (const QString &p : kKeyPacks)
        QVERIFY(folder.copyReal(p));
    QMap<QString, QString> panelFiles = contentsOf(QStringLiteral("panelart"));
    if (!withMovie)
        panelFiles.remove(QStringLiteral("flash1"));
    QVERIFY(folder.make(QStringLiteral("panelart"), panelFiles));

    // A path in a folder that does not exist, so the movie cannot be written; loading still
    // succeeds.
    const QString movie = writable ? m_movie : m_home.filePath(QStringLiteral("no-such-folder/888.swf"));
    if (writable)
        QVERIFY(writeFile(movie, "left from an earlier run"));

    KeyPictureSets keys;
    PanelPictures panels;
    QVERIFY(LoadPictureSets(keys, panels, {folder.path()}, movie));
    QCOMPARE(filledSlots(keys), 672);
    QCOMPARE(panels.size(), 10);
    // Without flash1 the stale file is removed and nothing replaces it.
    QCOMPARE(QFile::exists(movie), written);
    if (written)
        QCOMPARE(contentOf(movie), contentOf(kArtDir + QStringLiteral("/panelart/flash1")));
}

void TestKeyPictureSets::packFolders_data()
{
    QTest::addColumn<bool>("firstHoldsBrokenKeyart3");
    QTest::addColumn<bool>("loaded");

    // The first folder holds only keyart4 (the rest come from the second) ...
    QTest::newRow("missing packs taken from the next folder") << false << true;
    // ... or a broken keyart3 that hides the good one behind it.
    QTest::newRow("first folder wins") << true << false;
}

// Each pack is taken from the first folder that holds it: keyart4 from first, the rest from
// second, unless first also holds a keyart3 without gif0, which then hides the good one.
void TestKeyPictureSets::packFolders()
{
    QFETCH(bool, firstHoldsBrokenKeyart3);
    QFETCH(bool, loaded);

    PackFolder first, second;
    for (const QString &p : kAllPacks)
        QVERIFY(second.copyReal(p));
    // QFile::remove is checked so that second truly lacks keyart4.
    QVERIFY(QFile::remove(second.file(QStringLiteral("keyart4"))));
    QVERIFY(first.copyReal(QStringLiteral("keyart4")));
    if (firstHoldsBrokenKeyart3) {
        QMap<QString, QString> files = contentsOf(QStringLiteral("keyart3"));
        files.remove(QStringLiteral("gif0"));
        QVERIFY(first.make(QStringLiteral("keyart3"), files));
    }

    KeyPictureSets keys;
    PanelPictures panels;
    QCOMPARE(LoadPictureSets(keys, panels, {first.path(), second.path()}, m_movie), loaded);
}

void TestKeyPictureSets::screenRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<bool>("doublePacks"); // the 2x packs are there
    QTest::addColumn<int>("drawnAt");      // the pixel ratio of the pictures taken

    QTest::newRow("ratio 1: 1x only") << 1.0 << true << 1;
    // Any ratio above 1 takes the 2x pictures when the double packs are there.
    QTest::newRow("ratio 1.5: 2x") << 1.5 << true << 2;
    QTest::newRow("ratio 2: 2x") << 2.0 << true << 2;
    QTest::newRow("ratio 2 without 2x packs: 1x") << 2.0 << false << 1;
}

// A screen of a pixel ratio above 1 takes the pictures drawn at 2x, from
// the packs and from the design pictures alike; they show at the size of
// their controls.
void TestKeyPictureSets::screenRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(bool, doublePacks);
    QFETCH(int, drawnAt);
    PackFolder folder;
    for (const QString &pack : kAllPacks) {
        QVERIFY(folder.copyReal(pack));
        if (doublePacks)
            QVERIFY(folder.copyReal(doubleVariant(pack)));
    }
    KeyPictureSets keys;
    PanelPictures panels;
    // The screen ratio is the fifth argument; it picks which packs are read.
    QVERIFY(LoadPictureSets(keys, panels, {folder.path()}, m_movie, ratio));
    for (const KeypadKey &key : keypadKeys()) {
        const QPixmap picture = keys.picture(KeySet::Learned, key.codeText());
        QCOMPARE(picture.devicePixelRatio(), qreal(drawnAt));
        // At ratio 1.5 the 2x pictures are taken, so a key place of w x h gives a 2w x 2h pixmap
        // with pixel ratio 2.
        QCOMPARE(picture.size(), key.place.size() * drawnAt);
    }
    for (const QString &name : panelPictureNames())
        QCOMPARE(panels.value(name).devicePixelRatio(), qreal(drawnAt));
    // deviceIndependentSize is the pixel size divided by the ratio, so it stays 413 x 86 whichever
    // pictures were taken.
    QCOMPARE(panels.value(QStringLiteral("gifquilto")).deviceIndependentSize(), QSizeF(413, 86));
    QVERIFY(QImageReader(m_movie, "gif").supportsAnimation());
    QVERIFY(!anyPackRegistered());

    if (!doublePacks)
        return; // the design pictures are compiled in, both sizes
    // designPicture chooses by ratio the same way as the packs.
    const QPixmap background = designPicture(DesignArt::kBackground, ratio);
    QCOMPARE(background.devicePixelRatio(), qreal(drawnAt));
    QCOMPARE(background.size(), QSize(1028, 737) * drawnAt);
    QCOMPARE(designPicture(DesignArt::kStartButtonDisablePic, ratio).deviceIndependentSize(), QSizeF(137, 37));
    // A GIF design picture: its pixels at 1x, read with giflib at 2x.
    const QPixmap mode = designPicture(DesignArt::kImage4, ratio);
    QCOMPARE(mode.devicePixelRatio(), qreal(drawnAt));
    // The expected pixel size is read from the 1x file or its double variant, whichever the ratio
    // picked.
    QCOMPARE(mode.size(), QImageReader(drawnAt == 1 ? DesignArt::kImage4 : doubleVariant(DesignArt::kImage4)).size());
}

QTEST_MAIN(TestKeyPictureSets)
#include "tst_keypicturesets.moc"
