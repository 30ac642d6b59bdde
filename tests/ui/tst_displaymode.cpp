/*
 * Checks the display-mode helpers. checkScreenResolution() runs against a FakeDisplay that reports
 * one size before the message and one after, and must record the expected boxes and switch count
 * in ScriptedPrompts and the fake. modesForSwitch() must pick mode ids from an offered list.
 * createDisplayMode() must measure the test platform's screen.
 */
#include "displaymode.h"
#include "fakedisplay.h"
#include "scriptedprompts.h"

#include <QTest>

namespace {

} // namespace

class TestDisplayMode : public QObject
{
    Q_OBJECT

private slots:
    void screenCheck_data()
    {
        QTest::addColumn<QSize>("before");
        QTest::addColumn<QSize>("afterMessage");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("switches");

        // The message text is compared exactly, including the size written straight after "is" and
        // the "\r\n" line break.
        const QString narrow = QStringLiteral("information: Current differentiate rate of your display is800*600\r\n"
                                              "To run this software, please change it to  1024*768");
        QTest::newRow("800x600") << QSize(800, 600) << QSize(800, 600) << QStringList{narrow} << 1;
        // The second size is read after the message. If the user has already reached 1024x768 by
        // then, no switch is made.
        QTest::newRow("changed by the user meanwhile")
            << QSize(800, 600) << QSize(1024, 768) << QStringList{narrow} << 0;
        QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1024, 768) << QStringList() << 0;
        // Width alone triggers the message: 1023 is below 1024 even though 900 is above 768.
        QTest::newRow("1023 wide") << QSize(1023, 900) << QSize(1023, 900)
                                   << QStringList{QStringLiteral(
                                          "information: Current differentiate rate of your display is1023*900\r\n"
                                          "To run this software, please change it to  1024*768")}
                                   << 1;
        QTest::newRow("1280x800") << QSize(1280, 800) << QSize(1280, 800) << QStringList() << 0;
    }
    void screenCheck()
    {
        QFETCH(QSize, before);
        QFETCH(QSize, afterMessage);
        QFETCH(QStringList, shown);
        QFETCH(int, switches);

        FakeDisplay display;
        display.sizes = {before, afterMessage};
        ScriptedPrompts prompts;
        checkScreenResolution(display, prompts);
        QCOMPARE(prompts.shown, shown);
        QCOMPARE(display.switches, switches);
    }

    void modeChoice_data()
    {
        QTest::addColumn<QList<OfferedMode>>("offered");
        QTest::addColumn<QList<quint64>>("applied");

        // Only 1024x768 modes count. With none offered, nothing is applied.
        QTest::newRow("nothing offered") << QList<OfferedMode>{} << QList<quint64>{};
        QTest::newRow("no 1024x768") << QList<OfferedMode>{{1, 800, 600, 60}, {2, 1280, 1024, 60}} << QList<quint64>{};
        // The first 1024x768 mode offered (id 2 at 75.03 Hz) is applied. No second id follows,
        // because no 90 Hz one exists.
        QTest::newRow("1024x768 without 90 Hz")
            << QList<OfferedMode>{{1, 800, 600, 60}, {2, 1024, 768, 75.03}, {3, 1024, 768, 60.0}} << QList<quint64>{2};
        // The 768x1024 mode at 90 Hz does not count. Id 3 at 89.7 Hz is taken as the 90 Hz one
        // after id 1.
        QTest::newRow("then 90 Hz") << QList<OfferedMode>{{1, 1024, 768, 60.0},
                                                          {2, 768, 1024, 90},
                                                          {3, 1024, 768, 89.7}}
                                    << QList<quint64>{1, 3};
        // When the first 1024x768 mode is already about 90 Hz, it is the only one applied.
        QTest::newRow("first is 90 Hz") << QList<OfferedMode>{{4, 1024, 768, 90.2}, {5, 1024, 768, 60}}
                                        << QList<quint64>{4};
    }
    void modeChoice()
    {
        QFETCH(QList<OfferedMode>, offered);
        QFETCH(QList<quint64>, applied);
        QCOMPARE(modesForSwitch(offered), applied);
    }

    void measuresThePrimaryScreen()
    {
        // kt_add_test gives the offscreen platform one 1280 x 800 screen.
        QCOMPARE(createDisplayMode()->screenSize(), QSize(1280, 800));
    }
};

QTEST_MAIN(TestDisplayMode)
#include "tst_displaymode.moc"
