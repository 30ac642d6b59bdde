#pragma once

#include "devicelink.h"

// The remote through the device library (libhxlink): what keytutor uses.
// The library serialises calls and bounds each by a timeout itself.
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

private:
    Hold m_hold;
};
