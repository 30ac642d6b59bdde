#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// What the picture packs hold and how the window finds a picture in them:
// shared by the art generator that draws the packs and the window that loads
// them. Each pack has its resources at its root.
//   keyart1 ... keyart4  "gif0" ... "gif167": one set of key pictures each
//   panelart             the panel pictures (JPEG) and the movie "flash1"

// The four looks of a key, one set of 168 pictures each (picture numbers 0 to
// 167, one per possible key code value).
enum class KeySet {
    Empty,    // EmptyKeyPictures, slots 1-168, keyart1
    Learned,  // LearnedKeyPictures, slots 169-336, keyart2
    Learning, // LearningKeyPictures, slots 337-504, keyart3
    Assigned, // AssignedKeyPictures, slots 505-672, keyart4
};

inline constexpr int kPicturesPerSet = 168;
inline constexpr int kKeyPictureSlots = 1 + 4 * kPicturesPerSet; // slot 0 unused

// The first slot of a set: 1, 169, 337 or 505.
int firstSlotOf(KeySet set);

// The slot of a key's picture in a set: the set's first slot plus the key
// code read as a hexadecimal number ("00" -> +0, "85" -> +133). -1 for a code
// that is not hexadecimal or lies above "A7".
int KeyPictureIndex(KeySet set, QStringView keyCode);

// The pack of a set: "keyart1" ... "keyart4".
QString keyPackName(KeySet set);
// The resource name of picture number `value` in a key pack: "gif0" ...
QString keyPictureName(int value);

// The pack of the panel pictures and the movie.
inline constexpr char kPanelPackName[] = "panelart";
inline constexpr char kMovieName[] = "flash1";

// The ten panel pictures, in the order they are read.
enum class PanelPicture {
    LearnedSwatch,     // "jpgred"
    EmptySwatch,       // "jpgblue"
    AssignedSwatch,    // "jpggreen"
    IdleHint,          // "gifquilto"
    WaitingHint,       // "jpgjingtai"
    StopDelete,        // "stopdelete"
    DeleteDisabled,    // "deletehui"
    Delete,            // "delete"
    DeleteAll,         // "clear"
    DeleteAllDisabled, // "clearhui"
};
// The resource name of a panel picture.
QString panelPictureName(PanelPicture picture);
// Every panel picture's resource name, in the order they are read.
const QStringList &panelPictureNames();

// The pack files ("keyart1.rcc", ...), in the order they are loaded.
const QStringList &packFileNames();

// Every picture is drawn twice: at the window's own size, and with twice its
// pixels for screens of a device pixel ratio above 1 (reduced smoothly where
// the ratio lies between 1 and 2). The 2x variant of a design picture is
// "NAME@2x.EXT" beside it; that of a pack is the pack "NAME@2x", holding the
// same picture names. The movie is drawn once, in the 1x panel pack.
inline constexpr int kDoubleRatio = 2;
// The 2x variant's name of a picture file, resource path or pack.
QString doubleVariant(const QString &name);
// Whether a screen of `screenRatio` takes the 2x pictures.
bool takesDoublePictures(qreal screenRatio);
