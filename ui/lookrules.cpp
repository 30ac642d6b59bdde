/*
 * Switches the window between its states by showing, hiding and repainting the controls handed in
 * at construction. Panel pictures are looked up by name in a hash held by reference, so pictures
 * loaded after construction are found too. The capture animation is the only state owned here:
 * showHint copies the movie file into a byte array that a buffer and a QMovie read, and stopMovie
 * detaches and frees all three. Every hint change, and the destructor, stops a running movie
 * first.
 */
#include "lookrules.h"

#include "ibtn.h"
#include "keytutortexts.h"

#include <QFile>
#include <QLabel>
#include <QMovie>

LookRules::LookRules(const Controls &controls, const QHash<QString, QPixmap> &panels)
    : m_controls(controls)
    , m_panels(panels)
{
}

LookRules::~LookRules()
{
    stopMovie();
}

QPixmap LookRules::panel(const char *name) const
{
    // A name missing from the hash gives an empty pixmap, so the control shows nothing rather than
    // failing.
    return m_panels.value(QString::fromLatin1(name));
}

void LookRules::showMode(SessionMode mode, bool anyLearned)
{
    const Controls &c = m_controls;
    switch (mode) {
    case SessionMode::Learning:
        c.image5->show();
        c.image4->hide();
        c.image7->hide();
        c.image8->hide();
        break;
    case SessionMode::Deleting:
        c.image7->show();
        c.image4->hide();
        c.image5->hide();
        break;
    case SessionMode::Idle:
        // Exactly one idle hint shows: Image4 when some key is learned, else Image8.
        c.image4->setVisible(anyLearned);
        c.image8->setVisible(!anyLearned);
        c.image5->hide();
        c.image7->hide();
        break;
    }
}

void LookRules::showHint(Hint hint, const QString &movieFile)
{
    const Controls &c = m_controls;
    if (hint != Hint::Capturing) {
        // Leaving the animation frees its bytes before the still picture replaces it.
        stopMovie();
        c.donghuaflash2->hide();
        c.imagehint->setPixmap(panel(hint == Hint::Idle ? "gifquilto" : "jpgjingtai"));
        c.imagehint->show();
        return;
    }

    c.imagehint->hide();
    // A repeated Capturing hint replaces the old movie instead of adding a second one.
    stopMovie();
    // The movie reads from its own bytes: the file may go while it plays.
    QFile file(movieFile);
    // With an empty path or an unreadable file no movie is made: the player is shown empty and
    // nothing starts.
    if (!movieFile.isEmpty() && file.open(QIODevice::ReadOnly)) {
        m_movieBytes = file.readAll();
        // The buffer reads m_movieBytes and the movie reads the buffer, so each must outlive the
        // next.
        m_movieBuffer = std::make_unique<QBuffer>(&m_movieBytes);
        m_movieBuffer->open(QIODevice::ReadOnly);
        // The bytes are decoded as GIF whatever the file is named, at the player's size.
        m_movie = std::make_unique<QMovie>(m_movieBuffer.get(), QByteArray("gif"));
        m_movie->setScaledSize(c.donghuaflash2->size());
        c.donghuaflash2->setMovie(m_movie.get());
    }
    c.donghuaflash2->show();
    if (m_movie)
        m_movie->start();
}

void LookRules::stopMovie()
{
    if (!m_movie)
        return;
    m_movie->stop();
    // The label lets go of the movie before it is destroyed; then the movie, the buffer and the
    // bytes are freed in that order.
    m_controls.donghuaflash2->setMovie(nullptr);
    m_controls.donghuaflash2->clear();
    m_movie.reset();
    m_movieBuffer.reset();
    m_movieBytes.clear();
}

void LookRules::showStartButton(bool learning)
{
    m_controls.beginstudyibtn->setIsEnable(!learning);
    m_controls.beginstudyibtn->setAccessibleName(keytutortext::startButtonName(learning));
}

void LookRules::showDeleteButtons(bool anyLearned)
{
    const Controls &c = m_controls;
    c.delstudykey->setPicture(panel(anyLearned ? "delete" : "deletehui"));
    c.delstudykey->setAccessibleName(keytutortext::deleteButtonName(false));
    c.delallstudykey->setPicture(panel(anyLearned ? "clear" : "clearhui"));
    c.delstudykey->setEnabled(anyLearned);
    c.delallstudykey->setEnabled(anyLearned);
}

void LookRules::showDeletingButton(bool deleting)
{
    m_controls.delstudykey->setPicture(panel(deleting ? "stopdelete" : "delete"));
    m_controls.delstudykey->setAccessibleName(keytutortext::deleteButtonName(deleting));
}

void LookRules::lockKeypad(bool locked)
{
    const Controls &c = m_controls;
    // Unlocking enables the learn and delete buttons whatever showDeleteButtons last set.
    c.ykqbox->setVisible(!locked);
    c.beginstudyibtn->setEnabled(!locked);
    c.delstudykey->setEnabled(!locked);
    c.delallstudykey->setEnabled(!locked);
}
