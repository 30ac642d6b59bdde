#pragma once

#include <QString>
#include <QStringView>

// The pictures of the window design, compiled into the program (library
// kt_designart). Paths into the program's resources, by the control that
// shows them.
namespace DesignArt {

inline const QString kBackground = QStringLiteral(":/designart/Image1.jpg");          // Image1, 1028 x 737
inline const QString kKeypadBody = QStringLiteral(":/designart/z.png");               // z, 197 x 731
inline const QString kImage4 = QStringLiteral(":/designart/Image4.gif");              // learning, deleting, clearing
inline const QString kImage5 = QStringLiteral(":/designart/Image5.gif");              // learning steps
inline const QString kImage7 = QStringLiteral(":/designart/Image7.gif");              // deleting steps
inline const QString kImage8 = QStringLiteral(":/designart/Image8.gif");              // how to start learning
inline const QString kStartButton = QStringLiteral(":/designart/beginstudyibtn.png"); // "Start to learn"
inline const QString kStartButtonDisablePic = QStringLiteral(
    ":/designart/beginstudyibtn-disable.png");                                     // "Stop learning"
inline const QString kExitButton = QStringLiteral(":/designart/IBtn79.png");       // 50 x 43
inline const QString kUpdateButton = QStringLiteral(":/designart/updateibtn.png"); // 50 x 44
inline const QString kSplash = QStringLiteral(":/designart/splash.jpg");           // 460 x 260
inline const QString kAppIcon = QStringLiteral(":/designart/keytutor.png");        // 256 x 256
inline const QString kAppIconSmall = QStringLiteral(":/designart/keytutor-64.png");

// A key's own picture (its plain look), by design control name ("IBtn1").
QString keyPicture(QStringView control);

// The pixels a design picture decodes to, kept beside it for the window's own
// size (see decodedpicture.h): ":/designart/Image1.jpg" -> ":/designart/Image1.pixels".
// Every picture above has them but the 256 px icon; they are stored
// uncompressed, so that they are shown in place.
QString decodedPixels(const QString &picture);

} // namespace DesignArt
