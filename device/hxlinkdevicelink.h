#pragma once

#include "devicelink.h"

#include <QString>

#include <atomic>
#include <mutex>

// The remote through the device library (libhxlink): what keytutor uses.
// The library serialises calls and bounds each by a timeout itself. Changes
// take the library's change lock (begin_remote_change); a write outside any
// change is a change of its own. Writes the remote refuses are logged with
// its reason.
class HxlinkDeviceLink : public DeviceLink
{
public:
    enum class Hold {
        None,     // the link as the library reports it
        WholeRun, // the remote counts as connected only once this program holds it
                  // (hold_remote), and is held until the program ends
    };

    explicit HxlinkDeviceLink(Hold hold = Hold::None);

    bool link_state() override;
    std::optional<QByteArray> ReadVersion(int bufferSize) override;
    std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                          QByteArrayView mode) override;
    bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low, QByteArrayView data) override;
    std::optional<QByteArray> RBasicInfo(int bufferSize) override;
    bool SetCodeCarrierWave() override;
    std::optional<QByteArray> RCollectCodeInfo(int bufferSize) override;
    void beginChange() override;
    void endChange() override;

    // How long a change waits for other programs' reads to end: they take
    // well under a second.
    static constexpr int kChangeWaitMs = 5000;

private:
    Hold m_hold;
    std::atomic<int> m_held{1}; // what hold_remote said last, so that a refusal is logged once
    std::mutex m_changeLock;
    int m_changes = 0;       // changes under way, nested
    QString m_changeRefusal; // why the change under way could not begin, empty when it did
};
