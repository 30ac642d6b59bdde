#pragma once

// The virtual remote behind a link that logs every call and can fail or
// garble chosen ones; prompts answered from a script come with it. Shared by
// the memory map, storage and clearing tests.

#include "devicelink.h"
#include "hextext.h"
#include "memorylayout.h"
#include "scriptedprompts.h"
#include "urcsimcore.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class RemoteLink : public DeviceLink
{
public:
    struct Write
    {
        quint32 address;
        QByteArray data;
    };

    UrcSimCore core;
    QStringList log;       // one line per call
    QList<Write> writes;   // the writes the remote took
    std::optional<QByteArray> versionReply; // in place of the remote's
    QSet<quint32> failingReads;             // by start address
    QSet<quint32> failingWrites;            // by start address
    QHash<quint32, QPair<int, QByteArray>> garbled; // read address -> (character, text put there)

    bool link_state() override
    {
        log << QStringLiteral("link_state");
        return core.link_state();
    }
    std::optional<QByteArray> ReadVersion(int bufferSize) override
    {
        log << QStringLiteral("ReadVersion %1").arg(bufferSize);
        if (versionReply)
            return versionReply->isNull() ? std::nullopt : std::optional(*versionReply);
        return core.ReadVersion(bufferSize);
    }
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override
    {
        log << QStringLiteral("readdatav20 %1 %2 %3 %4 %5")
                   .arg(bufferSize)
                   .arg(count)
                   .arg(QLatin1StringView(high), QLatin1StringView(low), QLatin1StringView(mode));
        const quint32 address = hextext::value(high.toByteArray() + low.toByteArray()).value_or(0);
        if (failingReads.contains(address))
            return std::nullopt;
        auto reply = core.readdatav20(bufferSize, count, high, low, mode);
        if (reply && garbled.contains(address)) {
            const auto &[at, text] = garbled.value(address);
            reply->replace(at, text.size(), text);
        }
        return reply;
    }
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low,
                      QByteArrayView data) override
    {
        const quint32 address = hextext::value(high.toByteArray() + low.toByteArray()).value_or(0);
        log << QStringLiteral("write %1%2 %3 bytes").arg(QLatin1StringView(high), QLatin1StringView(low))
                   .arg(data.size() / 2);
        if (failingWrites.contains(address) || !core.writedatav20(selector, high, low, data))
            return false;
        writes.append({address, data.toByteArray()});
        return true;
    }
    std::optional<QByteArray> RBasicInfo(int bufferSize) override { return core.RBasicInfo(bufferSize); }
    bool SetCodeCarrierWave() override { return core.SetCodeCarrierWave(); }
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override { return core.RCollectCodeInfo(bufferSize); }

    // Memory as the remote holds it.
    void poke(quint32 address, const char *hex) { core.poke(address, QByteArray::fromHex(hex)); }
    void pokeWord(quint32 address, quint32 value)
    {
        const char bytes[] = {char(value & 0xFF), char(value >> 8 & 0xFF)};
        core.poke(address, QByteArrayView(bytes, 2));
    }
    QByteArray peek(quint32 address, int bytes) const { return core.memory().mid(address, bytes).toHex().toUpper(); }
};
