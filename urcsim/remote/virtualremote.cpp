/*
 * Simulates a remote control on a link with two remotes, each an identity and a memory image, of
 * which one is in use at a time. The host-facing calls check their arguments, take m_mutex and
 * give hex text padded into a zero buffer; on failure they leave a reason for whyRefused in the
 * calling thread. Memory changes go through changeMemory, which copies the remote in use, applies
 * the change, saves the desk remote's image through the writer and only then commits. Learning
 * follows SetCodeCarrierWave, then sendSignal or receiveSignal, then RCollectCodeInfo or
 * collectNow. Swapping takes the link down for kReplugGap, and the next plug query after the gap
 * brings it back up. Where both mutexes are taken, m_saveMutex comes first and m_mutex second.
 */
#include "virtualremote.h"

#include "capturesynth.h"
#include "durablefile.h"
#include "factoryimage.h"
#include "factorylayout.h"
#include "hextext.h"
#include "remotemap.h"
#include "urcsimlog.h"
#include "urcsimtexts.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTextStream>

#include <sys/stat.h>

using namespace factorylayout;

namespace {

// ReadVersion pads this into the caller's buffer and refuses any buffer shorter than it.
const QByteArray kVersionText = QByteArrayLiteral("10200718");

// Kept per thread, so concurrent callers each read back only their own reason. It is set only on
// refusal and never cleared, so after a success it still holds the last failure's reason.
thread_local QByteArray t_refusal;

// Leaves the reason for VirtualRemote::whyRefused and gives the failed result.
struct Refusal
{
    // Converts to an empty optional of any type, so that `return refuse(...)` compiles in the
    // functions that return std::optional and also, through the bool conversion, in those that
    // return bool.
    template<typename T>
    operator std::optional<T>() const
    {
        return std::nullopt;
    }
    operator bool() const { return false; }
};

Refusal refuse(const QByteArray &why)
{
    t_refusal = why;
    return {};
}

// An address byte: exactly two hex digits.
std::optional<quint32> addressByte(QByteArrayView digits)
{
    // Example: "3F" gives 0x3F, while a single digit fails the size check.
    if (digits.size() != 2 || !hextext::isHexPairs(digits))
        return std::nullopt;
    return hextext::value(digits);
}

std::optional<quint32> address(QByteArrayView high, QByteArrayView low)
{
    const auto h = addressByte(high);
    const auto l = addressByte(low);
    if (!h || !l)
        return std::nullopt;
    // Example: high "12" and low "34" give 0x1234, so an address is at most 0xFFFF.
    return *h << 8 | *l;
}

// The text at the start of a buffer of `bufferSize` zero bytes.
QByteArray reply(const QByteArray &text, int bufferSize)
{
    // Example: text "AB" with bufferSize 5 gives 'A' 'B' and three zero bytes. Every caller checks
    // that the text fits before calling.
    QByteArray buffer(bufferSize, '\0');
    buffer.replace(0, text.size(), text);
    return buffer;
}

QString hex(quint32 v, int digits)
{
    return QString::fromLatin1(hextext::upper(v, digits));
}

} // namespace

// The default writer saves durably with owner-only access, and setImageWriter can replace it.
// Index 0 is the desk remote, which changeMemory commits to when not swapped, and index 1 is the
// other one; both start from their own factory image.
VirtualRemote::VirtualRemote(quint32 seed)
    : m_seed(seed)
    , m_writer([](const QString &path, const QByteArray &image, QString *error) {
        return writeFileDurably(path, image, error, FileAccess::OwnerOnly);
    })
{
    m_remotes[0] = {factoryimage::primaryIdentity(), factoryimage::build(factoryimage::primaryIdentity())};
    m_remotes[1] = {factoryimage::otherIdentity(), factoryimage::build(factoryimage::otherIdentity())};
}

bool VirtualRemote::link_state()
{
    QMutexLocker lock(&m_mutex);
    // pluggedLocked may complete a pending replug, so even this query can change the plug state.
    return pluggedLocked();
}

std::optional<QByteArray> VirtualRemote::ReadVersion(int bufferSize)
{
    QMutexLocker lock(&m_mutex);
    if (!pluggedLocked())
        return refuse(urcsimtext::linkUnplugged());
    if (bufferSize < kVersionText.size())
        return refuse(urcsimtext::bufferTooSmall(bufferSize, kVersionText.size()));
    return reply(kVersionText, bufferSize);
}

std::optional<QByteArray> VirtualRemote::readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                                     QByteArrayView mode)
{
    // These checks need no state and run before the lock. Only an unplugged link is refused under
    // it.
    const auto from = address(high, low);
    if (!from)
        return refuse(urcsimtext::addressNotTwoBytes());
    if (mode != QByteArrayView("08"))
        return refuse(urcsimtext::modeNot08());
    if (count <= 0)
        return refuse(urcsimtext::blockCountNotPositive());
    // Computed in qint64 so that a large count cannot overflow. Example: count 2 asks for 2 *
    // kBlockSize bytes, and their hex text needs twice as many characters of buffer.
    const qint64 bytes = qint64(count) * kBlockSize;
    if (*from + bytes > kMemorySize)
        return refuse(urcsimtext::blocksPastMemory());
    if (2 * bytes > bufferSize)
        return refuse(urcsimtext::bufferTooSmall(bufferSize, 2 * bytes));

    QMutexLocker lock(&m_mutex);
    if (!pluggedLocked())
        return refuse(urcsimtext::linkUnplugged());
    // The reply is the requested range of the active remote, as upper-case hex with two characters
    // per byte.
    return reply(active().memory.mid(*from, bytes).toHex().toUpper(), bufferSize);
}

bool VirtualRemote::writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low, QByteArrayView data)
{
    const auto at = address(high, low);
    const auto sel = addressByte(selector);
    if (!at)
        return refuse(urcsimtext::addressNotTwoBytes());
    if (!sel)
        return refuse(urcsimtext::selectorNotHex());
    // fromHex below relies on this check, so odd lengths and non-hex characters never reach
    // memory.
    if (data.isEmpty() || !hextext::isHexPairs(data))
        return refuse(urcsimtext::dataNotHex());
    const QByteArray bytes = QByteArray::fromHex(data.toByteArray());
    if (*at + bytes.size() > quint32(kMemorySize))
        return refuse(urcsimtext::dataPastMemory());

    if (!plugged())
        return refuse(urcsimtext::linkUnplugged());
    // The selector is compared against the copy inside the change. A mismatch therefore refuses
    // before anything is saved or committed.
    return changeMemory([&](Remote &remote) -> bool {
        if (*sel != quint8(remote.memory.at(kHeaderAddress + kHeaderSelectorOffset)))
            return refuse(urcsimtext::otherSelector());
        remote.memory.replace(*at, bytes.size(), bytes);
        return true;
    });
}

// Returns false with a reason whenever it is read-only, the change refuses or the save fails; in
// each case the stored remote is left as it was. The change and the file save run without m_mutex
// held, so readers are not blocked by disk writes.
bool VirtualRemote::changeMemory(const std::function<bool(Remote &remote)> &change)
{
    // One change at a time, so that none is lost between copy and commit.
    QMutexLocker changing(&m_saveMutex);
    Remote changed;
    QString path;
    bool desk = false;
    {
        QMutexLocker lock(&m_mutex);
        if (m_readOnly)
            return refuse(urcsimtext::memoryReadOnly());
        // Which remote is changed is fixed when the copy is taken, so a swap during the save still
        // commits to the remote that was copied.
        desk = !m_swapped;
        changed = active();
        path = m_imagePath;
    }
    if (!change(changed))
        return false;
    // The desk remote acknowledges only what its image keeps; the other one
    // lives in memory only.
    QString error;
    // With no image path, desk changes are kept in memory only, just like changes to the other
    // remote.
    if (desk && !path.isEmpty() && !keep(path, changed.memory, &error))
        return refuse(urcsimtext::imageNotSaved(error));
    QMutexLocker lock(&m_mutex);
    m_remotes[desk ? 0 : 1] = changed;
    return true;
}

std::optional<QByteArray> VirtualRemote::RBasicInfo(int bufferSize)
{
    QMutexLocker lock(&m_mutex);
    if (!pluggedLocked())
        return refuse(urcsimtext::linkUnplugged());
    if (bufferSize < 2 * kInfoBlockSize)
        return refuse(urcsimtext::bufferTooSmall(bufferSize, 2 * kInfoBlockSize));
    // The info block goes out as upper-case hex, which is why the buffer must hold twice
    // kInfoBlockSize.
    return reply(active().memory.mid(kInfoBlockAddress, kInfoBlockSize).toHex().toUpper(), bufferSize);
}

bool VirtualRemote::SetCodeCarrierWave()
{
    QMutexLocker lock(&m_mutex);
    if (!pluggedLocked())
        return refuse(urcsimtext::linkUnplugged());
    // Arms a single capture: any old one is discarded, takeSignal accepts the next signal, and the
    // host counts as collecting from now on.
    m_capture.clear();
    m_waiting = true;
    m_hostAsked.start();
    return true;
}

std::optional<QByteArray> VirtualRemote::RCollectCodeInfo(int bufferSize)
{
    QMutexLocker lock(&m_mutex);
    // Waits at most kCollectWait, waking early when a capture arrives or when dropCaptureLocked
    // notifies on unplug or swap. After a timeout the result is the nothingCaptured refusal.
    m_captureArrived.wait_until(m_mutex, std::chrono::steady_clock::now() + kCollectWait,
                                [this] { return !pluggedLocked() || !m_capture.isEmpty(); });
    return takeCaptureLocked(bufferSize);
}

// Like RCollectCodeInfo but does not wait, so it can only take a capture that has already arrived.
std::optional<QByteArray> VirtualRemote::collectNow(int bufferSize)
{
    QMutexLocker lock(&m_mutex);
    return takeCaptureLocked(bufferSize);
}

// Caller holds m_mutex.
std::optional<QByteArray> VirtualRemote::takeCaptureLocked(int bufferSize)
{
    // Every attempt, refused or not, restarts the timer that hostCollecting reads.
    m_hostAsked.start();
    // A buffer too small for the capture fails and leaves it for the next call.
    if (!pluggedLocked())
        return refuse(urcsimtext::linkUnplugged());
    if (m_capture.isEmpty())
        return refuse(urcsimtext::nothingCaptured());
    if (bufferSize < m_capture.size())
        return refuse(urcsimtext::bufferTooSmall(bufferSize, m_capture.size()));
    QByteArray capture = reply(m_capture, bufferSize);
    // Clearing it means each capture is handed out once; a second collect is refused as nothing
    // captured.
    m_capture.clear();
    return capture;
}

// Caller holds m_mutex. The notify releases any RCollectCodeInfo waiter, which then finds the link
// down or the capture empty and refuses.
void VirtualRemote::dropCaptureLocked()
{
    m_waiting = false;
    m_capture.clear();
    m_captureArrived.notify_all();
}

void VirtualRemote::plug()
{
    QMutexLocker lock(&m_mutex);
    m_plugged = true;
    m_replug = QDeadlineTimer(QDeadlineTimer::Forever); // none pending
}

void VirtualRemote::unplug()
{
    QMutexLocker lock(&m_mutex);
    m_plugged = false;
    m_replug = QDeadlineTimer(QDeadlineTimer::Forever); // none pending
    dropCaptureLocked();
}

bool VirtualRemote::plugged() const
{
    QMutexLocker lock(&m_mutex);
    return pluggedLocked();
}

bool VirtualRemote::pluggedLocked() const
{
    // This lazily completes a replug, which is why a const query can change the plug state.
    // Example: replugAs sets a kReplugGap deadline, and the first query after it expires flips the
    // link to plugged and clears the deadline.
    if (!m_plugged && !m_replug.isForever() && m_replug.hasExpired()) {
        m_plugged = true;
        m_replug = QDeadlineTimer(QDeadlineTimer::Forever); // none pending
    }
    return m_plugged;
}

void VirtualRemote::replugAs(bool swapped)
{
    QMutexLocker lock(&m_mutex);
    // Nothing happens only when the requested remote is already plugged in. Asking for the same
    // remote while it is unplugged still restarts the gap.
    if (m_swapped == swapped && pluggedLocked())
        return;
    // Off the bus for a while, as a hand swapping cables would take it; the
    // other remote is plugged in once the gap has passed.
    m_swapped = swapped;
    m_plugged = false;
    m_replug = QDeadlineTimer(kReplugGap);
    // The capture and the armed wait belonged to the remote just taken off, so both are dropped.
    dropCaptureLocked();
}

void VirtualRemote::swap()
{
    replugAs(true);
}

void VirtualRemote::swapBack()
{
    replugAs(false);
}

bool VirtualRemote::swapped() const
{
    QMutexLocker lock(&m_mutex);
    return m_swapped;
}

bool VirtualRemote::reset()
{
    // The active remote is rebuilt from its own identity's factory image and saved like any other
    // change; the capture is dropped only when the change succeeded.
    const bool done = changeMemory([](Remote &remote) {
        remote.memory = factoryimage::build(remote.identity);
        return true;
    });
    if (done) {
        QMutexLocker lock(&m_mutex);
        dropCaptureLocked();
    }
    return done;
}

bool VirtualRemote::sendSignal(int carrierHz, const std::vector<int> &durationsUs)
{
    // The lambda runs inside takeSignal under m_mutex, so m_captures advances only for accepted
    // signals, and each such signal gets its own seed.
    return takeSignal([&] { return renderCapture(carrierHz, durationsUs, m_seed + m_captures++); },
                      !durationsUs.empty());
}

bool VirtualRemote::receiveSignal(int carrierHz, const std::vector<int> &durationsUs)
{
    return takeSignal([&] { return renderExactCapture(carrierHz, durationsUs); }, !durationsUs.empty());
}

// Refusals here set no reason; the result is only false. The capture is rendered only once
// accepted, and listeners run with m_mutex still held.
bool VirtualRemote::takeSignal(const std::function<QByteArray()> &capture, bool any)
{
    QMutexLocker lock(&m_mutex);
    if (!pluggedLocked() || !m_waiting || !any)
        return false;
    m_capture = capture();
    m_waiting = false;
    m_captureArrived.notify_all();
    for (const auto &[owner, listener] : m_captureListeners)
        listener();
    return true;
}

bool VirtualRemote::hasCapture() const
{
    QMutexLocker lock(&m_mutex);
    return pluggedLocked() && !m_capture.isEmpty();
}

// There is one listener per owner: a new one replaces the old, and an empty one removes the entry.
void VirtualRemote::setCaptureListener(const void *owner, CaptureListener listener)
{
    QMutexLocker lock(&m_mutex);
    if (listener)
        m_captureListeners[owner] = std::move(listener);
    else
        m_captureListeners.erase(owner);
}

bool VirtualRemote::hostCollecting(std::chrono::milliseconds recent) const
{
    QMutexLocker lock(&m_mutex);
    // False before any arming or collecting, since the timer is invalid until first started.
    return m_hostAsked.isValid() && !m_hostAsked.hasExpired(recent.count());
}

bool VirtualRemote::waitingForSignal() const
{
    QMutexLocker lock(&m_mutex);
    return pluggedLocked() && m_waiting;
}

void VirtualRemote::setInfraredPort(InfraredPort *port)
{
    // Atomic, so it is set and read without the mutex.
    m_infrared.store(port);
}

InfraredPort *VirtualRemote::infraredPort() const
{
    return m_infrared.load();
}

unsigned VirtualRemote::nextPress()
{
    // Returns the value before the increment, so successive calls count up from the starting
    // value.
    return m_press.fetch_add(1);
}

QByteArray VirtualRemote::memory() const
{
    QMutexLocker lock(&m_mutex);
    return active().memory;
}

QByteArray VirtualRemote::identity() const
{
    QMutexLocker lock(&m_mutex);
    return active().identity;
}

// Writes directly into the active remote's memory, bypassing read-only mode, the selector check
// and saving. Example: four bytes at kMemorySize - 2 write only the first two, and an address at
// or past the end writes nothing.
void VirtualRemote::poke(quint32 address, QByteArrayView bytes)
{
    QMutexLocker lock(&m_mutex);
    QByteArray &memory = active().memory;
    const qsizetype n = std::min<qsizetype>(bytes.size(), qsizetype(kMemorySize) - qsizetype(address));
    if (address < quint32(kMemorySize) && n > 0)
        memory.replace(address, n, bytes.first(n).toByteArray());
}

std::optional<QByteArray> VirtualRemote::loadImageFile(const QString &path, QString *error)
{
    // Logs the failure and, when asked, gives a message carrying the path in native separators.
    auto fail = [&](const QString &why) -> std::optional<QByteArray> {
        qCWarning(lcUrcsimImage, "image %s: not read: %s", qUtf8Printable(path), qUtf8Printable(why));
        if (error)
            *error = urcsimtext::imageFileError(QDir::toNativeSeparators(path), why);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // One byte more than an image, so that a longer file shows.
    const QByteArray image = file.read(kMemorySize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    QString why;
    // Whether the bytes read form an image is decided here; only bytes that pass become the desk
    // memory.
    if (!readRemoteMap(image, &why))
        return fail(urcsimtext::notAnImage(why));
    return image;
}

bool VirtualRemote::openImage(const QString &path, QString *error, bool *cannotSave)
{
    if (cannotSave)
        *cannotSave = false;
    // An existing file replaces the desk remote's memory and identity; the second readRemoteMap
    // cannot fail, as the same bytes just passed. A missing file keeps the current desk memory and
    // is created by the save below.
    if (QFileInfo::exists(path)) {
        const auto image = loadImageFile(path, error);
        if (!image)
            return false;
        QMutexLocker lock(&m_mutex);
        m_remotes[0].memory = *image;
        m_remotes[0].identity = readRemoteMap(*image)->identity;
        qCDebug(lcUrcsimImage, "image %s: opened", qUtf8Printable(path));
    } else {
        qCDebug(lcUrcsimImage, "image %s: none yet, the factory state", qUtf8Printable(path));
    }
    {
        QMutexLocker lock(&m_mutex);
        m_imagePath = path;
    }
    // Saved at once, so that a folder that cannot keep the memory shows now
    // rather than at the first key learned.
    if (saveImage(error))
        return true;
    if (cannotSave)
        *cannotSave = true;
    // Once the path is cleared, later changes stay in memory only. The loaded image stays in the
    // desk remote.
    QMutexLocker lock(&m_mutex);
    m_imagePath.clear();
    return false;
}

// Writes only the desk remote. Read-only mode and an empty path both count as success without
// writing.
bool VirtualRemote::saveImage(QString *error)
{
    QMutexLocker saving(&m_saveMutex);
    QString path;
    QByteArray image;
    {
        QMutexLocker lock(&m_mutex);
        if (m_readOnly)
            return true;
        path = m_imagePath;
        image = m_remotes[0].memory;
    }
    return path.isEmpty() || keep(path, image, error);
}

bool VirtualRemote::keep(const QString &path, const QByteArray &image, QString *error)
{
    QString why;
    // A save renames a new file over the image, which would leave the image's
    // other names (hard links) with the old memory: such an image is never
    // replaced. A symbolic link is written through and stays.
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
        why = urcsimtext::imageHasOtherNames(st.st_nlink);
    else if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        why = urcsimtext::cannotCreateFolder();
    else if (m_writer(path, image, &why)) {
        qCDebug(lcUrcsimImage, "image %s: saved", qUtf8Printable(path));
        return true;
    }
    qCWarning(lcUrcsimImage, "image %s: not saved: %s", qUtf8Printable(path), qUtf8Printable(why));
    if (error)
        *error = urcsimtext::imageFileError(QDir::toNativeSeparators(path), why);
    return false;
}

void VirtualRemote::setReadOnly(bool readOnly)
{
    QMutexLocker lock(&m_mutex);
    // Blocks changeMemory and makes saveImage succeed without writing; poke is not affected.
    m_readOnly = readOnly;
}

void VirtualRemote::setImageWriter(ImageWriter writer)
{
    // Taken under m_saveMutex, so the writer cannot be replaced in the middle of a change or save.
    QMutexLocker changing(&m_saveMutex);
    m_writer = std::move(writer);
}

QByteArray VirtualRemote::whyRefused()
{
    return t_refusal;
}

QString VirtualRemote::imagePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_imagePath;
}

// Renders the active memory as a text report of its map, keys, slots and block allocation, or a
// single line when the map cannot be read.
QString VirtualRemote::dumpText() const
{
    const QByteArray image = memory();
    QString text;
    QTextStream out(&text);
    QString why;
    const auto map = readRemoteMap(image, &why);
    if (!map) {
        out << "map unreadable: " << why << '\n';
        return text;
    }
    auto byte = [&image](quint32 a) { return quint8(image.at(a)); };
    // Three bytes, most significant first, as six hex digits. Example: bytes 01 02 03 give
    // "010203".
    auto id = [&](quint32 a) { return hex(quint32(byte(a)) << 16 | quint32(byte(a + 1)) << 8 | byte(a + 2), 6); };

    out << "identity " << map->identity.toHex().toUpper() << '\n';
    out << "firmware " << hex(map->versionMajor, 2) << ' ' << hex(map->versionMinor, 2) << " model " << map->modelCode
        << '\n';
    out << "DescriptorAddress " << hex(map->descriptorAddress, 4) << '\n';
    out << "AddressOffset " << hex(map->addressOffset, 4) << '\n';
    out << "MemorySelector " << hex(map->selector, 2) << '\n';
    out << "KeyRecordCount " << map->keyRecordCount << '\n';
    out << "DirectorySlotCount " << map->directorySlotCount << '\n';
    out << "CustomBlockCount " << map->customBlockCount << '\n';
    out << "KeyTableAddress " << hex(map->keyTableAddress, 4) << '\n';
    out << "KnownCodesAddress " << hex(map->knownCodesAddress, 4) << '\n';
    out << "AllocationMapAddress " << hex(map->allocationAddress, 4) << '\n';
    out << "CustomAreaAddress " << hex(map->customAreaAddress, 4) << '\n';
    out << "KeyCodeCount " << map->keyCodeCount << '\n';

    // The known-code table starts with a word count, followed by entries of kKnownCodeEntrySize
    // beginning two bytes further on.
    const int known = int(readWord(image, map->knownCodesAddress));
    out << "known " << known;
    for (int i = 0; i < known; ++i)
        out << ' ' << id(map->knownCodesAddress + 2 + quint32(kKnownCodeEntrySize * i));
    out << '\n';

    // Key code bytes start one byte after the list's offset in the descriptor, one per key record.
    const quint32 codes = map->descriptorAddress + kDescKeyCodeList + 1;
    for (int i = 0; i < map->keyRecordCount; ++i) {
        const quint32 at = map->keyRecordAddress(i);
        const quint8 flags = byte(at);
        const bool holds = (flags & kFlagHoldsCode) && !(flags & kFlagNotCode);
        // State 2 is a learned code, 1 is a code that is held but not learned, and 0 is no code.
        const int state = holds ? ((flags & kFlagLearned) ? 2 : 1) : 0;
        out << "key " << i << ' ' << hex(byte(codes + quint32(i)), 2) << ' ' << state << ' '
            << hex(quint32(flags) << 16 | quint32(byte(at + 1)) << 8 | byte(at + 2), 6) << ' ' << id(at + 3) << '\n';
    }

    for (int s = 0; s < map->directorySlotCount; ++s) {
        const quint32 at = map->directorySlotAddress(s);
        if (!(byte(at + 4) & kSlotInUse))
            continue;
        // The first block is the low seven bits of byte 4 above byte 3. Example: byte 4 0x81 and
        // byte 3 0x10 give 0x110, which is 272.
        const int first = (byte(at + 4) & 0x7F) << 8 | byte(at + 3);
        out << "slot " << s << ' ' << id(at) << " first " << first << " blocks " << byte(at + 5) << '\n';
    }

    // Used blocks as ranges of the bitmap.
    int used = 0;
    QStringList ranges;
    int runStart = -1;
    // The loop runs one step past the last block, so a run that reaches the end is still closed.
    // Bits are read most significant first: with a first byte of 0xE0, blocks 0 to 2 are used and
    // show as "0-2".
    for (int b = 0; b <= map->customBlockCount; ++b) {
        const bool set = b < map->customBlockCount
            && (byte(map->allocationAddress + quint32(b / 8)) & (0x80 >> (b % 8)));
        if (set) {
            ++used;
            if (runStart < 0)
                runStart = b;
        } else if (runStart >= 0) {
            ranges << (runStart == b - 1 ? QString::number(runStart)
                                         : QStringLiteral("%1-%2").arg(runStart).arg(b - 1));
            runStart = -1;
        }
    }
    out << "allocation " << used << " of " << map->customBlockCount << " blocks used";
    if (!ranges.isEmpty())
        out << ": " << ranges.join(' ');
    out << '\n';
    return text;
}
