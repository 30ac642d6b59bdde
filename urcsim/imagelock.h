#pragma once

#include <QString>

// Keeps a memory image to one remote: an exclusive lock on a file beside
// the image ("<image>.lock", holding the owner's description) for as long as
// this object lives.
//
// The lock belongs to the image file, not to the name it was given by: the
// image is found by following symbolic links (to it and to its folders), so
// every name that leads to one file leads to one lock. Its inode would not do,
// since every save renames a new file over the image. A second name of the
// image (a hard link) cannot be found this way; the remote refuses to keep
// such an image at all (VirtualRemote::saveImage). The lock file itself is
// never followed: a link there, or anything but a plain file of one name, is
// refused rather than written through.
class ImageLock
{
public:
    ImageLock() = default;
    ~ImageLock();
    ImageLock(const ImageLock &) = delete;
    ImageLock &operator=(const ImageLock &) = delete;

    // False, with the reason, when another process holds the lock (then
    // `heldElsewhere` is set and the reason names the image and, when known,
    // the remote that holds it) or the lock file cannot be made.
    bool acquire(const QString &imagePath, QString *error, bool *heldElsewhere = nullptr);
    // What a second remote is told about the holder, e.g. its process and socket.
    void describeOwner(const QString &owner);

    // The lock file of the image a path leads to.
    static QString lockPath(const QString &imagePath);

private:
    int m_fd = -1;
};
