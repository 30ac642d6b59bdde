#include "layoutscale.h"

#include <QTest>

// The window's layout at one factor: it fits the area it is given, and
// places that touch as designed still touch.
class TestLayoutScale : public QObject
{
    Q_OBJECT

private slots:
    void fits_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<double>("factor");
        QTest::addColumn<QSize>("window");

        QTest::newRow("800x600") << QSize(800, 600) << 800.0 / 1028 << QSize(800, 574);
        QTest::newRow("1280x800 at 150 %") << QSize(853, 533) << 533.0 / 737 << QSize(743, 533);
        QTest::newRow("exactly the window") << QSize(1028, 737) << 1.0 << QSize(1028, 737);
        QTest::newRow("wider screen") << QSize(1920, 1080) << 1.0 << QSize(1028, 737);
        QTest::newRow("one pixel too low") << QSize(1280, 736) << 736.0 / 737 << QSize(1027, 736);
        QTest::newRow("unknown area") << QSize() << 1.0 << QSize(1028, 737);
    }
    void fits()
    {
        QFETCH(QSize, available);
        QFETCH(double, factor);
        QFETCH(QSize, window);
        const LayoutScale scale = LayoutScale::toFit(QSize(1028, 737), available);
        QCOMPARE(scale.factor(), factor);
        QCOMPARE(scale.size(QSize(1028, 737)), window);
        if (!available.isEmpty())
            QVERIFY(available.expandedTo(window) == available);
    }

    void places_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QRect>("designed");
        QTest::addColumn<QRect>("scaled");

        QTest::newRow("as designed") << 1.0 << QRect(146, 0, 197, 731) << QRect(146, 0, 197, 731);
        QTest::newRow("half") << 0.5 << QRect(969, 5, 50, 43) << QRect(485, 3, 25, 21);
        QTest::newRow("0.7") << 0.7 << QRect(84, 301, 29, 37) << QRect(59, 211, 20, 26);
        // Factors of 1 or more, and none at all, leave the layout alone.
        QTest::newRow("no growing") << 1.5 << QRect(10, 10, 20, 20) << QRect(10, 10, 20, 20);
        QTest::newRow("no factor") << 0.0 << QRect(10, 10, 20, 20) << QRect(10, 10, 20, 20);
    }
    void places()
    {
        QFETCH(double, factor);
        QFETCH(QRect, designed);
        QFETCH(QRect, scaled);
        QCOMPARE(LayoutScale(factor).place(designed), scaled);
    }

    // CBL/LEFT ends where CBL/OK begins, and the keypad box ends where the
    // window's right edge is: at every factor the scaled edges meet too.
    void neighboursStayNeighbours()
    {
        for (double factor = 0.30; factor < 1.0; factor += 0.0137) {
            const LayoutScale scale(factor);
            QCOMPARE(scale.place(QRect(54, 299, 30, 35)).right() + 1, scale.place(QRect(84, 301, 29, 37)).left());
            QCOMPARE(scale.place(QRect(969, 5, 59, 43)).right() + 1, scale.size(QSize(1028, 737)).width());
        }
    }
};

QTEST_APPLESS_MAIN(TestLayoutScale)
#include "tst_layoutscale.moc"
