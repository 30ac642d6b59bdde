#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writes GIF files with giflib. Colours are reduced to one palette of at most
// 256 entries (median cut) shared by all frames, so an animation does not
// flicker between palettes.
namespace GifWriter {

// A still picture. False with a message on stderr when the file cannot be
// written.
bool writeStill(const QString &file, const QImage &image);

// An animation looping forever; every frame has the size of the first and
// stays `delaysCs[i]` hundredths of a second.
bool writeAnimation(const QString &file, const QList<QImage> &frames, const QList<int> &delaysCs);

} // namespace GifWriter
