#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

// A kernel infrared device (/dev/lircN), reduced to the few operations the
// programs use: what it can do, its modes, carrier, duty cycle and receive
// timeout, and the values read from it and written to it. LircDevice works
// on the device file; tests put a fake in its place.
//
// Values read in MODE2 carry their type in the top 8 bits (LIRC_MODE2()) and
// a duration or frequency in the low 24 (LIRC_VALUE()); values written in
// PULSE mode are plain durations in microseconds, pulse first.
namespace irdevice {

// LIRC_CAN_* bits of <linux/lirc.h>.
using Features = quint32;

enum class Setting {
    ReceiveMode,    // LIRC_SET_REC_MODE
    SendMode,       // LIRC_SET_SEND_MODE
    SendCarrier,    // LIRC_SET_SEND_CARRIER, Hz
    SendDutyCycle,  // LIRC_SET_SEND_DUTY_CYCLE, percent
    ReceiveTimeout, // LIRC_SET_REC_TIMEOUT, µs
    MeasureCarrier, // LIRC_SET_MEASURE_CARRIER_MODE, 0 or 1
    TimeoutReports, // LIRC_SET_REC_TIMEOUT_REPORTS, 0 or 1
};

enum class Query {
    MinTimeout, // LIRC_GET_MIN_TIMEOUT, µs
    MaxTimeout, // LIRC_GET_MAX_TIMEOUT, µs
};

// One open device. Every operation gives 0 or the errno of its failure;
// read and write give a count of values or -errno (-EAGAIN: nothing to read
// now). A device may be used from one thread at a time.
class Device
{
public:
    virtual ~Device() = default;

    // Readable when values wait or the device has gone: for a socket notifier.
    virtual int descriptor() const = 0;
    virtual int features(Features *features) = 0;
    virtual int get(Query query, quint32 *value) = 0;
    virtual int set(Setting setting, quint32 value) = 0;
    virtual qsizetype read(quint32 *values, qsizetype max) = 0;
    // Blocks until the light has gone out.
    virtual qsizetype write(const quint32 *values, qsizetype count) = 0;
};

// What stat says of a path, as far as opening a device needs it.
struct PathInfo
{
    bool characterDevice = false;
    uint group = 0; // the owning group's id
};

// Where devices come from: the file system, or a test's stand-in.
class System
{
public:
    virtual ~System() = default;

    // 0 or the errno of stat().
    virtual int pathInfo(const QString &path, PathInfo *info) = 0;
    // The device, or nothing with the errno of open(). A receiver is opened
    // without blocking, so that reading never waits.
    virtual std::unique_ptr<Device> open(const QString &path, bool nonBlocking, int *error) = 0;
};

// The system's own device files.
System &fileSystem();

// The name of a group, or its number when it has none.
QString groupName(uint group);

} // namespace irdevice
