#pragma once

#include <QString>

#include <vector>

// Real infrared devices beside the virtual remote (kernel lirc devices):
// the remote's light goes out through the transmitter, and `urc-sim ctl ir`
// tells what the devices are and what they did. Safe to use from any thread.
class InfraredPort
{
public:
    virtual ~InfraredPort() = default;

    // Sends a signal the remote emits (durations in µs, mark first) through
    // the transmitter, if there is one; returns at once.
    virtual void transmit(int carrierHz, const std::vector<int> &durationsUs) = 0;
    // The devices, what each can do, the carrier in use, the presses seen
    // and signals sent.
    virtual QString report() const = 0;
};
