/*
 * Writes still and animated GIFs with giflib. write checks that every frame matches the first
 * frame's size, and quantize reduces all frames to one palette in a single pass. The file then
 * gets its screen descriptor and, for animations, a loop extension. Each frame gets an optional
 * graphics control block followed by its rows. A failing step stops the remaining writes, but the
 * map is still freed, the file closed and its permissions set.
 */
#include "gifwriter.h"

#include <QFile>

#include <gif_lib.h>

#include <cstdio>
#include <vector>

namespace {

// Pixels more transparent than this become the transparent entry.
constexpr int kOpaqueFrom = 128;
// The last palette entry. With transparency the quantizer is given only 255 entries, so no colour
// lands here.
constexpr int kTransparentIndex = 255;

struct Quantized
{
    std::vector<GifByteType> indices; // all frames, one after the other
    std::vector<GifColorType> palette;
    bool transparent = false;
};

// Frames stacked into one buffer are quantized together for a shared palette.
bool quantize(const QList<QImage> &frames, Quantized &out)
{
    const int width = frames.first().width();
    const int height = frames.first().height();
    // Holds width x height x frame-count samples; the indices of frame f start at f x width x
    // height.
    const std::size_t pixels = std::size_t(width) * height * frames.size();
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels);
    std::vector<bool> clear(pixels, false);
    std::size_t at = 0;
    for (const QImage &frame : frames) {
        const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < width; ++x, ++at) {
                red[at] = GifByteType(qRed(line[x]));
                green[at] = GifByteType(qGreen(line[x]));
                blue[at] = GifByteType(qBlue(line[x]));
                // Alpha below 128 counts as transparent. The pixel's RGB values are still fed to
                // the quantizer, so they still weigh on the palette.
                if (qAlpha(line[x]) < kOpaqueFrom) {
                    clear[at] = true;
                    out.transparent = true;
                }
            }
        }
    }
    // One entry is kept back for transparent pixels.
    int paletteSize = out.transparent ? 255 : 256;
    // The palette always has 256 entries, even when fewer are used, because the map object below
    // is made with 256.
    out.palette.assign(256, GifColorType{0, 0, 0});
    out.indices.assign(pixels, 0);
    // One tall picture: the quantizer only looks at the pixel count.
    if (GifQuantizeBuffer(unsigned(width), unsigned(height * frames.size()), &paletteSize, red.data(), green.data(),
                          blue.data(), out.indices.data(), out.palette.data())
        != GIF_OK)
        return false;
    // Transparent pixels are overwritten only after quantizing, replacing whatever index the
    // quantizer gave them.
    if (out.transparent) {
        for (std::size_t i = 0; i < pixels; ++i) {
            if (clear[i])
                out.indices[i] = kTransparentIndex;
        }
    }
    return true;
}

bool putLoopExtension(GifFileType *gif)
{
    static const GifByteType kApp[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    static const GifByteType kLoopForever[] = {1, 0, 0};
    return EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof kApp, kApp) == GIF_OK
        && EGifPutExtensionBlock(gif, sizeof kLoopForever, kLoopForever) == GIF_OK
        && EGifPutExtensionTrailer(gif) == GIF_OK;
}

bool write(const QString &file, const QList<QImage> &frames, const QList<int> &delaysCs)
{
    if (frames.isEmpty())
        return false;
    const int width = frames.first().width();
    const int height = frames.first().height();
    for (const QImage &frame : frames) {
        if (frame.size() != frames.first().size())
            return false;
    }

    Quantized q;
    if (!quantize(frames, q))
        return false;

    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(file).constData(), false, &error);
    if (!gif)
        return false;
    ColorMapObject *map = GifMakeMapObject(256, q.palette.data());
    // Colour resolution of 8 bits and background index 0.
    bool ok = map && EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
    const bool animated = frames.size() > 1;
    // Switches the header to GIF89, which the graphics control and loop extensions require.
    if (animated || q.transparent)
        EGifSetGifVersion(gif, true);
    if (ok && animated)
        ok = putLoopExtension(gif);
    for (qsizetype f = 0; ok && f < frames.size(); ++f) {
        if (animated || q.transparent) {
            GraphicsControlBlock control{};
            // Transparent animation frames are cleared to the background after showing. A pixel
            // that turns transparent in the next frame therefore does not keep the previous
            // frame's colour. Opaque frames simply cover each other.
            control.DisposalMode = animated && q.transparent ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
            // Delays are in hundredths of a second. A frame beyond the delay list gets 10, that is
            // 0.1 s, and a still picture gets 0.
            control.DelayTime = animated ? (f < delaysCs.size() ? delaysCs[f] : 10) : 0;
            control.TransparentColor = q.transparent ? kTransparentIndex : NO_TRANSPARENT_COLOR;
            GifByteType block[4];
            const std::size_t length = EGifGCBToExtension(&control, block);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        GifByteType *pixels = q.indices.data() + std::size_t(f) * width * height;
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, pixels + std::size_t(y) * width, width) == GIF_OK;
    }
    if (map)
        GifFreeMapObject(map);
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    // giflib creates its files owner-only.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    if (!ok)
        std::fprintf(stderr, "kt-artgen: cannot write %s\n", qPrintable(file));
    return ok;
}

} // namespace

namespace GifWriter {

bool writeStill(const QString &file, const QImage &image)
{
    return write(file, {image}, {});
}

bool writeAnimation(const QString &file, const QList<QImage> &frames, const QList<int> &delaysCs)
{
    return write(file, frames, delaysCs);
}

} // namespace GifWriter
