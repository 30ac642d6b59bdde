#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The remote's seven operations as the rest of the program sees them.
//
// A reply is the whole reply buffer turned into text, one character per
// byte, zero bytes included: a successful reply is exactly `bufferSize`
// characters long. A failed call gives nothing. Implementations are safe to
// call from several threads at once (the window, the link monitor and the
// capture thread all use one link).
class DeviceLink
{
public:
    virtual ~DeviceLink();

    // True while the remote is connected.
    virtual bool link_state() = 0;
    // The device library's version; the reply begins with "1020".
    virtual std::optional<QByteArray> ReadVersion(int bufferSize) = 0;
    // `count` blocks of 8 bytes from the address high:low (two upper-case
    // hex digits each), 16 characters per block; `mode` is "08".
    virtual std::optional<QByteArray> readdatav20(int bufferSize, int count, QByteArrayView high, QByteArrayView low,
                                                  QByteArrayView mode) = 0;
    // Writes the bytes of the hex text `data` from the address high:low.
    virtual bool writedatav20(QByteArrayView selector, QByteArrayView high, QByteArrayView low,
                              QByteArrayView data) = 0;
    // The device information block; its first 30 characters are the identity.
    virtual std::optional<QByteArray> RBasicInfo(int bufferSize) = 0;
    // Makes the remote ready to sample an infrared signal.
    virtual bool SetCodeCarrierWave() = 0;
    // A capture when one is ready; nothing while none has arrived yet.
    virtual std::optional<QByteArray> RCollectCodeInfo(int bufferSize) = 0;

    // A change of the remote's memory, one key or many, lasts from
    // beginChange to the matching endChange (see DeviceChange): other
    // programs' reads of the remote wait for it to end, so that none sees it
    // half-done. Changes nest. When one cannot begin (other programs still
    // read after a fair wait), its writes fail as writes the remote did not
    // take. By default nothing is locked: nobody else reads a remote that
    // lives in this process.
    virtual void beginChange();
    virtual void endChange();
};

// A change of the remote's memory for as long as this lives.
class DeviceChange
{
public:
    explicit DeviceChange(DeviceLink &link)
        : m_link(link)
    {
        m_link.beginChange();
    }
    ~DeviceChange() { m_link.endChange(); }
    DeviceChange(const DeviceChange &) = delete;
    DeviceChange &operator=(const DeviceChange &) = delete;

private:
    DeviceLink &m_link;
};
