/*
 * Decodes the first picture of a GIF held in memory into a QImage the size of the GIF's logical
 * screen, with giflib reading the byte array through readFrom. skipToFirstPicture walks the
 * records up to that picture's descriptor and picks up its transparent colour. The picture's rows
 * are then read in stored order and placed at their position, clipped to the screen. Any read or
 * format error gives a null image.
 */
#include "gifreader.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct Source
{
    // The data is referenced, not copied, so it must outlive the decoder.
    const QByteArray &data;
    qsizetype at = 0;
};

int readFrom(GifFileType *gif, GifByteType *into, int wanted)
{
    auto *source = static_cast<Source *>(gif->UserData);
    // Copies at most `wanted` bytes, fewer near the end, and returns 0 once the data is used up;
    // the clamp keeps the count from going negative.
    const qsizetype count = std::clamp<qsizetype>(source->data.size() - source->at, 0, wanted);
    std::memcpy(into, source->data.constData() + source->at, size_t(count));
    source->at += count;
    return int(count);
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        // The close status is not looked at.
        DGifCloseFile(gif, &error);
    }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads the records before the first picture up to its descriptor; the
// transparent colour of its graphic control block, if any, in
// `transparent`. False when the file ends or breaks off first.
bool skipToFirstPicture(GifFileType *gif, int &transparent)
{
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) == GIF_ERROR)
            return false;
        if (record == IMAGE_DESC_RECORD_TYPE)
            return DGifGetImageDesc(gif) != GIF_ERROR;
        // Anything other than an extension before the first picture, such as the trailer, means
        // the file has no picture to read.
        if (record != EXTENSION_RECORD_TYPE)
            return false;
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            return false;
        GraphicsControlBlock control;
        // The first sub-block holds the graphic control data, with its length byte first. A later
        // graphic control block overrides an earlier one.
        if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
            transparent = control.TransparentColor;
        // The remaining sub-blocks are drained so that the next record type is read from the right
        // place.
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                return false;
        }
    }
}

// The rows of a picture in the order the file stores them.
std::vector<int> storedRowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    // GIF's four interlace passes as (first row, step). A height of 10 gives rows 0, 8, 4, 2, 6,
    // 1, 3, 5, 7, 9.
    constexpr std::array<std::pair<int, int>, 4> kPasses{{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
    for (const auto &[first, step] : kPasses) {
        for (int y = first; y < height; y += step)
            rows.push_back(y);
    }
    return rows;
}

} // namespace

QImage readGif(const QByteArray &data)
{
    Source source{data};
    int error = 0;
    const GifFile gif(DGifOpen(&source, readFrom, &error));
    if (!gif || gif->SWidth <= 0 || gif->SHeight <= 0)
        return {};
    int transparent = NO_TRANSPARENT_COLOR;
    if (!skipToFirstPicture(gif.get(), transparent))
        return {};

    const GifImageDesc &frame = gif->Image;
    // The picture's local colour table wins over the global one. Without either, nothing can be
    // drawn.
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || frame.Width <= 0 || frame.Height <= 0)
        return {};
    std::array<QRgb, 256> colours;
    // Indexes past the end of the colour table show as black.
    colours.fill(qRgb(0, 0, 0));
    for (int i = 0; i < std::min(map->ColorCount, 256); ++i)
        colours[size_t(i)] = qRgb(map->Colors[i].Red, map->Colors[i].Green, map->Colors[i].Blue);
    if (transparent >= 0 && transparent < 256)
        colours[size_t(transparent)] = 0;

    const QRect screen(0, 0, gif->SWidth, gif->SHeight);
    const QRect place(frame.Left, frame.Top, frame.Width, frame.Height);
    // Uses RGB32 only when no pixel can be transparent and the picture covers the whole screen;
    // otherwise the uncovered parts stay transparent.
    const bool opaque = transparent == NO_TRANSPARENT_COLOR && place.contains(screen);
    QImage image(screen.size(), opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    if (!opaque)
        image.fill(Qt::transparent);

    const QRect shown = place & screen;
    std::vector<GifPixelType> line(size_t(frame.Width));
    // Every row is read, even one that falls outside the screen, because giflib hands out rows
    // only in their stored sequence.
    for (const int row : storedRowOrder(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
            return {};
        const int y = frame.Top + row;
        if (y < shown.top() || y > shown.bottom())
            continue;
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = shown.left(); x <= shown.right(); ++x)
            pixels[x] = colours[line[size_t(x - frame.Left)]];
    }
    return image;
}
