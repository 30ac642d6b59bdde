/*
 * Checks the compiled-in design pictures from several sides. pictures decodes each one with format
 * detection turned off, checks its expected size, and checks its double-pixel variant at size
 * times kDoubleRatio. keyPictures matches each keypad key's picture against the same picture in a
 * separately registered resource pack. decodedPixels checks that the pre-decoded pixel resource
 * beside each picture is stored uncompressed, viewed in place and equal to the decoded picture,
 * while decodedForm feeds DecodedPicture::view hand-built and damaged data at aligned and
 * unaligned addresses.
 */
#include "decodedpicture.h"
#include "designart.h"
#include "keypadlayout.h"
#include "picturepacks.h"

#include <QImageReader>
#include <QResource>
#include <QTest>
#include <QtEndian>

#include <cstring>
#include <vector>

// The window's design pictures are compiled in, each at the size of the
// control that shows it.
class TestDesignArt : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void keyPictures();
    void decodedPixels_data();
    void decodedPixels();
    void decodedForm_data();
    void decodedForm();
};

// Each row here is also a row of decodedPixels, since decodedPixels_data calls this function
// first.
void TestDesignArt::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");

    QTest::newRow("Image1") << DesignArt::kBackground << QByteArray("jpeg") << QSize(1028, 737);
    QTest::newRow("z") << DesignArt::kKeypadBody << QByteArray("png") << kKeypadSize;
    QTest::newRow("Image4") << DesignArt::kImage4 << QByteArray("gif") << QSize(413, 170);
    QTest::newRow("Image5") << DesignArt::kImage5 << QByteArray("gif") << QSize(413, 170);
    QTest::newRow("Image7") << DesignArt::kImage7 << QByteArray("gif") << QSize(413, 170);
    QTest::newRow("Image8") << DesignArt::kImage8 << QByteArray("gif") << QSize(413, 170);
    QTest::newRow("start") << DesignArt::kStartButton << QByteArray("png") << QSize(137, 37);
    QTest::newRow("start DisablePic") << DesignArt::kStartButtonDisablePic << QByteArray("png") << QSize(137, 37);
    QTest::newRow("exit") << DesignArt::kExitButton << QByteArray("png") << QSize(50, 43);
    QTest::newRow("update") << DesignArt::kUpdateButton << QByteArray("png") << QSize(50, 44);
    QTest::newRow("splash") << DesignArt::kSplash << QByteArray("jpeg") << QSize(460, 260);
    QTest::newRow("icon") << DesignArt::kAppIcon << QByteArray("png") << QSize(256, 256);
}

void TestDesignArt::pictures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QImageReader reader(path, format);
    // With detection off the reader must decode the file as the listed format, so a picture stored
    // in another format fails here instead of loading by its content.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(path + QLatin1Char(' ') + reader.errorString()));
    QCOMPARE(image.size(), size);
    if (path == DesignArt::kAppIcon)
        return; // drawn at the sizes the desktop asks for
    // Drawn again with twice the pixels, for screens of a higher ratio.
    QImageReader doubled(doubleVariant(path), format);
    doubled.setAutoDetectImageFormat(false);
    const QImage image2x = doubled.read();
    QVERIFY2(!image2x.isNull(), qPrintable(doubled.fileName() + QLatin1Char(' ') + doubled.errorString()));
    // Both the pixel count and the reported ratio are compared, so a variant with the right pixels
    // but a ratio of 1 still fails.
    QCOMPARE(image2x.size(), size * kDoubleRatio);
    QCOMPARE(image2x.devicePixelRatio(), qreal(kDoubleRatio));
}

void TestDesignArt::keyPictures()
{
    // The window shows a key's design picture from the plain key pack, which
    // must therefore hold the very same picture.
    QVERIFY(QResource::registerResource(QStringLiteral(KT_BIN_DIR "/keyart1.rcc"), QStringLiteral("/plain")));
    for (const KeypadKey &key : keypadKeys()) {
        QImageReader reader(DesignArt::keyPicture(key.controlName()), "gif");
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), key.control);
        QCOMPARE(image.size(), key.place.size());
        // The pack names a picture after the key's code read as hex and written in decimal, so a
        // code text of "1A" gives ":/plain/gif26"; code text that is not hex reads as 0.
        const QImage plain(QStringLiteral(":/plain/gif%1").arg(key.codeText().toInt(nullptr, 16)), "gif");
        QVERIFY2(plain == image, key.control);
    }
    QResource::unregisterResource(QStringLiteral(KT_BIN_DIR "/keyart1.rcc"), QStringLiteral("/plain"));
}

void TestDesignArt::decodedPixels_data()
{
    pictures_data();
    // Added only here, so pictures never looks for a double variant of the small icon.
    QTest::newRow("icon 64") << DesignArt::kAppIconSmall << QByteArray("png") << QSize(64, 64);
}

// At the window's own size the program shows the pixels kept beside each
// picture, in place: they must be exactly what the picture decodes to.
void TestDesignArt::decodedPixels()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    if (path == DesignArt::kAppIcon)
        QSKIP("the desktop entry's icon, never shown by the program");
    const QResource pixels(DesignArt::decodedPixels(path));
    QVERIFY2(pixels.isValid(), qPrintable(pixels.fileName()));
    // Compressed resource data would be stored bytes rather than pixels, so a view into the data
    // in place needs it uncompressed.
    QCOMPARE(pixels.compressionAlgorithm(), QResource::NoCompression);
    const QImage shown = DecodedPicture::view(pixels.data(), pixels.size());
    QCOMPARE(shown.size(), size);
    // In place: the pixels after the 16-byte header.
    QCOMPARE(static_cast<const void *>(shown.constBits()), static_cast<const void *>(pixels.data() + 16));

    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    const QImage decoded = reader.read();
    // Both sides are brought to ARGB32 so the kept pixels may use a different format from the
    // decoder's and still have to match pixel for pixel.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32), decoded.convertToFormat(QImage::Format_ARGB32));
}

void TestDesignArt::decodedForm_data()
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(QColor(10, 20, 30));
    // One pixel differs from the fill, so mixing up rows and columns changes the result.
    opaque.setPixel(2, 1, qRgb(200, 100, 0));
    QImage clear(2, 2, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    clear.setPixel(0, 0, qRgba(255, 0, 0, 128));
    const QByteArray good = DecodedPicture::encode(opaque);
    // Writes a 32-bit little-endian value over a copy of good at a byte offset; the rows below
    // change the words at offsets 0, 4, 8 and 12 of the header one at a time.
    const auto withWord = [&good](int at, quint32 value) {
        QByteArray data = good;
        qToLittleEndian(value, data.data() + at);
        return data;
    };

    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QImage>("picture"); // null: the data is refused
    QTest::newRow("opaque") << good << opaque;
    QTest::newRow("with alpha") << DecodedPicture::encode(clear) << clear;
    QTest::newRow("empty") << QByteArray() << QImage();
    QTest::newRow("header only") << good.left(16) << QImage();
    // Removing or adding four bytes changes the length by one pixel, so view must require the
    // exact length the header implies.
    QTest::newRow("a pixel short") << good.chopped(4) << QImage();
    QTest::newRow("a pixel over") << good + QByteArray(4, '\0') << QImage();
    QTest::newRow("other tag") << withWord(0, 0x474e5089) << QImage();
    QTest::newRow("no width") << withWord(4, 0) << QImage();
    // A height past the largest int must be refused.
    QTest::newRow("huge height") << withWord(8, 0x80000000) << QImage();
    QTest::newRow("unknown form") << withWord(12, 3) << QImage();
}

void TestDesignArt::decodedForm()
{
    QFETCH(QByteArray, data);
    QFETCH(QImage, picture);
    // Also from data that is not word-aligned, which is copied.
    for (const qsizetype offset : {0, 1}) {
        // quint32 storage starts 4-byte aligned, so offset 0 is aligned and offset 1 is not; the
        // two spare words leave room for the shift, e.g. 40 bytes get 12 words, which is 48 bytes.
        std::vector<quint32> words(size_t(data.size()) / 4 + 2);
        auto *bytes = reinterpret_cast<uchar *>(words.data()) + offset;
        std::memcpy(bytes, data.constData(), size_t(data.size()));
        const QImage image = DecodedPicture::view(bytes, data.size());
        QCOMPARE(image.isNull(), picture.isNull());
        if (picture.isNull())
            continue;
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
        // Aligned data is shown in place, its pixels 16 bytes after the start; unaligned data must
        // be copied, so its bits lie elsewhere.
        QCOMPARE(image.constBits() == bytes + 16, offset == 0);
    }
}

QTEST_GUILESS_MAIN(TestDesignArt)
#include "tst_designart.moc"
