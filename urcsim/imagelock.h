#pragma once

#include <QString>

// Keeps a memory image to one remote: an exclusive lock on a file beside
// the image ("<image>.lock", holding the owner's description) for as long as
// this object lives.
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

    static QString lockPath(const QString &imagePath);

private:
    int m_fd = -1;
};
