/*
 * Checks nearestPlace on the keypad's key rectangles. From a key's index and a Direction it gives
 * the index of the key to move to, or nothing where the arrow stays. It also gives nothing for an
 * index outside the list or for an empty list.
 */
#include "keypadlayout.h"
#include "nearestplace.h"

#include <QTest>

// Arrow keys on the keypad: rows of four and the two navigation clusters.
class TestNearestPlace : public QObject
{
    Q_OBJECT

    static QList<QRect> keypadPlaces()
    {
        // Built in keypadKeys order, so an index into it is also an index into keypadKeys.
        QList<QRect> places;
        for (const KeypadKey &key : keypadKeys())
            places << key.place;
        return places;
    }

    static qsizetype indexOf(const QString &code)
    {
        const KeypadKey *key = keypadKeyByCode(code);
        // The index is the key's offset in keypadKeys' storage; an unknown code gives -1.
        return key ? key - keypadKeys().data() : -1;
    }

private slots:
    void keypad_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("to"); // empty: the arrow stays

        // Directions go through the test data as ints and are cast back in keypad.
        const int left = int(Direction::Left), right = int(Direction::Right), up = int(Direction::Up),
                  down = int(Direction::Down);
        QTest::newRow("along a row") << "00" << right << "01";
        QTest::newRow("past the row's end") << "03" << right << "";
        QTest::newRow("row below") << "00" << down << "04";
        QTest::newRow("above the top row") << "00" << up << "";
        QTest::newRow("cluster: OK up") << "44" << up << "41";
        QTest::newRow("cluster: OK left") << "44" << left << "43";
        QTest::newRow("cluster: OK down") << "44" << down << "47";
        QTest::newRow("into the cluster") << "37" << down << "42";
        QTest::newRow("DVD cluster: OK right") << "71" << right << "72";
        QTest::newRow("below the last row") << "85" << down << "";
        QTest::newRow("last row, leftmost") << "82" << left << "";
    }
    void keypad()
    {
        QFETCH(QString, from);
        QFETCH(int, direction);
        QFETCH(QString, to);
        const std::optional<qsizetype> next = nearestPlace(keypadPlaces(), indexOf(from), Direction(direction));
        QCOMPARE(next ? keypadKeys()[*next].codeText() : QString(), to);
    }

    void outsideThePlaces()
    {
        QVERIFY(!nearestPlace(keypadPlaces(), -1, Direction::Right));
        // kKeypadKeyCount is one past the last index.
        QVERIFY(!nearestPlace(keypadPlaces(), kKeypadKeyCount, Direction::Right));
        QVERIFY(!nearestPlace({}, 0, Direction::Left));
    }
};

QTEST_APPLESS_MAIN(TestNearestPlace)
#include "tst_nearestplace.moc"
