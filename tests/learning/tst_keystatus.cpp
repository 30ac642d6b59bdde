/*
 * Tests the helpers over a key status list, whose entries take the form code|state with 0 empty, 1
 * assigned and 2 learned. They cover lookup by code, state changes, the check for any learned key,
 * and deciding which button pictures to repaint. A button's number is its index in the button
 * list.
 */
#include "keystatuslist.h"

#include <QTest>

using namespace keystatus;

namespace {

// Each change is written as button:look, followed by +disable when the key must be disabled before
// repainting.
QString render(const QList<KeyPictureChange> &changes)
{
    QStringList out;
    for (const KeyPictureChange &c : changes)
        out << QStringLiteral("%1:%2%3")
                   .arg(c.button)
                   .arg(c.look == KeyPictureChange::Look::Learned ? u"learned" : u"assigned")
                   .arg(c.disableFirst ? u"+disable" : u"");
    return out.join(u' ');
}

QString stateText(std::optional<KeyState> s)
{
    // A KeyState's value is its state character, so char(*s) gives "0", "1" or "2".
    return s ? QString(QChar(char(*s))) : QStringLiteral("none");
}

} // namespace

class TestKeyStatus : public QObject
{
    Q_OBJECT

private slots:
    // Record numbers are found without case; states are judged exactly.
    void lookups_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("state");
        QTest::newRow("empty key") << "00" << 0 << "0";
        QTest::newRow("assigned key") << "01" << 1 << "1";
        QTest::newRow("learned key") << "7A" << 3 << "2";
        QTest::newRow("other case") << "7a" << 3 << "none";
        QTest::newRow("absent") << "86" << -1 << "none";
        QTest::newRow("command button") << "" << -1 << "none";
        // Neither the empty code nor "|2" finds the codeless entry, so an empty code never
        // matches.
        QTest::newRow("entry without a code") << "|2" << -1 << "none";
    }
    void lookups()
    {
        QFETCH(QString, code);
        QFETCH(int, index);
        QFETCH(QString, state);
        // The codeless entry "|2" sits before 7A, which is why 7A's index is 3.
        const QStringList list{"00|0", "01|1", "|2", "7A|2", "05|"};
        QCOMPARE(KeyEntryIndex(list, code).value_or(-1), index);
        QCOMPARE(stateText(KeyStateOf(list, code)), state);
    }

    void changesKeepTheEntrysOwnCode()
    {
        QStringList list{"00|0", "7A|2", "02|2"};
        // Reset matches the code exactly, so 7a leaves 7A's entry untouched.
        ResetKeyState(list, u"7a");
        QCOMPARE(list, QStringList({"00|0", "7A|2", "02|2"}));
        SetKeyState(list, *KeyEntryIndex(list, u"7a"), KeyState::Empty);
        ResetKeyState(list, u"02");
        SetKeyState(list, 0, KeyState::Learned);
        // Index 3 is past the end of the list, and the call changes nothing.
        SetKeyState(list, 3, KeyState::Learned);
        // 7A keeps its own upper-case code even though it was found as 7a.
        QCOMPARE(list, QStringList({"00|2", "7A|0", "02|0"}));
    }

    void anyLearnedKey()
    {
        QVERIFY(!AnyLearnedKey({}));
        QVERIFY(!AnyLearnedKey({"00|0", "01|1", "02|"}));
        QVERIFY(AnyLearnedKey({"00|0", "01|2"}));
    }

    // Learned keys are disabled then painted learned, assigned keys painted
    // assigned; empty keys, command buttons and other-case codes are left
    // alone, and a reset key is not repainted.
    void refreshDecisions()
    {
        QStringList list{"00|0", "01|1", "02|2", "7A|2"};
        // Index 0 is a command button, and indexes 4 and 5 differ only in letter case.
        const QStringList buttons{"", "00", "01", "02", "7a", "7A"};
        QCOMPARE(render(RefreshKeyPictures(list, buttons)),
                 QStringLiteral("2:assigned 3:learned+disable 5:learned+disable"));
        ResetKeyState(list, u"02");
        QCOMPARE(render(RefreshKeyPictures(list, buttons)), QStringLiteral("2:assigned 5:learned+disable"));
        QVERIFY(RefreshKeyPictures({}, buttons).isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestKeyStatus)
#include "tst_keystatus.moc"
