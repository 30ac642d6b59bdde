// kt-artgen OUTPUT_FOLDER
//
// Draws every picture of keytutor: the four key packs, the panel pack with
// its movie, the window's own pictures, and a contact sheet of all of them
// for a look by eye. Writes the .qrc lists the build turns into packs.

#include "artstyle.h"
#include "decodedpicture.h"
#include "designart.h"
#include "gifwriter.h"
#include "keyart.h"
#include "keypadlayout.h"
#include "movieart.h"
#include "panelart.h"
#include "picturepacks.h"
#include "windowart.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QTextStream>

#include <array>
#include <cstdio>
#include <map>
#include <optional>

namespace {

using Style::KeyLook;

// Ties a key set to the look its keys are drawn in, plus the caption used as its title on the
// contact sheet.
struct Pack
{
    KeySet set;
    KeyLook look;
    const char *caption;
};
// The order matters: sheetKeyPacks reads these by index 0 to 3 and lays them out left to right in
// that order.
const std::array<Pack, 4> kKeyPacks{{
    {KeySet::Empty, KeyLook::Plain, "no code"},
    {KeySet::Learned, KeyLook::Learned, "learned"},
    {KeySet::Learning, KeyLook::Learning, "being learned"},
    {KeySet::Assigned, KeyLook::Assigned, "assigned"},
}};

// A picture of a pack, as a file relative to the output folder.
QString packFile(const QString &pack, const QString &picture)
{
    // Paths stay relative to the output folder. Writer resolves them against its root, and the
    // .qrc lists store them as they are.
    return pack + QLatin1Char('/') + picture;
}
// Uses the plain pack name, never the double-ratio variant, so the contact sheet reads only the
// ratio-1 key pictures.
QString keyFile(KeySet set, int value)
{
    return packFile(keyPackName(set), keyPictureName(value));
}
QString panelFile(PanelPicture picture)
{
    return packFile(QLatin1String(kPanelPackName), panelPictureName(picture));
}

// Every write first creates the parent folders in prepare, then reports through check. A failure
// is printed and clears m_ok, but writing goes on, and m_ok is never set back to true.
class Writer
{
public:
    explicit Writer(const QString &root)
        : m_root(root)
    {
    }

    QString path(const QString &relative) const { return m_root.filePath(relative); }

    void gif(const QString &relative, const QImage &image)
    {
        check(GifWriter::writeStill(prepare(relative), image), relative);
    }
    void animation(const QString &relative, const MovieArt::Movie &movie)
    {
        check(GifWriter::writeAnimation(prepare(relative), movie.frames, movie.delaysCs), relative);
    }
    void jpeg(const QString &relative, const QImage &image)
    {
        // Flattened to RGB32 before saving, so any alpha is dropped; the JPEG quality is 92.
        check(image.convertToFormat(QImage::Format_RGB32).save(prepare(relative), "JPEG", 92), relative);
    }
    void png(const QString &relative, const QImage &image) { check(image.save(prepare(relative), "PNG"), relative); }
    void pixels(const QString &relative, const QImage &image)
    {
        // An empty encoding counts as a failure. QSaveFile replaces the target only when every
        // byte was written and commit succeeds.
        const QByteArray bytes = DecodedPicture::encode(image);
        QSaveFile file(prepare(relative));
        check(!bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(),
              relative);
    }

    // A resource list: alias -> file, relative to the root.
    void qrc(const QString &relative, const QString &prefix, const std::map<QString, QString> &files)
    {
        // Because files is a std::map, entries come out sorted by alias. Aliases and paths are
        // inserted without escaping.
        QString text;
        QTextStream out(&text);
        out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"" << prefix << "\">\n";
        for (const auto &[alias, file] : files)
            out << "  <file alias=\"" << alias << "\">" << file << "</file>\n";
        out << "</qresource>\n</RCC>\n";
        out.flush();
        text_(relative, text);
    }

    void text_(const QString &relative, const QString &text)
    {
        // Written as UTF-8 through QSaveFile, so a failed write leaves any earlier file in place.
        QSaveFile file(prepare(relative));
        const QByteArray bytes = text.toUtf8();
        check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit(), relative);
    }

    bool ok() const { return m_ok; }

private:
    QString prepare(const QString &relative)
    {
        const QString file = m_root.filePath(relative);
        // The mkpath result is ignored; a folder that could not be made shows up as a failed write
        // in check.
        QDir().mkpath(QFileInfo(file).absolutePath());
        return file;
    }
    void check(bool done, const QString &relative)
    {
        if (!done) {
            std::fprintf(stderr, "kt-artgen: cannot write %s\n", qPrintable(path(relative)));
            m_ok = false;
        }
    }

    QDir m_root;
    bool m_ok = true;
};

// A file or pack name for pictures drawn at `ratio` (1 or kDoubleRatio).
QString atRatio(const QString &name, qreal ratio)
{
    // The comparison is exact, so any ratio other than 1 takes the doubled name.
    return ratio == 1 ? name : doubleVariant(name);
}

// Reads a written picture back with the format forced, as the program does.
QImage readBack(const QString &file, const char *format)
{
    QImageReader reader(file, format);
    // With detection off, a file whose content does not match the given format fails to read and
    // gives a null image. put then shows that as magenta.
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The painter is active on m_image from construction until destruction. Every put, title and
// painter() call draws straight into the one RGB32 image.
class ContactSheet
{
public:
    explicit ContactSheet(QSize size)
        : m_image(size, QImage::Format_RGB32)
    {
        m_image.fill(QColor(236, 238, 241));
        m_painter.begin(&m_image);
        m_painter.setRenderHint(QPainter::Antialiasing);
    }
    ~ContactSheet() { m_painter.end(); }

    void title(QPointF at, const QString &text)
    {
        m_painter.setFont(Style::uiFont(13, true));
        m_painter.setPen(QColor(40, 44, 52));
        m_painter.drawText(at + QPointF(0, 13), text);
    }
    void put(QPointF at, const QImage &image, const QString &label = QString())
    {
        // A null image becomes a 40 x 40 magenta square and marks the sheet as missing, so
        // writeContactSheet reports it and main returns 1.
        if (image.isNull()) {
            m_painter.fillRect(QRectF(at, QSizeF(40, 40)), Qt::magenta);
            m_missing = true;
        } else {
            m_painter.drawImage(at, image);
        }
        if (!label.isEmpty()) {
            m_painter.setFont(Style::uiFont(10));
            m_painter.setPen(QColor(70, 74, 82));
            // The label baseline sits 12 px below the image's bottom edge. For a null image that
            // is 12 px below its top, because a null image has height 0.
            m_painter.drawText(QPointF(at.x(), at.y() + image.height() + 12), label);
        }
    }
    QPainter &painter() { return m_painter; }
    const QImage &image() const { return m_image; }
    bool missing() const { return m_missing; }

private:
    QImage m_image;
    QPainter m_painter;
    bool m_missing = false;
};

// The four key packs, 168 pictures each: a key's picture where a key has
// the number, a spare one elsewhere.
// At the body's pixel ratio.
void writeKeyPacks(Writer &out, const QImage &body, const std::map<int, const KeypadKey *> &keyByNumber)
{
    // Pack names and spare keys follow the body's ratio, so the ratio-1 and doubled runs write
    // separate packs.
    const qreal ratio = body.devicePixelRatio();
    for (const Pack &pack : kKeyPacks) {
        const QString packName = atRatio(keyPackName(pack.set), ratio);
        std::map<QString, QString> files;
        // Each picture number in the set gets a file: the key's picture when some key has that
        // code, otherwise a spare key showing the number.
        for (int v = 0; v < kPicturesPerSet; ++v) {
            const QString name = keyPictureName(v);
            const QString file = packFile(packName, name);
            const auto key = keyByNumber.find(v);
            out.gif(file,
                    key != keyByNumber.end() ? KeyArt::drawKey(body, *key->second, pack.look)
                                             : KeyArt::drawSpare(v, pack.look, ratio));
            files[name] = file;
        }
        out.qrc(packName + QStringLiteral(".qrc"), QStringLiteral("/"), files);
    }
}

// The panel pack: swatches, hints, the delete buttons and, at ratio 1, the
// movie. At the background's pixel ratio.
void writePanelPack(Writer &out, const QImage &background)
{
    const qreal ratio = background.devicePixelRatio();
    // Keyed by the PanelPicture enum, so the writing order follows the enum order, not the order
    // of this list.
    const std::map<PanelPicture, QImage> panels{
        {PanelPicture::LearnedSwatch, PanelArt::drawSwatch(KeyLook::Learned, ratio)},
        {PanelPicture::EmptySwatch, PanelArt::drawSwatch(KeyLook::Plain, ratio)},
        {PanelPicture::AssignedSwatch, PanelArt::drawSwatch(KeyLook::Assigned, ratio)},
        {PanelPicture::IdleHint, PanelArt::drawIdleHint(ratio)},
        {PanelPicture::WaitingHint, PanelArt::drawWaitingHint(ratio)},
        {PanelPicture::StopDelete,
         PanelArt::drawButton(background, WindowArt::kDeleteButton, QStringLiteral("Stop deleting"),
                              Style::ButtonIcon::Stop, false)},
        {PanelPicture::Delete,
         PanelArt::drawButton(background, WindowArt::kDeleteButton, QStringLiteral("Delete"), Style::ButtonIcon::Delete,
                              false)},
        {PanelPicture::DeleteDisabled,
         PanelArt::drawButton(background, WindowArt::kDeleteButton, QStringLiteral("Delete"), Style::ButtonIcon::Delete,
                              true)},
        {PanelPicture::DeleteAll,
         PanelArt::drawButton(background, WindowArt::kDeleteAllButton, QStringLiteral("Delete all"),
                              Style::ButtonIcon::DeleteAll, false)},
        {PanelPicture::DeleteAllDisabled,
         PanelArt::drawButton(background, WindowArt::kDeleteAllButton, QStringLiteral("Delete all"),
                              Style::ButtonIcon::DeleteAll, true)},
    };
    const QString packName = atRatio(QLatin1String(kPanelPackName), ratio);
    std::map<QString, QString> panelFiles;
    for (const auto &[picture, image] : panels) {
        const QString name = panelPictureName(picture);
        out.jpeg(packFile(packName, name), image);
        panelFiles[name] = packFile(packName, name);
    }
    // The movie is written only in the ratio-1 run, under the plain pack folder name. The doubled
    // pack's list therefore has no movie entry.
    if (ratio == 1) {
        const QString movieFile = packFile(QLatin1String(kPanelPackName), QLatin1String(kMovieName));
        out.animation(movieFile, MovieArt::drawMovie());
        panelFiles[QLatin1String(kMovieName)] = movieFile;
    }
    out.qrc(packName + QStringLiteral(".qrc"), QStringLiteral("/"), panelFiles);
}

// The keypad with every key on it, for the splash; at ratio 1 each key's
// own picture (its plain look) is written too. The window shows its keys
// from the key packs, so there is no 2x variant of those.
QImage writeDesignKeys(Writer &out, const QImage &body)
{
    const qreal ratio = body.devicePixelRatio();
    // The body is painted again onto a transparent canvas, so the keypad keeps a transparent
    // outside with the keys placed over it at their places.
    QImage keypad = KeyArt::drawBodyOn(Style::canvas(kKeypadSize, Qt::transparent, ratio));
    QPainter p(&keypad);
    for (const KeypadKey &key : keypadKeys()) {
        const QImage picture = KeyArt::drawKey(body, key, KeyLook::Plain);
        // The per-key design files exist only at ratio 1; sheetWindow reads them for keys shown in
        // their plain look.
        if (ratio == 1)
            out.gif(QStringLiteral("design/keys/") + key.controlName() + QStringLiteral(".gif"), picture);
        p.drawImage(key.place.topLeft(), picture);
    }
    p.end();
    return keypad;
}

// The window's own pictures, compiled into the program, at the
// background's pixel ratio; the program's icon at ratio 1 only.
void writeDesignPictures(Writer &out, const QImage &background, const QImage &body)
{
    const qreal ratio = background.devicePixelRatio();
    const auto design = [ratio](const char *file) {
        return atRatio(QStringLiteral("design/") + QLatin1String(file), ratio);
    };
    // The keys are drawn before the other design pictures, because the splash is built from this
    // keypad.
    const QImage keypad = writeDesignKeys(out, body);
    // At the window's own size each picture also goes in as the pixels the
    // program would decode from it, read back from the file as written.
    const auto withPixels = [&out, ratio](const QString &file, const char *format) {
        if (ratio == 1)
            out.pixels(DesignArt::decodedPixels(file), readBack(out.path(file), format));
    };
    const auto jpeg = [&](const QString &file, const QImage &image) {
        out.jpeg(file, image);
        withPixels(file, "jpeg");
    };
    const auto png = [&](const QString &file, const QImage &image) {
        out.png(file, image);
        withPixels(file, "png");
    };
    const auto gif = [&](const QString &file, const QImage &image) {
        out.gif(file, image);
        withPixels(file, "gif");
    };
    jpeg(design("Image1.jpg"), background);
    png(design("z.png"), body);
    // One text size is worked out from all four hint lists together, so the four mode pictures
    // share the same lettering size.
    const qreal hintSize = PanelArt::modeTextSize(
        {PanelArt::idleHints(), PanelArt::learningHints(), PanelArt::deletingHints(), PanelArt::firstHintOnly()});
    gif(design("Image4.gif"), PanelArt::drawModePicture(PanelArt::idleHints(), hintSize, ratio));
    gif(design("Image5.gif"), PanelArt::drawModePicture(PanelArt::learningHints(), hintSize, ratio));
    gif(design("Image7.gif"), PanelArt::drawModePicture(PanelArt::deletingHints(), hintSize, ratio));
    gif(design("Image8.gif"), PanelArt::drawModePicture(PanelArt::firstHintOnly(), hintSize, ratio));
    png(design("beginstudyibtn.png"),
        PanelArt::drawButton(background, WindowArt::kStartButton, QStringLiteral("Start to learn"),
                             Style::ButtonIcon::Start, false));
    png(design("beginstudyibtn-disable.png"),
        PanelArt::drawButton(background, WindowArt::kStartButton, QStringLiteral("Stop learning"),
                             Style::ButtonIcon::Stop, false));
    png(design("IBtn79.png"), WindowArt::drawExit(background));
    png(design("updateibtn.png"), WindowArt::drawUpdate(background));
    jpeg(design("splash.jpg"), WindowArt::drawSplash(keypad));
    if (ratio == 1) {
        // The 256 px icon is written without a decoded-pixels file; only the 64 px icon gets one.
        out.png(QStringLiteral("design/keytutor.png"), WindowArt::drawIcon(256));
        png(QStringLiteral("design/keytutor-64.png"), WindowArt::drawIcon(64));
    }
}

// Every picture of the window at `ratio`, over the background drawn first.
void writeAtRatio(Writer &out, qreal ratio, const std::map<int, const KeypadKey *> &keyByNumber)
{
    // The window first: the keypad, keys and buttons are drawn over it.
    const QImage background = WindowArt::drawBackground(ratio);
    // The body is a crop of this background with the shell painted over it, so keys drawn from the
    // body blend into the window.
    const QImage body = KeyArt::drawBody(background);
    writeKeyPacks(out, body, keyByNumber);
    writePanelPack(out, background);
    writeDesignPictures(out, background, body);
}

// Horizontal pitch of the keypad columns on the contact sheet: one keypad width plus a 24 px gap.
constexpr int kKeypadStep = kKeypadSize.width() + 24;

// The four key packs side by side, each as a keypad, and below each the
// picture numbers without a key.
void sheetKeyPacks(ContactSheet &sheet, const Writer &out, const std::map<int, const KeypadKey *> &keyByNumber)
{
    for (int s = 0; s < 4; ++s) {
        const Pack &pack = kKeyPacks[s];
        const QPointF origin(16 + s * kKeypadStep, 10);
        sheet.title(origin, keyPackName(pack.set) + QStringLiteral(": ") + QLatin1String(pack.caption));
        // Each column starts from the written body picture, and the keys are laid over it at their
        // places.
        sheet.put(origin + QPointF(0, 22), readBack(out.path(QStringLiteral("design/z.png")), "png"));
        for (const KeypadKey &key : keypadKeys()) {
            // The code is parsed as hex; text that does not parse yields 0.
            const int v = key.codeText().toInt(nullptr, 16);
            sheet.put(origin + QPointF(0, 22) + key.place.topLeft(), readBack(out.path(keyFile(pack.set, v)), "gif"));
        }
        int spare = 0;
        for (int v = 0; v < kPicturesPerSet; ++v) {
            if (keyByNumber.count(v))
                continue;
            // Keyless numbers go in rows of seven, 29 px apart, with rows 20 px apart from y 790.
            // For example, the ninth spare (spare 8) lands in column 1 of row 1.
            sheet.put(QPointF(16 + s * kKeypadStep + (spare % 7) * 29, 790 + (spare / 7) * 20),
                      readBack(out.path(keyFile(pack.set, v)), "gif"));
            ++spare;
        }
    }
}

// The window as it looks at rest, with a few keys in each look.
void sheetWindow(ContactSheet &sheet, const Writer &out, QPointF window)
{
    sheet.title(window - QPointF(0, 22), QStringLiteral("window (design pictures, a few keys in other looks)"));
    sheet.put(window, readBack(out.path(QStringLiteral("design/Image1.jpg")), "jpeg"));
    sheet.put(window + KeyArt::kKeypadOrigin, readBack(out.path(QStringLiteral("design/z.png")), "png"));
    int shown = 0;
    for (const KeypadKey &key : keypadKeys()) {
        const int v = key.codeText().toInt(nullptr, 16);
        // The key's position in keypadKeys picks its look. Positions 2, 11, 20 and so on are
        // Learned. Positions 5, 18, 31 and so on are Assigned unless already Learned, so at 83
        // Learned wins. The key with code 0x41 is Learning, and every other key uses its plain
        // design picture.
        const std::optional<KeySet> set = (shown % 9 == 2) ? std::optional(KeySet::Learned)
            : (shown % 13 == 5)                            ? std::optional(KeySet::Assigned)
            : (v == 0x41)                                  ? std::optional(KeySet::Learning)
                                                           : std::nullopt;
        const QString file = set ? keyFile(*set, v)
                                 : QStringLiteral("design/keys/") + key.controlName() + QStringLiteral(".gif");
        sheet.put(window + KeyArt::kKeypadOrigin + key.place.topLeft(), readBack(out.path(file), "gif"));
        ++shown;
    }
    sheet.put(window + QPointF(472, 275), readBack(out.path(panelFile(PanelPicture::IdleHint)), "jpeg"));
    sheet.put(window + QPointF(472, 411), readBack(out.path(QStringLiteral("design/Image4.gif")), "gif"));
    sheet.put(window + WindowArt::kStartButton.topLeft(),
              readBack(out.path(QStringLiteral("design/beginstudyibtn.png")), "png"));
    sheet.put(window + WindowArt::kDeleteButton.topLeft(), readBack(out.path(panelFile(PanelPicture::Delete)), "jpeg"));
    sheet.put(window + WindowArt::kDeleteAllButton.topLeft(),
              readBack(out.path(panelFile(PanelPicture::DeleteAll)), "jpeg"));
    sheet.put(window + WindowArt::kExitButton.topLeft(),
              readBack(out.path(QStringLiteral("design/IBtn79.png")), "png"));
    sheet.put(window + WindowArt::kUpdateButton.topLeft(),
              readBack(out.path(QStringLiteral("design/updateibtn.png")), "png"));
    QPainter &p = sheet.painter();
    p.setFont(Style::uiFont(15, true));
    p.setPen(Qt::white);
    // Sample texts drawn straight onto the sheet at fixed places in the window picture.
    p.drawText(QRectF(window + QPointF(467, 375), QSizeF(422, 22)), Qt::AlignCenter,
               QStringLiteral("RC code has been stored in ButtonTV/MUTE"));
    p.setFont(Style::uiFont(11));
    const char *labels[] = {"HLV-718", "2.2", "1.02", "connected"};
    const QPoint places[] = {{658, 118}, {657, 152}, {658, 188}, {657, 226}};
    // Each label pairs by index with a place, drawn left-aligned in a 225 x 15 box.
    for (int i = 0; i < 4; ++i)
        p.drawText(QRectF(window + places[i], QSizeF(225, 15)), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(labels[i]));
}

// Every other picture at its own size, below the window.
void sheetOthers(ContactSheet &sheet, const Writer &out, qreal x0)
{
    qreal y = 790;
    sheet.title(QPointF(x0, y - 22), QStringLiteral("mode pictures Image4, Image5, Image7, Image8"));
    const char *modes[] = {"Image4", "Image5", "Image7", "Image8"};
    // Two columns 430 px apart and rows 190 px apart: i 0 and 1 form the top row, 2 and 3 the
    // second.
    for (int i = 0; i < 4; ++i)
        sheet.put(QPointF(x0 + (i % 2) * 430, y + (i / 2) * 190),
                  readBack(out.path(QStringLiteral("design/%1.gif").arg(QLatin1String(modes[i]))), "gif"),
                  QString::fromLatin1(modes[i]));
    y += 2 * 190 + 20;
    sheet.title(QPointF(x0, y - 22), QStringLiteral("panel pack"));
    const auto putPanel = [&](QPointF at, PanelPicture picture) {
        sheet.put(at, readBack(out.path(panelFile(picture)), "jpeg"), panelPictureName(picture));
    };
    const PanelPicture hints[] = {PanelPicture::IdleHint, PanelPicture::WaitingHint};
    for (int i = 0; i < 2; ++i)
        putPanel(QPointF(x0 + i * 430, y), hints[i]);
    y += 110;
    const PanelPicture buttons[] = {PanelPicture::Delete, PanelPicture::DeleteDisabled, PanelPicture::StopDelete,
                                    PanelPicture::DeleteAll, PanelPicture::DeleteAllDisabled};
    for (int i = 0; i < 5; ++i)
        putPanel(QPointF(x0 + i * 150, y), buttons[i]);
    y += 64;
    sheet.put(QPointF(x0 + 600, y), readBack(out.path(QStringLiteral("design/beginstudyibtn.png")), "png"),
              QStringLiteral("start"));
    sheet.put(QPointF(x0 + 750, y), readBack(out.path(QStringLiteral("design/beginstudyibtn-disable.png")), "png"),
              QStringLiteral("start, DisablePic"));
    const PanelPicture swatches[] = {PanelPicture::LearnedSwatch, PanelPicture::EmptySwatch,
                                     PanelPicture::AssignedSwatch};
    for (int i = 0; i < 3; ++i)
        putPanel(QPointF(x0 + i * 70, y), swatches[i]);
    sheet.put(QPointF(x0 + 230, y), readBack(out.path(QStringLiteral("design/keytutor-64.png")), "png"),
              QStringLiteral("icon"));
    y += 90;
    sheet.title(QPointF(x0, y - 22), QStringLiteral("movie %1, every frame").arg(QLatin1String(kMovieName)));
    QImageReader frames(out.path(packFile(QLatin1String(kPanelPackName), QLatin1String(kMovieName))), "gif");
    // Reads frames in order until the reader runs out, and never more than twelve. Frames go in
    // two columns with rows 92 px apart.
    for (int i = 0; frames.canRead() && i < 12; ++i)
        sheet.put(QPointF(x0 + (i % 2) * 430, y + (i / 2) * 92), frames.read());
    // Placed at a fixed point near the left edge, not relative to x0, below the key packs and
    // their spare rows.
    sheet.put(QPointF(16, 1110), readBack(out.path(QStringLiteral("design/splash.jpg")), "jpeg"),
              QStringLiteral("splash"));
}

// A contact sheet of every picture, from the files as written, for a look
// by eye. False when a picture could not be read back.
bool writeContactSheet(Writer &out, const std::map<int, const KeypadKey *> &keyByNumber)
{
    // Wide enough for the four keypad columns plus 1028 px for the window and its margin.
    ContactSheet sheet(QSize(4 * kKeypadStep + 1028 + 40, 1900));
    sheetKeyPacks(sheet, out, keyByNumber);
    const QPointF window(4 * kKeypadStep + 24, 32);
    sheetWindow(sheet, out, window);
    sheetOthers(sheet, out, window.x());
    if (sheet.missing())
        std::fprintf(stderr, "kt-artgen: a picture could not be read back (magenta on the contact sheet)\n");
    out.png(QStringLiteral("contact-sheet.png"), sheet.image());
    return !sheet.missing();
}

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one was chosen, so the program runs without a display. It
    // has to be set before QGuiApplication is created.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Checked after QGuiApplication has taken out the Qt options it recognises, so only the output
    // folder should remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kt-artgen OUTPUT_FOLDER\n");
        return 2;
    }
    Writer out(QString::fromLocal8Bit(argv[1]));

    // If two keys share a code, the later one in keypadKeys replaces the earlier.
    std::map<int, const KeypadKey *> keyByNumber;
    for (const KeypadKey &key : keypadKeys())
        keyByNumber[key.codeText().toInt(nullptr, 16)] = &key;

    // Ratio 1 runs first. Some files, such as the movie, design keys, decoded pixels and icons,
    // are written only in that run.
    writeAtRatio(out, 1, keyByNumber);
    // Crisp on screens of a higher pixel ratio.
    writeAtRatio(out, kDoubleRatio, keyByNumber);
    // The contact sheet is built from the written files, so it is skipped when any write failed.
    if (!out.ok())
        return 1;

    const bool complete = writeContactSheet(out, keyByNumber);
    // The stamp is written even when a picture could not be read back; the exit code then still
    // reports 1.
    out.text_(QStringLiteral("kt-artgen.stamp"), QStringLiteral("done\n"));
    return out.ok() && complete ? 0 : 1;
}
