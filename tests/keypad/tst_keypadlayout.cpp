/*
 * Checks the keypad's key table against fixed facts: each key's two-digit code, its control name,
 * its path text, the handler it uses and its rectangle inside kKeypadSize. codesAndNames walks
 * keypadKeys() in order and checks that keypadKeyByCode and keypadKeyByControl lead back to the
 * same key. handlers and captions take their rows from the matching _data methods. places checks
 * geometry for every key outside two code clusters.
 */
#include "keypadlayout.h"

#include <QSet>
#include <QTest>

class TestKeypadLayout : public QObject
{
    Q_OBJECT

private slots:
    void codesAndNames();
    void handlers_data();
    void handlers();
    void places();
    void captions_data();
    void captions();
};

void TestKeypadLayout::codesAndNames()
{
    QSet<QString> controls;
    // Starting at -1 lets the first code, even "00" with value 0, pass the strictly rising check.
    int previous = -1;
    for (const KeypadKey &key : keypadKeys()) {
        // Code order; high digit 0-8, low digit 0-7.
        const QString code = key.codeText();
        QCOMPARE(code.size(), 2);
        QVERIFY2(code[0] >= u'0' && code[0] <= u'8' && code[1] >= u'0' && code[1] <= u'7', qPrintable(code));
        // Read as hexadecimal, "17" is 23 and "20" is 32, so rising values mean the high digit
        // rises first, then the low digit.
        const int value = code.toInt(nullptr, 16);
        QVERIFY2(value > previous, qPrintable(code));
        previous = value;
        QCOMPARE(keypadKeyByCode(code), &key);
        QCOMPARE(keypadKeyByControl(key.controlName()), &key);
        QVERIFY(!key.pathText().isEmpty());
        controls.insert(key.controlName());
    }
    QSet<QString> expected;
    // This gives seventy names, IBtn1 to IBtn73 less three; with each lookup above returning the
    // key itself, no control sits on two keys.
    for (int n = 1; n <= 73; ++n) {
        if (n != 58 && n != 59 && n != 70)
            expected.insert(QStringLiteral("IBtn%1").arg(n));
    }
    QCOMPARE(controls, expected);
    QCOMPARE(keypadKeys().front().pathText(), QStringLiteral("POWER/TV"));
    QCOMPARE(keypadKeys().back().pathText(), QStringLiteral("AMP/VOL-"));
    // "86" has both digits in range, yet no key uses it, so the lookup must give null.
    QVERIFY(!keypadKeyByCode(u"86"));
}

void TestKeypadLayout::handlers_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("handler");

    // The handler column names the control whose handler a key uses: IBtn43 uses IBtn27's, and
    // three cursor keys use IBtn35's.
    QTest::newRow("IBtn27") << "IBtn27"
                            << "CBL/INFO"
                            << "IBtn27";
    QTest::newRow("IBtn43") << "IBtn43"
                            << "CBL/PREV"
                            << "IBtn27";
    QTest::newRow("IBtn35") << "IBtn35"
                            << "CBL/UP"
                            << "IBtn35";
    QTest::newRow("IBtn49") << "IBtn49"
                            << "CBL/LEFT"
                            << "IBtn35";
    QTest::newRow("IBtn53") << "IBtn53"
                            << "CBL/RIGHT"
                            << "IBtn35";
    QTest::newRow("IBtn57") << "IBtn57" << QString::fromUtf8("CBL/前") << "IBtn35";
    QTest::newRow("IBtn1") << "IBtn1"
                           << "POWER/TV"
                           << "IBtn1";
}

void TestKeypadLayout::handlers()
{
    QFETCH(QString, control);
    QFETCH(QString, path);
    QFETCH(QString, handler);
    const KeypadKey *key = keypadKeyByControl(control);
    QVERIFY(key);
    QCOMPARE(key->pathText(), path);
    QCOMPARE(key->handlerName(), handler);

    // Only these four share another key's handler.
    int shared = 0;
    for (const KeypadKey &k : keypadKeys())
        shared += k.handlerName() != k.controlName();
    QCOMPARE(shared, 4);
}

void TestKeypadLayout::places()
{
    const QRect box(QPoint(0, 0), kKeypadSize);
    QList<QRect> rowKeys;
    for (const KeypadKey &key : keypadKeys()) {
        QVERIFY2(box.contains(key.place), key.path);
        const int left = key.place.left();
        // Left edges must fall in one of four column bands.
        const bool inColumn = (left >= 22 && left <= 25) || (left >= 62 && left <= 64) || (left >= 102 && left <= 105)
            || (left >= 143 && left <= 147);
        const int value = key.codeText().toInt(nullptr, 16);
        // Keys with codes 0x40 to 0x50 and 0x65 to 0x75 skip the column, size and overlap checks;
        // 0x40's box, for example, starts at x 17, outside every band.
        const bool cluster = (value >= 0x40 && value <= 0x50) || (value >= 0x65 && value <= 0x75);
        if (cluster)
            continue;
        QVERIFY2(inColumn, key.path);
        QVERIFY2(key.place.width() >= 27 && key.place.width() <= 42, key.path);
        QVERIFY2(key.place.height() >= 16 && key.place.height() <= 33, key.path);
        // Only keys that reached this point go into rowKeys, so each one is checked against the
        // earlier ones outside the clusters.
        for (const QRect &other : std::as_const(rowKeys))
            QVERIFY2(!other.intersects(key.place), key.path);
        rowKeys << key.place;
    }
    // Of the seventy keys, 52 lie outside the two clusters.
    QCOMPARE(rowKeys.size(), 52);
    QCOMPARE(keypadKeyByCode(u"40")->place, QRect(17, 273, 55, 34));
    QCOMPARE(keypadKeyByCode(u"75")->place, QRect(148, 512, 25, 22));
}

void TestKeypadLayout::captions_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("caption");
    // keyCaption drops the text up to the first slash and trims spaces, but keeps any later slash
    // and any inner space.
    QTest::newRow("plain") << "TV/VOL+"
                           << "VOL+";
    QTest::newRow("second slash kept, space trimmed") << "TV/ AV/TV"
                                                      << "AV/TV";
    QTest::newRow("power") << "POWER/TV"
                           << "TV";
    QTest::newRow("CJK") << QString::fromUtf8("CBL/后") << QString::fromUtf8("后");
    QTest::newRow("inner space kept") << "DVD/TOP MENU"
                                      << "TOP MENU";
}

void TestKeypadLayout::captions()
{
    QFETCH(QString, path);
    QFETCH(QString, caption);
    QCOMPARE(keyCaption(path), caption);
}

QTEST_APPLESS_MAIN(TestKeypadLayout)
#include "tst_keypadlayout.moc"
