/*
 * Checks the hextext helpers: value reads hex digits of either case into 32 bits, wordAt reads a
 * 16-bit word low byte first, splitAddress splits an address into two-digit halves, and isHexPairs
 * accepts only whole pairs of hex digits.
 */
#include "hextext.h"

#include <QTest>

class TestHexText : public QObject
{
    Q_OBJECT

private slots:
    void value_data()
    {
        QTest::addColumn<QByteArray>("digits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint32>("expected");
        QTest::newRow("upper") << QByteArray("B03C") << true << 0xB03Cu;
        QTest::newRow("lower") << QByteArray("b03c") << true << 0xB03Cu;
        QTest::newRow("empty") << QByteArray() << false << 0u;
        // An embedded zero byte is refused, not taken as the end of the digits.
        QTest::newRow("zero byte") << QByteArray("4\0", 2) << false << 0u;
        QTest::newRow("not hex") << QByteArray("1G") << false << 0u;
        QTest::newRow("too long") << QByteArray("100000000") << false << 0u;
    }
    void value()
    {
        QFETCH(QByteArray, digits);
        QFETCH(bool, ok);
        QFETCH(quint32, expected);
        const auto v = hextext::value(digits);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, expected);
    }

    void wordIsLowByteFirst()
    {
        // The index counts digit pairs: pairs 2 and 3 are C8 and 0E, giving 0x0EC8, while "00C8"
        // has no second pair after index 1.
        QCOMPARE(hextext::wordAt("0000C80E", 2), std::optional<quint32>(0x0EC8));
        QCOMPARE(hextext::wordAt("00C8", 1), std::nullopt);
    }

    void addressSplit()
    {
        const auto a = hextext::splitAddress(0x1042);
        QVERIFY(a);
        QCOMPARE(a->high, QByteArray("10"));
        QCOMPARE(a->low, QByteArray("42"));
        // Each half is padded to two digits; 0x10000 is too large and gives no value.
        QCOMPARE(hextext::splitAddress(0xA)->high, QByteArray("00"));
        QVERIFY(!hextext::splitAddress(0x10000));
    }

    void hexPairs()
    {
        QVERIFY(hextext::isHexPairs("C00080aB"));
        QVERIFY(!hextext::isHexPairs("C0008"));
        QVERIFY(!hextext::isHexPairs("C0 0"));
    }
};

QTEST_APPLESS_MAIN(TestHexText)
#include "tst_hextext.moc"
