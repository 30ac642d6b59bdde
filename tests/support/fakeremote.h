#pragma once

// The remote a test talks to, behind the device link: by default the virtual
// remote's core in-process, with scripts that take chosen calls in its place
// and a record of what the remote was asked. Any thread may call it:
//   - `Log::Calls` records every call, from whichever thread (the capture
//     thread, the link monitor), under the fake's own lock; `log()` reads the
//     record under it too.
//   - Otherwise the link-state and identity calls read only atomics and
//     values set before the link is handed to another thread (or while that
//     thread waits for the test, as the link monitor does for a prompt's
//     answer): they take no lock of the fake's.
//   - The record of writes, the chosen failures and a held capture call are
//     kept under the fake's own lock.

#include "devicelink.h"
#include "hextext.h"
#include "virtualremote.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <optional>
#include <utility>

class FakeRemote : public DeviceLink
{
public:
    // What answers a call that no script takes: the virtual remote's core,
    // or nothing (a bare receiver: the link is up, reads bring nothing,
    // writes are refused, the receiver is ready and each collect call brings
    // nothing after about the time of a transfer).
    enum class Behind { VirtualRemote, Nothing };
    enum class Log { Calls, Off };

    struct Write
    {
        quint32 address;
        QByteArray data;
    };

    explicit FakeRemote(Behind behind = Behind::VirtualRemote, Log log = Log::Calls)
        : m_behind(behind)
        , m_logCalls(log == Log::Calls)
    {
    }

    VirtualRemote core;

    // One line per call, in the order the calls came, with `Log::Calls`.
    QStringList log() const
    {
        QMutexLocker lock(&m_mutex);
        return m_log;
    }
    void clearLog()
    {
        QMutexLocker lock(&m_mutex);
        m_log.clear();
    }

    // Unplugged: the link is down and every call fails.
    std::atomic<bool> plugged{true};
    // In place of what is behind; a null QByteArray makes the read fail. The
    // basic info comes zero-filled to the size asked for, as the device
    // library gives it.
    std::optional<QByteArray> versionReply;
    std::optional<QByteArray> basicInfoReply;
    // In place of what is behind: link_state and RCollectCodeInfo ask these
    // with the number of the call (from 1); SetCodeCarrierWave answers
    // `carrierReady`.
    std::function<bool(int call)> linked;
    std::function<std::optional<QByteArray>(int call)> collect;
    std::optional<bool> carrierReady;

    std::atomic<int> linkChecks{0};
    std::atomic<int> collects{0};
    std::atomic<int> collectBufferSize{0};

    // Reads and writes starting at `address` fail; a read of `address`
    // comes back with `text` put at character `at`.
    void failReadsAt(quint32 address)
    {
        QMutexLocker lock(&m_mutex);
        m_failingReads.insert(address);
    }
    void failWritesAt(quint32 address)
    {
        QMutexLocker lock(&m_mutex);
        m_failingWrites.insert(address);
    }
    void garbleRead(quint32 address, int at, const QByteArray &text)
    {
        QMutexLocker lock(&m_mutex);
        m_garbled.insert(address, {at, text});
    }
    void clearFailures()
    {
        QMutexLocker lock(&m_mutex);
        m_failingReads.clear();
        m_failingWrites.clear();
        m_garbled.clear();
    }

    // The writes the remote took, in order; as lines "AAAA DATA".
    QList<Write> writes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_writes;
    }
    QStringList writeLines() const
    {
        QStringList lines;
        for (const Write &w : writes())
            lines << QString::fromLatin1(hextext::upper(w.address, 4) + ' ' + w.data);
        return lines;
    }
    void clearWrites()
    {
        QMutexLocker lock(&m_mutex);
        m_writes.clear();
    }

    // The next RCollectCodeInfo waits until release() and then answers
    // `reply` (nothing when none).
    void holdCollect()
    {
        QMutexLocker lock(&m_mutex);
        m_hold = true;
        m_held = false;
        m_holdArmed = true;
    }
    bool collectHeld() const
    {
        QMutexLocker lock(&m_mutex);
        return m_held;
    }
    void release(std::optional<QByteArray> reply = std::nullopt)
    {
        QMutexLocker lock(&m_mutex);
        m_hold = false;
        m_heldReply = std::move(reply);
        m_released.notify_all();
    }

    // Memory as the remote holds it, as upper-case hex.
    void poke(quint32 address, const char *hex) { core.poke(address, QByteArray::fromHex(hex)); }
    void pokeWord(quint32 address, quint32 value)
    {
        const char bytes[] = {char(value & 0xFF), char(value >> 8 & 0xFF)};
        core.poke(address, QByteArrayView(bytes, 2));
    }
    QByteArray peek(quint32 address, int bytes) const { return core.memory().mid(address, bytes).toHex().toUpper(); }

    bool link_state() override
    {
        record(QStringLiteral("link_state"));
        const int call = ++linkChecks;
        if (!plugged.load())
            return false;
        if (linked)
            return linked(call);
        return m_behind == Behind::Nothing || core.link_state();
    }
    std::optional<QByteArray> ReadVersion(int bufferSize) override
    {
        record(QStringLiteral("ReadVersion %1").arg(bufferSize));
        if (!plugged.load())
            return std::nullopt;
        if (versionReply)
            return versionReply->isNull() ? std::nullopt : std::optional(*versionReply);
        if (m_behind == Behind::Nothing)
            return std::nullopt;
        return core.ReadVersion(bufferSize);
    }
    std::optional<QByteArray> RBasicInfo(int bufferSize) override
    {
        record(QStringLiteral("RBasicInfo %1").arg(bufferSize));
        if (!plugged.load())
            return std::nullopt;
        if (basicInfoReply) {
            if (basicInfoReply->isNull())
                return std::nullopt;
            QByteArray reply = *basicInfoReply;
            reply.resize(bufferSize, '\0');
            return reply;
        }
        if (m_behind == Behind::Nothing)
            return std::nullopt;
        return core.RBasicInfo(bufferSize);
    }
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override
    {
        record(QStringLiteral("readdatav20 %1 %2 %3 %4 %5")
                   .arg(bufferSize)
                   .arg(count)
                   .arg(QLatin1StringView(high), QLatin1StringView(low), QLatin1StringView(mode)));
        if (!plugged.load() || m_behind == Behind::Nothing)
            return std::nullopt;
        const quint32 address = hextext::value(high.toByteArray() + low.toByteArray()).value_or(0);
        std::optional<QPair<int, QByteArray>> garble;
        {
            QMutexLocker lock(&m_mutex);
            if (m_failingReads.contains(address))
                return std::nullopt;
            if (m_garbled.contains(address))
                garble = m_garbled.value(address);
        }
        auto reply = core.readdatav20(bufferSize, count, high, low, mode);
        if (reply && garble)
            reply->replace(garble->first, garble->second.size(), garble->second);
        return reply;
    }
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low, QByteArrayView data) override
    {
        record(QStringLiteral("write %1%2 %3 bytes")
                   .arg(QLatin1StringView(high), QLatin1StringView(low))
                   .arg(data.size() / 2));
        if (!plugged.load() || m_behind == Behind::Nothing)
            return false;
        const quint32 address = hextext::value(high.toByteArray() + low.toByteArray()).value_or(0);
        QMutexLocker lock(&m_mutex);
        if (m_failingWrites.contains(address) || !core.writedatav20(selector, high, low, data))
            return false;
        m_writes.append({address, data.toByteArray()});
        return true;
    }
    bool SetCodeCarrierWave() override
    {
        record(QStringLiteral("SetCodeCarrierWave"));
        if (!plugged.load())
            return false;
        if (carrierReady)
            return *carrierReady;
        return m_behind == Behind::Nothing || core.SetCodeCarrierWave();
    }
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override
    {
        record(QStringLiteral("RCollectCodeInfo %1").arg(bufferSize));
        collectBufferSize = bufferSize;
        const int call = ++collects;
        if (m_holdArmed.load()) {
            QMutexLocker lock(&m_mutex);
            if (m_hold) {
                m_held = true;
                m_released.wait(m_mutex, [this] { return !m_hold; });
                m_held = false;
                m_holdArmed = false;
                return std::exchange(m_heldReply, std::nullopt);
            }
        }
        if (!plugged.load())
            return std::nullopt;
        if (collect)
            return collect(call);
        if (m_behind == Behind::Nothing) {
            QThread::usleep(500);
            return std::nullopt;
        }
        return core.RCollectCodeInfo(bufferSize);
    }

private:
    // Never called with m_mutex held.
    void record(const QString &call)
    {
        if (!m_logCalls)
            return;
        QMutexLocker lock(&m_mutex);
        m_log << call;
    }

    const Behind m_behind;
    const bool m_logCalls;

    mutable QMutex m_mutex;
    std::condition_variable_any m_released; // over m_mutex, so thread checkers see the hand-over
    QList<Write> m_writes;
    QStringList m_log;
    QSet<quint32> m_failingReads;
    QSet<quint32> m_failingWrites;
    QHash<quint32, QPair<int, QByteArray>> m_garbled;
    std::atomic<bool> m_holdArmed{false};
    bool m_hold = false;
    bool m_held = false;
    std::optional<QByteArray> m_heldReply;
};
