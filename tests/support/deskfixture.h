#pragma once

// The main window on a desk: the virtual remote in-process behind a link
// that records the writes it took and can refuse chosen ones or hold a
// capture call, prompts answered by the test, and a converter the test may
// fix. Shared by the learning and deleting window tests.

#include "devicelink.h"
#include "fakedisplay.h"
#include "fixedconverter.h"
#include "hextext.h"
#include "ibtn.h"
#include "keystatuslist.h"
#include "mainkeytutor.h"
#include "memorylayout.h"
#include "memorymap.h"
#include "prompts.h"
#include "recordingopener.h"
#include "urcsimcore.h"

#include <QAnyStringView>
#include <QFile>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWaitCondition>

#include <functional>
#include <memory>
#include <vector>

class DeskRemote : public DeviceLink
{
public:
    UrcSimCore core;

    // The writes the remote took, "AAAA DATA", in order.
    QStringList writes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }
    void clearWrites()
    {
        QMutexLocker lock(&m_mutex);
        m_writes.clear();
    }
    // Writes starting at this address are refused.
    void failWritesAt(quint32 address)
    {
        QMutexLocker lock(&m_mutex);
        m_failing.insert(address);
    }
    // The next RCollectCodeInfo waits until release() and then answers
    // `reply` (nothing when none).
    void holdCollect()
    {
        QMutexLocker lock(&m_mutex);
        m_hold = true;
        m_held = false;
    }
    bool collectHeld() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held;
    }
    void release(std::optional<QByteArray> reply = std::nullopt)
    {
        QMutexLocker lock(&m_mutex);
        m_hold = false;
        m_heldReply = std::move(reply);
        m_released.wakeAll();
    }

    bool link_state() override { return core.link_state(); }
    std::optional<QByteArray> ReadVersion(int bufferSize) override { return core.ReadVersion(bufferSize); }
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override
    {
        return core.readdatav20(bufferSize, count, high, low, mode);
    }
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low,
                      QByteArrayView data) override
    {
        const QByteArray address = high.toByteArray() + low.toByteArray();
        QMutexLocker lock(&m_mutex);
        if (m_failing.contains(hextext::value(address).value_or(0)))
            return false;
        if (!core.writedatav20(selector, high, low, data))
            return false;
        m_writes << QString::fromLatin1(address + ' ' + data.toByteArray());
        return true;
    }
    std::optional<QByteArray> RBasicInfo(int bufferSize) override { return core.RBasicInfo(bufferSize); }
    bool SetCodeCarrierWave() override { return core.SetCodeCarrierWave(); }
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override
    {
        {
            QMutexLocker lock(&m_mutex);
            if (m_hold) {
                m_held = true;
                while (m_hold)
                    m_released.wait(&m_mutex);
                m_held = false;
                auto reply = std::move(m_heldReply);
                m_heldReply.reset();
                return reply;
            }
        }
        return core.RCollectCodeInfo(bufferSize);
    }

    // Memory as the remote holds it, as upper-case hex.
    QByteArray peek(quint32 address, int bytes) const
    {
        return core.memory().mid(address, bytes).toHex().toUpper();
    }
    void poke(quint32 address, const char *hex) { core.poke(address, QByteArray::fromHex(hex)); }

private:
    mutable QMutex m_mutex;
    QWaitCondition m_released;
    QStringList m_writes;
    QSet<quint32> m_failing;
    bool m_hold = false;
    bool m_held = false;
    std::optional<QByteArray> m_heldReply;
};

// Every box recorded as "kind: text"; questions answered by `answer`
// (Yes when none is set).
class DeskPrompts : public Prompts
{
public:
    QStringList shown;
    std::function<bool(const QString &text)> answer;
    std::function<void(const QString &text)> onInformation;

    void information(const QString &text) override
    {
        shown << QStringLiteral("information: ") + text;
        if (onInformation)
            onInformation(text);
    }
    bool question(const QString &text, Icon icon) override
    {
        shown << (icon == Icon::Question ? QStringLiteral("question?: ") : QStringLiteral("question: ")) + text;
        return answer ? answer(text) : true;
    }
    bool retryLink(const QString &text) override
    {
        shown << QStringLiteral("retryLink: ") + text;
        return true;
    }
    bool hintRetryCancel(const QString &text) override
    {
        shown << QStringLiteral("hintRetryCancel: ") + text;
        return true;
    }
    bool hintOkCancel(const QString &text) override
    {
        shown << QStringLiteral("hintOkCancel: ") + text;
        return false;
    }
    void errorReport(const QString &text) override { shown << QStringLiteral("errorReport: ") + text; }
};

// Record index of a key code on the factory remote: codes count in octal
// (00-07, 10-17 ...).
inline int indexOf(QAnyStringView code)
{
    return code.toString().toInt(nullptr, 8);
}

// Per-user files go to the test folder; the window needs the picture packs.
// False when the packs are not built.
inline bool prepareWindowTests()
{
    QStandardPaths::setTestModeEnabled(true);
    return QFile::exists(QStringLiteral(KT_BIN_DIR "/keyart1.rcc"));
}

// The record of key index i as the factory remote holds it.
inline quint32 recordAddress(int index)
{
    return memorylayout::kKeyTableAddress + quint32(memorylayout::kKeyRecordSize * index);
}

inline QString hex4(quint32 address)
{
    return QString::fromLatin1(hextext::upper(address, 4));
}

// NEC: leader, address 04 and command 08 with their inverses, end mark.
inline std::vector<int> necSignal()
{
    std::vector<int> d{9000, 4500};
    const quint32 bits = 0x04u | (0xFBu << 8) | (0x08u << 16) | (0xF7u << 24);
    for (int i = 0; i < 32; ++i) {
        d.push_back(560);
        d.push_back(bits >> i & 1 ? 1690 : 560);
    }
    d.push_back(560);
    return d;
}

struct Desk
{
    DeskRemote remote;
    DeskPrompts prompts;
    FakeDisplay display;
    RecordingOpener opener;
    FixedConverter fixed;
    QTemporaryDir folder;
    Tmainkeytutor::Environment environment;
    std::unique_ptr<Tmainkeytutor> window;

    Desk()
    {
        environment.prompts = &prompts;
        environment.display = &display;
        environment.packFolders = {QStringLiteral(KT_BIN_DIR)};
        environment.movieFile = folder.filePath(QStringLiteral("888.swf"));
        IBtn::setShellOpener(&opener);
    }
    ~Desk()
    {
        remote.release();
        if (window) {
            if (window->LearnMode())
                window->beginstudyibtnClick();
            window->close();
            window.reset();
        }
        IBtn::setShellOpener(nullptr);
    }

    // Converting gives `text` instead of asking the library.
    void convertTo(const QByteArray &text)
    {
        fixed.text = text;
        environment.converter = &fixed;
    }

    Tmainkeytutor &open()
    {
        window = std::make_unique<Tmainkeytutor>(remote, environment);
        window->show();
        return *window;
    }

    // Marks key record `index` Learned in the remote, as a record of a
    // code the remote knows.
    void learnedOnRemote(int index)
    {
        remote.core.poke(recordAddress(index), QByteArray::fromHex("C00000050000"));
    }

    template<typename T = QWidget>
    T *control(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }
    IBtn *key(const char *code) const { return window->keyByCode(QLatin1String(code)); }
    QString status() const { return control<QLabel>("runstate_lab")->text(); }

    static void click(QWidget *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
    }
    void clickStart() const { click(control("beginstudyibtn")); }

    // Sends the signal once the remote waits for one.
    bool send(int carrierHz, const std::vector<int> &durationsUs)
    {
        return QTest::qWaitFor([&] { return remote.core.waitingForSignal(); }, 5000)
            && remote.core.sendSignal(carrierHz, durationsUs);
    }
    // Waits until the end of the capture thread has been handled.
    bool captureHandled() const
    {
        return QTest::qWaitFor([&] { return window->captureThread() == nullptr; }, 10000);
    }

    // The window's tables, and what a fresh start would read of the remote.
    QString tables() const { return describeTables(window->tables()); }
    QString freshTables()
    {
        QString error;
        const auto fresh = memorymap::readTables(remote.core, &error);
        return fresh ? describeTables(*fresh) : QStringLiteral("unreadable: ") + error;
    }

    bool shows(const QWidget *w, const QPixmap &picture) const
    {
        const QPixmap shown = w->property("pixmap").value<QPixmap>();
        return !picture.isNull() && shown.toImage() == picture.toImage();
    }
    bool keyShows(const char *code, KeySet set) const
    {
        return shows(key(code), window->keyPictures().picture(set, QString::fromLatin1(code)));
    }
    bool panelShows(const char *name, const char *panel) const
    {
        return shows(control(name), window->panels().value(QLatin1String(panel)));
    }
};
