#pragma once

// The main window on a desk: the virtual remote in-process behind a link
// that records the writes it took and can refuse chosen ones or hold a
// capture call, prompts answered by the test, a display of a set size, a
// shell opener that records and a converter the test may fix; picture packs
// from the build, the movie in a temporary folder. Shared by the window
// tests and the program's own.

#include "devicemap.h"
#include "fakedisplay.h"
#include "fakeremote.h"
#include "fixedconverter.h"
#include "ibtn.h"
#include "keystatuslist.h"
#include "mainkeytutor.h"
#include "necsignal.h"
#include "recordingopener.h"
#include "scriptedprompts.h"
#include "tablesfixture.h"

#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

// Per-user files go to the test folder; the window needs the picture packs.
// False when the packs are not built.
inline bool prepareWindowTests()
{
    QStandardPaths::setTestModeEnabled(true);
    return QFile::exists(QStringLiteral(KT_BIN_DIR "/keyart1.rcc"));
}

struct Desk
{
    // Called by the window, its link monitor and capture threads at once.
    FakeRemote remote{FakeRemote::Behind::VirtualRemote, FakeRemote::Log::Off};
    // Boxes answered OK / Yes / Retry, but the closing question Cancel.
    ScriptedPrompts prompts;
    FakeDisplay display;
    RecordingOpener opener;
    FixedConverter fixed;
    QTemporaryDir folder;
    Tmainkeytutor::Environment environment;
    // The paths of the keys whose clicks the window handed on, in order.
    QStringList handledKeys;
    std::unique_ptr<Tmainkeytutor> window;

    Desk()
    {
        prompts.answers.insert(QStringLiteral("hintOkCancel"), false);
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
        QObject::connect(window.get(), &Tmainkeytutor::keyClicked, window.get(),
                         [this](IBtn *key) { handledKeys << key->path(); });
        window->show();
        return *window;
    }

    // Marks key record `index` Learned in the remote, as a record of a
    // code the remote knows.
    void learnedOnRemote(int index) { markLearned(remote, index); }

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
    // Clicks the start button and then the delete button, as asked; a
    // click that the mode refuses leaves its message.
    void enterModes(bool learning, bool deleting)
    {
        if (learning)
            window->beginstudyibtnClick();
        if (deleting)
            window->delstudykeyClick();
    }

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
    QString freshTables() { return ::freshTables(remote); }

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
