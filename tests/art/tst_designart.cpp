#include "designart.h"
#include "keypadlayout.h"
#include "picturepacks.h"

#include <QImageReader>
#include <QResource>
#include <QTest>

// The window's design pictures are compiled in, each at the size of the
// control that shows it.
class TestDesignArt : public QObject
{
    Q_OBJECT

private slots:
    void pictures_data();
    void pictures();
    void keyPictures();
};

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
        const QImage plain(QStringLiteral(":/plain/gif%1").arg(key.codeText().toInt(nullptr, 16)), "gif");
        QVERIFY2(plain == image, key.control);
    }
    QResource::unregisterResource(QStringLiteral(KT_BIN_DIR "/keyart1.rcc"), QStringLiteral("/plain"));
}

QTEST_GUILESS_MAIN(TestDesignArt)
#include "tst_designart.moc"
