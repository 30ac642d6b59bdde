// The look rules on controls of their own, without a window around them.

#include "ibtn.h"
#include "lookrules.h"
#include "remotesession.h"

#include <QLabel>
#include <QTest>

namespace {

// The controls the rules draw, shown on one parent.
struct Controls
{
    QWidget parent;
    QHash<QString, QPixmap> panels;
    QLabel *image4 = new QLabel(&parent);
    QLabel *image5 = new QLabel(&parent);
    QLabel *image7 = new QLabel(&parent);
    QLabel *image8 = new QLabel(&parent);
    LookRules look{{image4, image5, image7, image8, new QLabel(&parent), new QLabel(&parent), new IBtn(&parent),
                    new IBtn(&parent), new IBtn(&parent), new QWidget(&parent)},
                   panels};

    Controls() { parent.show(); }

    QString visible() const
    {
        QStringList shown;
        const std::pair<const char *, QLabel *> images[] = {
            {"Image4", image4}, {"Image5", image5}, {"Image7", image7}, {"Image8", image8}};
        for (const auto &[name, label] : images) {
            if (label->isVisible())
                shown << QLatin1String(name);
        }
        return shown.join(QLatin1Char(' '));
    }
};

} // namespace

Q_DECLARE_METATYPE(RemoteSession::Mode)

class TestLookRules : public QObject
{
    Q_OBJECT

private slots:
    // Which mode picture shows, from every picture shown but Image8 as set.
    void modePictures_data()
    {
        QTest::addColumn<RemoteSession::Mode>("mode");
        QTest::addColumn<bool>("anyLearned");
        QTest::addColumn<bool>("image8Before");
        QTest::addColumn<QString>("visible");
        using M = RemoteSession::Mode;
        QTest::newRow("learning") << M::Learning << true << true << "Image5";
        QTest::newRow("deleting keeps Image8 shown") << M::Deleting << false << true << "Image7 Image8";
        QTest::newRow("deleting keeps Image8 hidden") << M::Deleting << true << false << "Image7";
        QTest::newRow("idle, a key learned") << M::Idle << true << true << "Image4";
        QTest::newRow("idle, none learned") << M::Idle << false << false << "Image8";
    }
    void modePictures()
    {
        QFETCH(RemoteSession::Mode, mode);
        QFETCH(bool, anyLearned);
        QFETCH(bool, image8Before);
        QFETCH(QString, visible);
        Controls c;
        for (QLabel *image : {c.image4, c.image5, c.image7})
            image->show();
        c.image8->setVisible(image8Before);
        c.look.showMode(mode, anyLearned);
        QCOMPARE(c.visible(), visible);
    }
};

QTEST_MAIN(TestLookRules)
#include "tst_lookrules.moc"
