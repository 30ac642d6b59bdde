#pragma once

#include "sessionmode.h"

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <memory>

class IBtn;
class QLabel;
class QMovie;
class QWidget;

// How the window shows its state: the mode pictures, the hint area, the
// start button, the delete buttons (their pictures and the names assistive
// tools read) and the keypad lock. Every handler that
// changes a mode or the link state goes through here.
class LookRules
{
public:
    struct Controls
    {
        QLabel *image4 = nullptr; // hints: how to enter a mode
        QLabel *image5 = nullptr; // learning steps
        QLabel *image7 = nullptr; // deleting steps
        QLabel *image8 = nullptr; // hint: how to enter learning mode
        QLabel *imagehint = nullptr;
        QLabel *donghuaflash2 = nullptr; // the animation player
        IBtn *beginstudyibtn = nullptr;
        IBtn *delstudykey = nullptr;
        IBtn *delallstudykey = nullptr;
        QWidget *ykqbox = nullptr;
    };

    enum class Hint {
        Idle,      // "gifquilto": at start, after a stored code, learning off
        Waiting,   // "jpgjingtai": learning on, waiting for a key; a failed capture
        Capturing, // the animation plays
    };

    // `panels` are the panel pictures by resource name; they may be filled
    // after construction.
    LookRules(const Controls &controls, const QHash<QString, QPixmap> &panels);
    ~LookRules();

    // Mode pictures. Entering deleting mode leaves Image8 as it is.
    void showMode(SessionMode mode, bool anyLearned);
    // Still picture or animation; the animation plays `movieFile` from its
    // own copy of the bytes.
    void showHint(Hint hint, const QString &movieFile = {});
    void stopMovie();
    // The start button shows "Stop learning" while learning mode is on; it
    // stays clickable either way.
    void showStartButton(bool learning);
    // Both delete buttons with their normal pictures and enabled, or greyed
    // and disabled (no key is Learned).
    void showDeleteButtons(bool anyLearned);
    // The delete button's picture while deleting mode is on or off.
    void showDeletingButton(bool deleting);
    // Link lost: keypad hidden, the learn and delete buttons disabled; link
    // back: all shown and enabled, pictures unchanged.
    void lockKeypad(bool locked);

private:
    QPixmap panel(const char *name) const;

    Controls m_controls;
    const QHash<QString, QPixmap> &m_panels;
    QByteArray m_movieBytes;
    std::unique_ptr<QBuffer> m_movieBuffer;
    std::unique_ptr<QMovie> m_movie;
};
