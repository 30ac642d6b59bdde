/*
 * Converts images to and from the headed raw-pixel form described in decodedpicture.h. encode
 * writes the header and then every pixel as a little-endian 32-bit word. view checks a block of
 * bytes against that header and wraps it as a QImage, copying only when the pixel words are
 * misaligned. The helper opaque decides which of the two pixel forms encode picks.
 */
#include "decodedpicture.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace {

constexpr quint32 kTag = 0x5850544b; // "KTPX"
constexpr qsizetype kHeaderBytes = 16;
constexpr qsizetype kPixelBytes = 4;

enum Form : quint32 { Opaque = 1, Premultiplied = 2 };

// True when the image has no alpha channel, or when every pixel has alpha 255 after conversion to
// ARGB32. A single translucent pixel makes the whole picture premultiplied.
bool opaque(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

namespace DecodedPicture {

QByteArray encode(const QImage &image)
{
    if (image.isNull())
        return {};
    const bool isOpaque = opaque(image);
    const QImage pixels = image.convertToFormat(isOpaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    const qsizetype rowBytes = qsizetype(pixels.width()) * kPixelBytes;
    // The size is exact: a 3 x 2 picture takes 16 + 12 * 2 = 40 bytes, and view rejects any other
    // size.
    QByteArray data(kHeaderBytes + rowBytes * pixels.height(), Qt::Uninitialized);
    const std::array<quint32, 4> header{kTag, quint32(pixels.width()), quint32(pixels.height()),
                                        isOpaque ? Opaque : Premultiplied};
    for (size_t i = 0; i < header.size(); ++i)
        qToLittleEndian(header[i], data.data() + i * sizeof(quint32));
    for (int y = 0; y < pixels.height(); ++y) {
        auto *row = data.data() + kHeaderBytes + y * rowBytes;
        const auto *source = reinterpret_cast<const quint32 *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            qToLittleEndian(source[x], row + x * kPixelBytes);
    }
    return data;
}

QImage view(const uchar *data, qsizetype size)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixels are shown in place on little-endian machines only");
    if (!data || size < kHeaderBytes || qFromLittleEndian<quint32>(data) != kTag)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(data + 4);
    const quint32 height = qFromLittleEndian<quint32>(data + 8);
    const quint32 form = qFromLittleEndian<quint32>(data + 12);
    constexpr quint32 kMaxSide = 1 << 15;
    // The limit of 32768 pixels a side keeps the int casts below in range, and keeps the size at
    // most 16 + 131072 * 32768 bytes.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || (form != Opaque && form != Premultiplied))
        return {};
    const qsizetype rowBytes = qsizetype(width) * kPixelBytes;
    if (size != kHeaderBytes + rowBytes * height)
        return {};

    const QImage::Format format = form == Opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    const uchar *pixels = data + kHeaderBytes;
    // The image is shown in place only when the pixels start on a 4-byte boundary. Otherwise the
    // rows are copied into an image that owns its memory, so the caller's bytes need not outlive
    // it.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0)
        return QImage(pixels, int(width), int(height), rowBytes, format);
    QImage copy(int(width), int(height), format);
    if (copy.isNull())
        return {};
    for (int y = 0; y < int(height); ++y)
        std::memcpy(copy.scanLine(y), pixels + y * rowBytes, size_t(rowBytes));
    return copy;
}

} // namespace DecodedPicture
