#pragma once

#include <QByteArray>
#include <QImage>

// The first picture of a GIF file held in memory, decoded with giflib: the
// same pixels as Qt's GIF reader gives, in a fraction of its time, which
// counts for the hundreds of key pictures read at start-up. The image has
// the file's screen size; a picture with a transparent colour, or one that
// leaves part of the screen uncovered, comes as premultiplied ARGB with the
// rest transparent, any other as RGB32. Only the records up to the first
// picture are read. A null image for data that is not a GIF or ends before
// its first picture is whole.
QImage readGif(const QByteArray &data);
