#pragma once

#include <QByteArray>
#include <QImage>

// A picture kept as the pixels it decodes to, so that showing it takes no
// decoding and no copy. The form: a header of four little-endian 32-bit
// words (the tag "KTPX", width, height, pixel form: 1 opaque RGB32, 2
// premultiplied ARGB32), then the rows top to bottom, four bytes a pixel in
// the byte order of the form's QImage on a little-endian machine.
namespace DecodedPicture {

// `image` in this form, its pixels in the form a pixmap of it takes: RGB32
// when every pixel is opaque, premultiplied ARGB32 otherwise. Empty for a
// null image.
QByteArray encode(const QImage &image);

// The picture in `data`, on the bytes themselves: they must stay in place
// and unchanged while the image or a copy of it lives. Data not aligned to
// a 32-bit word is copied instead. A null image for data that is not one
// whole picture of this form.
QImage view(const uchar *data, qsizetype size);

} // namespace DecodedPicture
