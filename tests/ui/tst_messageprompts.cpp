/*
 * Checks each MessagePrompts box as the user meets it by running the prompt while a 10 ms polling
 * timer waits for the modal QMessageBox, records its title, text, icon, buttons and default
 * button, then presses Return or Escape to close it. Each data row gives a kind number, which
 * boxes() maps to one prompt method, plus the key to press, the expected look and the boolean the
 * prompt should return. The title is set once in initTestCase, and most rows expect it; the hint
 * rows expect "HINT" instead. Kinds 0 and 6 return nothing, so their rows check only the look.
 */
#include "messageprompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

// Each box as the user meets it: title, icon, buttons, the default button,
// and what Enter and Escape answer.
class TestMessagePrompts : public QObject
{
    Q_OBJECT

    struct Seen
    {
        QString title;
        QString text;
        // NoIcon and NoButton stay in place unless the timer finds a box, so a box that never
        // appeared fails the icon and default-button comparisons.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton byDefault = QMessageBox::NoButton;
    };

    // Runs `prompt` and, once its box is up, records it and presses `key`.
    static Seen answer(const std::function<void()> &prompt, Qt::Key key)
    {
        Seen seen;
        // The timer is started before prompt() because the prompt blocks inside the box's own
        // event loop. The timer's timeouts are handled in that loop, so the lambda runs while the
        // box is up.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, poll, [&seen, poll, key] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // On ticks before the box exists, or while another modal widget is active, the lambda
            // returns and polling continues.
            if (!box)
                return;
            poll->stop();
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            seen.buttons = box->standardButtons();
            // defaultButton() gives the push button, and standardButton() maps it back to its
            // StandardButton value, which gives NoButton if it is not a standard one.
            seen.byDefault = box->standardButton(box->defaultButton());
            // The key goes to the box itself, so Return triggers the default button and Escape
            // triggers the box's escape button, which gives each row's result.
            QTest::keyClick(box, key);
            // deleteLater postpones the timer's deletion to the event loop, so the timer is not
            // destroyed inside its own timeout handler.
            poll->deleteLater();
        });
        poll->start(10);
        prompt();
        return seen;
    }

private slots:
    // Every row except the hint rows expects this exact title, so the rows and this call must
    // change together.
    void initTestCase() { setPromptTitle(QStringLiteral("HLV-718")); }

    void boxes_data()
    {
        using B = QMessageBox;
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("byDefault");
        QTest::addColumn<bool>("result");

        // The flag sets are stored as int because the columns are int; the comparisons in boxes()
        // cast the recorded QFlags to int as well.
        const int hintRetry = B::Retry | B::Cancel;
        const int hintOk = B::Ok | B::Cancel;
        const int yesNo = B::Yes | B::No;
        QTest::newRow("information") << 0 << int(Qt::Key_Return) << "HLV-718" << int(B::Information) << int(B::Ok)
                                     << int(B::Ok) << true;
        QTest::newRow("question yes") << 1 << int(Qt::Key_Return) << "HLV-718" << int(B::Question) << yesNo
                                      << int(B::Yes) << true;
        QTest::newRow("question escape") << 1 << int(Qt::Key_Escape) << "HLV-718" << int(B::Question) << yesNo
                                         << int(B::Yes) << false;
        QTest::newRow("info question") << 2 << int(Qt::Key_Return) << "HLV-718" << int(B::Information) << yesNo
                                       << int(B::Yes) << true;
        QTest::newRow("link enter retries") << 3 << int(Qt::Key_Return) << "HLV-718" << int(B::Question)
                                            << int(B::Retry | B::Cancel) << int(B::Retry) << true;
        QTest::newRow("link escape cancels") << 3 << int(Qt::Key_Escape) << "HLV-718" << int(B::Question)
                                             << int(B::Retry | B::Cancel) << int(B::Retry) << false;
        QTest::newRow("hint retry") << 4 << int(Qt::Key_Return) << "HINT" << int(B::NoIcon) << hintRetry
                                    << int(B::Retry) << true;
        QTest::newRow("hint retry escape")
            << 4 << int(Qt::Key_Escape) << "HINT" << int(B::NoIcon) << hintRetry << int(B::Retry) << false;
        QTest::newRow("hint ok") << 5 << int(Qt::Key_Return) << "HINT" << int(B::NoIcon) << hintOk << int(B::Ok)
                                 << true;
        QTest::newRow("hint ok escape") << 5 << int(Qt::Key_Escape) << "HINT" << int(B::NoIcon) << hintOk << int(B::Ok)
                                        << false;
        QTest::newRow("error") << 6 << int(Qt::Key_Return) << "HLV-718" << int(B::Critical) << int(B::Ok) << int(B::Ok)
                               << true;
        // In the warning box No is the default, so Enter answers false just as Escape does.
        QTest::newRow("warning enter says no")
            << 7 << int(Qt::Key_Return) << "HLV-718" << int(B::Warning) << yesNo << int(B::No) << false;
        QTest::newRow("warning escape says no")
            << 7 << int(Qt::Key_Escape) << "HLV-718" << int(B::Warning) << yesNo << int(B::No) << false;
    }
    void boxes()
    {
        QFETCH(int, kind);
        QFETCH(int, key);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, byDefault);
        QFETCH(bool, result);

        MessagePrompts prompts;
        const QString text = QStringLiteral("POWER/TVbutton has learnt, do you need to learn again?");
        // got starts true so that kinds 0 and 6, which set nothing, match their rows' expected
        // true.
        bool got = true;
        const Seen seen = answer(
            [&] {
                // The kind numbers 0 to 7 here must match the first column of boxes_data.
                switch (kind) {
                case 0:
                    prompts.information(text);
                    break;
                case 1:
                    got = prompts.question(text, Prompts::Icon::Question);
                    break;
                case 2:
                    got = prompts.question(text, Prompts::Icon::Information);
                    break;
                case 3:
                    got = prompts.retryLink(text);
                    break;
                case 4:
                    got = prompts.hintRetryCancel(text);
                    break;
                case 5:
                    got = prompts.hintOkCancel(text);
                    break;
                case 6:
                    prompts.errorReport(text);
                    break;
                case 7:
                    got = prompts.warningQuestion(text);
                    break;
                }
            },
            Qt::Key(key));
        QCOMPARE(seen.title, title);
        QCOMPARE(seen.text, text);
        QCOMPARE(int(seen.icon), icon);
        QCOMPARE(int(seen.buttons), buttons);
        QCOMPARE(int(seen.byDefault), byDefault);
        QCOMPARE(got, result);
    }
};

QTEST_MAIN(TestMessagePrompts)
#include "tst_messageprompts.moc"
