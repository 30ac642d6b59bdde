#pragma once

#include "picturepacks.h"

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <vector>

// The table of 673 key picture slots; slot 0 is never used.
class KeyPictureSets
{
public:
    KeyPictureSets()
        : m_slots(kKeyPictureSlots)
    {
    }

    // The picture in a slot; an empty picture for a slot out of range.
    QPixmap at(int slot) const;
    void set(int slot, const QPixmap &picture);
    // The picture of the key with this code in a set (empty for a bad code).
    QPixmap picture(KeySet set, QStringView keyCode) const { return at(KeyPictureIndex(set, keyCode)); }
    void clear();

private:
    std::vector<QPixmap> m_slots;
};

// The ten panel pictures by resource name ("jpgred", "gifquilto", "delete", ...).
using PanelPictures = QHash<QString, QPixmap>;

// Where the packs are looked for: next to the executable, then the installed
// data folder (share/keytutor beside the program's bin folder).
QStringList defaultPackFolders();

// The unpacked movie: "888.swf" in the per-user folder (empty when that
// folder cannot be made).
QString movieFilePath();

// Loads the five picture packs (keyart1, keyart2, keyart3, panelart, keyart4;
// each taken from the first of `packFolders` that holds it), writes the movie
// "flash1" to `movieFile` (replacing a stale one; failures are skipped), reads
// the 4 x 168 key pictures as GIF and the ten panel pictures as JPEG, and
// unregisters the packs again. False as soon as a pack is missing or a
// picture is missing or unreadable; the pictures read until then stay in
// `keys` and `panels`, and a written movie stays on disk.
//
// For a screen of `screenRatio` above 1 the pictures are read from the five
// 2x packs instead, when all of them are there (else from the 1x ones); at
// ratio 1 the 2x packs are not even looked for.
bool LoadPictureSets(KeyPictureSets &keys, PanelPictures &panels, const QStringList &packFolders = defaultPackFolders(),
                     const QString &movieFile = movieFilePath(), qreal screenRatio = 1);

// A picture of the window design (a resource path, DesignArt) for a screen
// of `screenRatio`: its 2x variant above 1, else the picture itself, shown
// from its decoded pixels where the program holds them
// (DesignArt::decodedPixels). GIF pictures are read with readGif, as the key
// pictures are.
QPixmap designPicture(const QString &resource, qreal screenRatio);
