#include "keypicturesets.h"

#include "decodedpicture.h"
#include "designart.h"
#include "gifreader.h"
#include "uilog.h"
#include "userfolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QResource>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Each pack is mapped under its own root, so the same picture names in the
// four key packs do not hide each other.
const QString kMapRoot = QStringLiteral("/kt-pack/");

constexpr std::array<KeySet, 4> kSets{KeySet::Empty, KeySet::Learned, KeySet::Learning, KeySet::Assigned};
const QString kPanelPack = QLatin1String(kPanelPackName);

// Keeps the packs registered while loading and unregisters every one of them
// on any way out. Nothing read from a pack outlives it: pictures are decoded
// and the movie written while it is registered.
class PackRegistry
{
public:
    ~PackRegistry()
    {
        for (const auto &[file, root] : m_registered)
            QResource::unregisterResource(file, root);
    }

    // Every pack of `names`, or false when one is missing.
    bool addAll(const QStringList &names, const QStringList &folders)
    {
        return std::all_of(names.begin(), names.end(), [&](const QString &name) { return add(name, folders); });
    }

    bool add(const QString &name, const QStringList &folders)
    {
        for (const QString &folder : folders) {
            const QString file = QDir(folder).filePath(name + QStringLiteral(".rcc"));
            if (!QFileInfo(file).isFile())
                continue;
            const QString root = kMapRoot + name;
            if (!QResource::registerResource(file, root)) {
                qCWarning(lcUi, "picture pack %s: cannot be read", qUtf8Printable(file));
                return false;
            }
            m_registered.append({file, root});
            qCDebug(lcUi, "picture pack %s", qUtf8Printable(file));
            return true;
        }
        qCDebug(lcUi, "picture pack %s: not in %s", qUtf8Printable(name),
                qUtf8Printable(folders.join(QLatin1String(", "))));
        return false;
    }

private:
    QList<std::pair<QString, QString>> m_registered;
};

QString resourcePath(const QString &pack, const QString &name)
{
    return QLatin1Char(':') + kMapRoot + pack + QLatin1Char('/') + name;
}

// A resource's bytes, straight from where it is mapped or compiled in when
// it is stored plainly (the build packs every pack entry so), else
// unpacked: valid while the resource is registered. Nothing for a missing
// resource, a folder or data that does not unpack.
std::optional<QByteArray> resourceBytes(const QString &path)
{
    const QResource entry(path);
    if (!entry.isValid() || !entry.data())
        return std::nullopt;
    QByteArray data = entry.uncompressedData();
    if (data.isNull() && entry.uncompressedSize() != 0)
        return std::nullopt;
    return data;
}

std::optional<QByteArray> readResource(const QString &pack, const QString &name)
{
    return resourceBytes(resourcePath(pack, name));
}

// Key pictures are read with giflib, panel pictures with Qt's JPEG reader,
// the format forced: a payload of another kind fails like a missing one.
enum class Format { Gif, Jpeg };

QImage decode(const QByteArray &data, Format format)
{
    if (format == Format::Gif)
        return readGif(data);
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer, "jpeg");
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

// The picture tells the pixel ratio it was drawn at, so that it shows at its
// control's size.
QPixmap toPicture(QImage image, qreal ratio)
{
    if (image.isNull())
        return QPixmap();
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(std::move(image));
}

QPixmap readPicture(const QString &pack, const QString &name, Format format, int ratio)
{
    const std::optional<QByteArray> data = readResource(pack, name);
    return data ? toPicture(decode(*data, format), ratio) : QPixmap();
}

QStringList packNames(int ratio)
{
    QStringList names;
    for (const QString &file : packFileNames()) {
        const QString name = QFileInfo(file).completeBaseName();
        names << (ratio == 1 ? name : doubleVariant(name));
    }
    return names;
}

// A movie from an earlier run goes first; a missing movie or an unwritable
// file only means there is nothing to play. The file is a scratch copy,
// written anew at every start and removed at close: it is written plainly,
// with no wait for the disk, and one cut short is removed again.
void unpackMovie(const QString &movieFile)
{
    if (movieFile.isEmpty())
        return;
    if (QFileInfo::exists(movieFile))
        QFile::remove(movieFile);
    const std::optional<QByteArray> movie = readResource(kPanelPack, QLatin1String(kMovieName));
    if (!movie)
        return;
    QFile out(movieFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const bool whole = out.write(*movie) == movie->size();
    out.close();
    if (!whole || out.error() != QFileDevice::NoError)
        QFile::remove(movieFile);
}

} // namespace

QPixmap KeyPictureSets::at(int slot) const
{
    if (slot < 1 || slot >= kKeyPictureSlots)
        return {};
    return m_slots[slot];
}

void KeyPictureSets::set(int slot, const QPixmap &picture)
{
    if (slot >= 1 && slot < kKeyPictureSlots)
        m_slots[slot] = picture;
}

void KeyPictureSets::clear()
{
    m_slots.assign(kKeyPictureSlots, QPixmap());
}

QStringList defaultPackFolders()
{
    const QString bin = QCoreApplication::applicationDirPath();
    return {bin, QDir::cleanPath(bin + QStringLiteral("/../share/keytutor"))};
}

QString movieFilePath()
{
    return userFile(QStringLiteral("888.swf"));
}

bool LoadPictureSets(KeyPictureSets &keys, PanelPictures &panels, const QStringList &packFolders,
                     const QString &movieFile, qreal screenRatio)
{
    PackRegistry packs;
    if (!packs.addAll(packNames(1), packFolders))
        return false;

    unpackMovie(movieFile);

    const int ratio = takesDoublePictures(screenRatio) && packs.addAll(packNames(kDoubleRatio), packFolders)
        ? kDoubleRatio
        : 1;
    const auto pack = [ratio](const QString &name) { return ratio == 1 ? name : doubleVariant(name); };

    for (int v = 0; v < kPicturesPerSet; ++v) {
        for (KeySet set : kSets)
            keys.set(firstSlotOf(set) + v, QPixmap());
        for (KeySet set : kSets) {
            const QPixmap picture = readPicture(pack(keyPackName(set)), keyPictureName(v), Format::Gif, ratio);
            if (picture.isNull()) {
                qCWarning(lcUi, "picture %s of pack %s: missing or unreadable", qUtf8Printable(keyPictureName(v)),
                          qUtf8Printable(pack(keyPackName(set))));
                return false;
            }
            keys.set(firstSlotOf(set) + v, picture);
        }
    }

    for (const QString &name : panelPictureNames()) {
        const QPixmap picture = readPicture(pack(kPanelPack), name, Format::Jpeg, ratio);
        if (picture.isNull()) {
            qCWarning(lcUi, "picture %s of pack %s: missing or unreadable", qUtf8Printable(name),
                      qUtf8Printable(pack(kPanelPack)));
            return false;
        }
        panels.insert(name, picture);
    }
    return true;
}

QPixmap designPicture(const QString &resource, qreal screenRatio)
{
    const bool doubled = takesDoublePictures(screenRatio);
    if (!doubled) {
        // Shown from the pixels compiled into the program, without decoding
        // or copying them.
        const QResource pixels(DesignArt::decodedPixels(resource));
        if (pixels.isValid() && pixels.compressionAlgorithm() == QResource::NoCompression) {
            const QImage image = DecodedPicture::view(pixels.data(), pixels.size());
            if (!image.isNull())
                return QPixmap::fromImage(image);
        }
    }
    const QString path = doubled ? doubleVariant(resource) : resource;
    if (!path.endsWith(QLatin1String(".gif")))
        return QPixmap(path); // Qt gives a picture named "NAME@2x.EXT" the pixel ratio 2.
    const std::optional<QByteArray> data = resourceBytes(path);
    return data ? toPicture(readGif(*data), doubled ? kDoubleRatio : 1) : QPixmap();
}
