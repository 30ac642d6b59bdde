/*
 * Checks that the keytutor log categories stay silent by default and, once filter rules enable
 * them, print exactly the expected lines for the start-up handshake and for code-storage writes. A
 * message handler installed for the whole run collects every message whose category starts with
 * "keytutor." into g_logged and passes any other message on. init and cleanup clear the filter
 * rules, so each test function and data row starts with every category off. Each test sets its
 * rules, runs a handshake or a learn against a FakeRemote, and compares the collected lines
 * verbatim.
 */
#include "codestorage.h"
#include "devicelog.h"
#include "factorylayout.h"
#include "fakeremote.h"
#include "handshake.h"
#include "keytutortexts.h"
#include "learninglog.h"
#include "scriptedprompts.h"
#include "tablesfixture.h"

#include <QLoggingCategory>
#include <QTest>

using namespace factorylayout;

namespace {

// A code whose data goes into the custom area: two blocks.
const QByteArray kStoredCode = "22ABCD::0102:03:::00112233445566778899AABBCCDDEEFF";

// Every message of our categories, as "CATEGORY: MESSAGE"; everything else
// goes on to the handler that was there before.
QStringList g_logged;
// Holds the handler that qInstallMessageHandler returned in initTestCase; cleanupTestCase puts it
// back, and keep forwards to it in the meantime.
QtMessageHandler g_previous = nullptr;

// Runs for every message of the process. For example, a debug line "link up" in category
// keytutor.device is stored as "keytutor.device: link up". Other categories reach the previous
// handler, so QTest's own output still shows; with no previous handler they are dropped.
void keep(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message without a category gets an empty name, which fails the prefix test and is
    // forwarded.
    const QLatin1StringView category(context.category ? context.category : "");
    if (category.startsWith(QLatin1StringView("keytutor.")))
        g_logged << category + QLatin1StringView(": ") + message;
    else if (g_previous)
        g_previous(type, context, message);
}

// Checks the four levels a category can report through isXxxEnabled; offByDefault needs all four
// off.
bool anyLevelOn(const QLoggingCategory &category)
{
    return category.isDebugEnabled() || category.isInfoEnabled() || category.isWarningEnabled()
        || category.isCriticalEnabled();
}

} // namespace

// The logs are off unless a rule turns them on (ctest runs this with an
// empty QT_LOGGING_RULES); once on, they tell the decisions taken.
class TestLogs : public QObject
{
    Q_OBJECT

private slots:
    // Installed once for the whole test case, not per function, so the saved previous handler is
    // the real one and not keep itself.
    void initTestCase() { g_previous = qInstallMessageHandler(keep); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous); }
    void init()
    {
        // Clearing the rules here means a rule set by an earlier function or data row cannot turn
        // a category on for this one.
        QLoggingCategory::setFilterRules(QString());
        g_logged.clear();
    }
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }

    // Runs the start-up, one learn that succeeds and one whose write is refused with no rule set,
    // so both the success path and the failure path must log nothing.
    void offByDefault()
    {
        QVERIFY(!anyLevelOn(lcDevice()));
        QVERIFY(!anyLevelOn(lcLearning()));

        // A start-up, a key learned and a write refused: nothing.
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        CodeStorage storage(link, *tables);
        QCOMPARE(storage.learn(u"03", kStoredCode).status, LearnOutcome::Status::Stored);
        // Refuses writes at the record that sits four record sizes past the start of the key
        // table, so the learn of key 04 ends in WriteFailed.
        link.failWritesAt(kKeyTableAddress + 4 * kKeyRecordSize);
        QCOMPARE(storage.learn(u"04", kStoredCode).status, LearnOutcome::Status::WriteFailed);
        QCOMPARE(g_logged, QStringList());
    }

    // Each row names an injected fault and the exact lines that follow. A clean start-up logs four
    // lines. A missing link logs two. Old firmware logs three lines and then fails with the text
    // that keytutortext::oldFirmware returns.
    void handshakeSteps_data()
    {
        QTest::addColumn<QString>("fault"); // "", "unplugged", "old firmware"
        QTest::addColumn<QStringList>("logged");
        const QString up = QStringLiteral("keytutor.device: handshake: link up");
        const QString version = QStringLiteral("keytutor.device: handshake: library version '1020'");
        QTest::newRow("complete") << QString()
                                  << QStringList{up, version,
                                                 "keytutor.device: handshake: model '1004', firmware '0102'",
                                                 "keytutor.device: handshake: complete: 70 key records, 80 directory "
                                                 "slots, 4096 custom blocks"};
        QTest::newRow("no link, retry cancelled")
            << QStringLiteral("unplugged")
            << QStringList{"keytutor.device: handshake: no link, asking to retry",
                           "keytutor.device: handshake: start-up fails: no link, retry cancelled"};
        QTest::newRow("old firmware") << QStringLiteral("old firmware")
                                      << QStringList{up, version,
                                                     "keytutor.device: handshake: model '1004', firmware '0002'",
                                                     "keytutor.device: handshake: start-up fails: "
                                                         + keytutortext::oldFirmware()};
    }
    // Turns every keytutor category on before the link exists, so the whole handshake is captured
    // from its first step.
    void handshakeSteps()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, logged);
        QLoggingCategory::setFilterRules(QStringLiteral("keytutor.*=true"));
        FakeRemote link;
        // Unplugging the core makes the handshake ask to retry; the prompts built with false
        // answer no, which gives the "retry cancelled" line.
        if (fault == "unplugged")
            link.core.unplug();
        // Overwrites the firmware version in the info block with "0002", so the handshake reads
        // firmware '0002' and refuses to start.
        if (fault == "old firmware")
            link.poke(kInfoBlockAddress + kVersionOffset, "0002");
        ScriptedPrompts prompts{false};
        runHandshake(link, prompts);
        QCOMPARE(g_logged, logged);
    }

    // Each memory write of code storage and its result, and the key's
    // outcome; a rule for one category leaves the others off.
    void storageWrites_data()
    {
        // The rules row decides which categories print. With learning.debug only, the learn lines
        // still appear in "data refused"; with device only, nothing appears.
        QTest::addColumn<QString>("rules");
        // A non-zero address makes the fake remote refuse writes there; 0 means no refusal is set
        // up.
        QTest::addColumn<quint32>("refused"); // 0: every write taken
        QTest::addColumn<QStringList>("logged");
        const QString blocks = QStringLiteral("keytutor.learning: code 22ABCD: 2 blocks from block 0");
        const QString record = QStringLiteral("C0008022ABCD010203");
        QTest::newRow("every write taken")
            << QStringLiteral("keytutor.*=true") << 0u
            << QStringList{blocks, "keytutor.learning: write 2000, 16 bytes: done",
                           "keytutor.learning: write 1C00, 992 bytes: done",
                           "keytutor.learning: write 1142, 9 bytes: done",
                           "keytutor.learning: key record 3: stored, record " + record + ", code newly stored"};
        // The first write, the one at 2000, is refused, so the two later writes never happen and
        // the record line reports "write failed" with no "code newly stored".
        QTest::newRow("data refused") << QStringLiteral("keytutor.learning.debug=true") << kCustomAreaAddress
                                      << QStringList{blocks, "keytutor.learning: write 2000, 16 bytes: refused",
                                                     "keytutor.learning: key record 3: write failed, record " + record};
        QTest::newRow("another category on") << QStringLiteral("keytutor.device=true") << 0u << QStringList();
    }
    void storageWrites()
    {
        QFETCH(QString, rules);
        QFETCH(quint32, refused);
        QFETCH(QStringList, logged);
        FakeRemote link;
        auto tables = handshakeTables(link);
        QVERIFY(tables);
        if (refused)
            link.failWritesAt(refused);
        // The rules are set only after handshakeTables has run, so the start-up's own device lines
        // cannot enter g_logged; only the learn is logged.
        QLoggingCategory::setFilterRules(rules);
        CodeStorage(link, *tables).learn(u"03", kStoredCode);
        QCOMPARE(g_logged, logged);
    }
};

QTEST_GUILESS_MAIN(TestLogs)
#include "tst_logs.moc"
