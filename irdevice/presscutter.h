#pragma once

#include <QtGlobal>

#include <optional>
#include <span>
#include <vector>

// Cuts the MODE2 values a receiver reports into presses: the durations of
// the marks and spaces of one press of a key, mark first and last, with the
// carrier the receiver measured for it. A timeout report or a space of
// kPressGapUs or more ends a press; the spaces before its first mark are
// not part of it. Consecutive values of one kind (two pulses, two spaces)
// are one duration. An overflow report means the receiver lost data: the
// press it falls in is dropped, once, and what follows until its end too.
namespace irdevice {

// Durations kept of one press: more than a capture can hold, which cuts
// what it keeps itself; the rest of a longer press is left out.
constexpr std::size_t kMaxPressDurations = 4096;

struct Press
{
    std::vector<int> durationsUs;
    int carrierHz = 0; // 0: the receiver did not measure it
    bool cut = false;  // longer than kMaxPressDurations
};

struct PressEvent
{
    enum class Kind { Press, Dropped } kind = Kind::Press;
    Press press; // of a Press
};

class PressCutter
{
public:
    explicit PressCutter(int pressGapUs);

    // The presses the values end, in order. A frequency report that comes
    // right after the timeout of a press belongs to that press.
    std::vector<PressEvent> feed(std::span<const quint32> values);
    // Ends the press under way, as a timeout would (the device said nothing
    // for long enough); nothing when none is.
    std::optional<PressEvent> finish();
    // Whether a press has begun and not ended.
    bool underWay() const { return m_state != State::Idle; }

private:
    enum class State { Idle, Press, Dropping };

    void add(bool pulse, int us);
    std::optional<PressEvent> end();

    int m_pressGapUs;
    State m_state = State::Idle;
    Press m_press;
    bool m_lastWasPulse = false;
};

} // namespace irdevice
