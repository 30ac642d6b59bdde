/*
 * Checks readGif() against Qt's own GIF reader, using files built here with giflib's encoder.
 * gifFile() writes a screen, an optional transparent index, and frames whose rows it puts out in
 * interlaced pass order when asked. The tests then compare the picture size, its format (RGB32
 * when opaque, premultiplied ARGB32 otherwise) and its pixels. Further tests cover a picture
 * placed inside or past the screen, input that must give a null image, and every GIF in the art
 * folders.
 */
#include "designart.h"
#include "gifreader.h"
#include "picturepacks.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QTest>

#include <gif_lib.h>

namespace {

// One picture of a GIF file: its place on the screen, its colour indices
// row by row, and its own colour table (none: the file's).
struct Frame
{
    // Where the picture sits on the screen. It may reach past the screen's edge.
    QRect place;
    // One byte per pixel, rows from the top down, width times height bytes, even when the frame is
    // interlaced.
    QByteArray indices;
    // An empty list means the frame uses the file's global colour table.
    QList<QRgb> colours;
    bool interlaced = false;
};

// giflib's output callback: UserData is the QByteArray handed to EGifOpen. Returning the full
// length tells giflib that all bytes were taken.
int appendTo(GifFileType *gif, const GifByteType *data, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), length);
    return length;
}

ColorMapObject *colourMap(const QList<QRgb> &colours)
{
    // The colour map size is padded up to a power of two, at least 2: three colours give 4 entries
    // and eight give 8, with black in any padding.
    int count = 2;
    while (count < colours.size())
        count *= 2;
    QList<GifColorType> entries(count, GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < colours.size(); ++i)
        entries[i] = GifColorType{GifByteType(qRed(colours[i])), GifByteType(qGreen(colours[i])),
                                  GifByteType(qBlue(colours[i]))};
    return GifMakeMapObject(count, entries.data());
}

// A GIF file made with giflib's writer; `transparent` (or -1) goes into a
// graphic control block before every picture.
QByteArray gifFile(QSize screen, const QList<QRgb> &colours, int transparent, const QList<Frame> &frames)
{
    QByteArray file;
    int error = 0;
    GifFileType *gif = EGifOpen(&file, appendTo, &error);
    // Marks the file as GIF89, needed for the graphic control extensions written below.
    EGifSetGifVersion(gif, true);
    ColorMapObject *global = colourMap(colours);
    // 8 bits of colour resolution and background index 0.
    EGifPutScreenDesc(gif, screen.width(), screen.height(), 8, 0, global);
    GifFreeMapObject(global);
    for (const Frame &frame : frames) {
        if (transparent >= 0) {
            // The fields are disposal, user input, a delay of 0, and the transparent index.
            GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, transparent};
            GifByteType block[4];
            const size_t length = EGifGCBToExtension(&control, block);
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block);
        }
        ColorMapObject *local = frame.colours.isEmpty() ? nullptr : colourMap(frame.colours);
        const QRect &p = frame.place;
        EGifPutImageDesc(gif, p.x(), p.y(), p.width(), p.height(), frame.interlaced, local);
        if (local)
            GifFreeMapObject(local);
        QList<int> rows;
        // Interlaced rows go out in the four GIF passes. For a height of 21 this gives 0, 8, 16,
        // then 4, 12, 20, then 2, 6, …, 18, then 1, 3, …, 19.
        for (const auto &[first, step] : frame.interlaced ? QList<std::pair<int, int>>{{0, 8}, {4, 8}, {2, 4}, {1, 2}}
                                                          : QList<std::pair<int, int>>{{0, 1}}) {
            for (int y = first; y < p.height(); y += step)
                rows << y;
        }
        for (int y : rows) {
            // Row y is taken from the top-down indices, whichever pass is writing it.
            QByteArray line = frame.indices.mid(qsizetype(y) * p.width(), p.width());
            EGifPutLine(gif, reinterpret_cast<GifPixelType *>(line.data()), p.width());
        }
    }
    // Closing writes the trailer and ends the file in "file".
    EGifCloseFile(gif, &error);
    return file;
}

// Indices that change from pixel to pixel and row to row.
QByteArray pattern(QSize size, int colours)
{
    QByteArray indices;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            indices.append(char((x * 3 + y * 5 + x * y) % colours));
    }
    return indices;
}

// What Qt's own GIF reader shows of a file.
QImage readByQt(const QByteArray &file)
{
    QBuffer buffer;
    buffer.setData(file);
    // The format is named, so Qt does not need to detect it from the data.
    QImageReader reader(&buffer, "gif");
    return reader.read();
}

QImage premultiplied(const QImage &image)
{
    // Both images are compared in one format, so readGif's RGB32 or ARGB32 result can match
    // whatever format Qt's reader returns.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Exactly eight colours, so the global map needs no padding.
const QList<QRgb> kColours{qRgb(255, 0, 0),  qRgb(0, 128, 0),    qRgb(0, 0, 255), qRgb(250, 250, 250),
                           qRgb(10, 20, 30), qRgb(200, 100, 50), qRgb(0, 0, 0),   qRgb(90, 90, 90)};

} // namespace

class TestGifReader : public QObject
{
    Q_OBJECT

private slots:
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void pictureSmallerThanScreen();
    void refuses_data();
    void refuses();
    void everyPackPictureAsQtReadsIt();
};

void TestGifReader::readsAsQtDoes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("opaque");

    // An odd size, so the interlace passes do not divide the rows evenly.
    const QSize size(37, 21);
    const Frame plain{QRect(QPoint(0, 0), size), pattern(size, 8), {}, false};
    Frame interlaced = plain;
    interlaced.interlaced = true;
    Frame ownColours = plain;
    ownColours.colours = {qRgb(1, 2, 3), qRgb(40, 50, 60), qRgb(255, 255, 0), qRgb(0, 255, 255)};
    ownColours.indices = pattern(size, 4);
    Frame second = plain;
    // The second picture is all index 2. Matching Qt means only the first picture is read.
    second.indices = QByteArray(size.width() * size.height(), char(2));

    QTest::newRow("opaque") << gifFile(size, kColours, -1, {plain}) << true;
    QTest::newRow("transparent colour") << gifFile(size, kColours, 3, {plain}) << false;
    QTest::newRow("interlaced") << gifFile(size, kColours, -1, {interlaced}) << true;
    QTest::newRow("interlaced, transparent") << gifFile(size, kColours, 0, {interlaced}) << false;
    QTest::newRow("the picture's own colours") << gifFile(size, kColours, -1, {ownColours}) << true;
    QTest::newRow("first of two pictures") << gifFile(size, kColours, -1, {plain, second}) << true;
    QTest::newRow("one pixel") << gifFile({1, 1}, kColours, -1, {{QRect(0, 0, 1, 1), QByteArray(1, 5), {}}}) << true;
}

// The same pixels as Qt's reader, so that a key looks as it did before.
void TestGifReader::readsAsQtDoes()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, opaque);
    const QImage expected = readByQt(file);
    QVERIFY(!expected.isNull());

    const QImage image = readGif(file);
    QCOMPARE(image.size(), expected.size());
    // A file with a transparent index must give premultiplied ARGB32, and an opaque one RGB32.
    QCOMPARE(image.format(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(premultiplied(image), premultiplied(expected));
}

// A picture placed inside a larger screen: the rest of the screen stays
// transparent, and a picture reaching past the screen is cut at its edge.
void TestGifReader::pictureSmallerThanScreen()
{
    // A 4x3 picture at (3, 2), all index 1, on a 10x8 screen.
    const Frame inner{QRect(3, 2, 4, 3), QByteArray(12, char(1)), {}};
    const QImage image = readGif(gifFile({10, 8}, kColours, -1, {inner}));
    QCOMPARE(image.size(), QSize(10, 8));
    QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 10; ++x)
            QCOMPARE(image.pixel(x, y), inner.place.contains(x, y) ? kColours[1] : QRgb(0));
    }

    const Frame past{QRect(6, 5, 6, 5), pattern({6, 5}, 8), {}};
    const QImage cut = readGif(gifFile({10, 8}, kColours, -1, {past}));
    QCOMPARE(cut.size(), QSize(10, 8));
    // Pixel (9, 7) is (3, 2) inside the frame, index 2 * 6 + 3 = 15. The pattern value there is (9
    // + 10 + 6) % 8 = 1, so the pixel is kColours[1]. Pixel (5, 4) lies outside the frame and
    // stays transparent.
    QCOMPARE(cut.pixel(9, 7), kColours[uchar(past.indices.at(2 * 6 + 3))]);
    QCOMPARE(cut.pixel(5, 4), QRgb(0));
}

void TestGifReader::refuses_data()
{
    QTest::addColumn<QByteArray>("file");

    const QSize size(20, 12);
    const QByteArray whole = gifFile(size, kColours, -1, {{QRect(QPoint(0, 0), size), pattern(size, 8), {}}});
    // The splash JPEG serves as real image data that is not GIF.
    QFile jpeg(DesignArt::kSplash);
    QVERIFY(jpeg.open(QIODevice::ReadOnly));

    QTest::newRow("nothing") << QByteArray();
    QTest::newRow("a JPEG picture") << jpeg.readAll();
    // Only the six-byte signature, with no screen descriptor.
    QTest::newRow("only the signature") << whole.left(6);
    QTest::newRow("screen, no picture") << gifFile(size, kColours, -1, {});
    // Dropping the last 20 bytes removes the trailer and the end of the picture data.
    QTest::newRow("cut inside the picture's data") << whole.left(whole.size() - 20);
}

// Data that is not a whole first picture gives no picture at all, rather
// than part of one.
void TestGifReader::refuses()
{
    QFETCH(QByteArray, file);
    QVERIFY(readGif(file).isNull());
}

// Every GIF picture the build draws, in the packs at both sizes and in the
// window design, reads as Qt reads it.
void TestGifReader::everyPackPictureAsQtReadsIt()
{
    // The folders searched are the window design, plus each pack's folder and its doubleVariant()
    // folder.
    QStringList folders{QStringLiteral("design")};
    for (const QString &pack : packFileNames())
        folders << QFileInfo(pack).completeBaseName() << doubleVariant(QFileInfo(pack).completeBaseName());
    int pictures = 0;
    for (const QString &folder : std::as_const(folders)) {
        for (QDirIterator it(QStringLiteral(KT_ART_DIR "/") + folder, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            // Files are picked by the GIF8 signature, not by their name.
            if (!data.startsWith("GIF8"))
                continue;
            const QImage image = readGif(data);
            QVERIFY2(!image.isNull(), qPrintable(file.fileName()));
            QVERIFY2(premultiplied(image) == premultiplied(readByQt(data)), qPrintable(file.fileName()));
            ++pictures;
        }
    }
    // At least 8 * kPicturesPerSet GIFs must be found, so empty or misplaced folders cannot pass
    // the test unnoticed.
    QVERIFY(pictures >= 8 * kPicturesPerSet);
}

QTEST_MAIN(TestGifReader)
#include "tst_gifreader.moc"
