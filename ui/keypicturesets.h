#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

// The four looks of a key, one set of 168 pictures each (picture numbers 0 to
// 167, one per possible key code value).
enum class KeySet {
    Empty,     // EmptyKeyPictures, slots 1-168, keyart1
    Learned,   // LearnedKeyPictures, slots 169-336, keyart2
    Learning,  // LearningKeyPictures, slots 337-504, keyart3
    Assigned,  // AssignedKeyPictures, slots 505-672, keyart4
};

inline constexpr int kPicturesPerSet = 168;
inline constexpr int kKeyPictureSlots = 1 + 4 * kPicturesPerSet;  // slot 0 unused

// The first slot of a set: 1, 169, 337 or 505.
int firstSlotOf(KeySet set);

// The slot of a key's picture in a set: the set's first slot plus the key
// code read as a hexadecimal number ("00" -> +0, "85" -> +133). -1 for a code
// that is not hexadecimal or lies above "A7".
int KeyPictureIndex(KeySet set, QStringView keyCode);

// The table of 673 key picture slots; slot 0 is never used.
class KeyPictureSets
{
public:
    KeyPictureSets() : m_slots(kKeyPictureSlots) {}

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

// The panel pictures in the order they are read.
const QStringList &panelPictureNames();

// The pack files ("keyart1.rcc", ...), in the order they are loaded.
const QStringList &packFileNames();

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
bool LoadPictureSets(KeyPictureSets &keys, PanelPictures &panels,
                     const QStringList &packFolders = defaultPackFolders(),
                     const QString &movieFile = movieFilePath());
