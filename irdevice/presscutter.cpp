/*
 * A state machine that turns MODE2 reports into press events. feed walks the values: a pulse
 * starts a press and grows it, a long space or a timeout report ends it through end(), and an
 * overflow report drops it. add joins values of one kind into one duration and caps how many are
 * kept. end hands over the press and resets the state. The state lasts across feed calls, so a
 * press can span several reads; finish ends one the device never closed.
 */
#include "presscutter.h"

#include <linux/lirc.h>

namespace irdevice {

namespace {

// Summed in 64 bits and clamped at LIRC_VALUE_MASK, so repeated joins never overflow an int.
int addUs(int a, quint32 b)
{
    const qint64 sum = qint64(a) + b;
    return sum > LIRC_VALUE_MASK ? int(LIRC_VALUE_MASK) : int(sum);
}

} // namespace

PressCutter::PressCutter(int pressGapUs)
    : m_pressGapUs(pressGapUs)
{
}

void PressCutter::add(bool pulse, int us)
{
    std::vector<int> &d = m_press.durationsUs;
    // A value of the same kind as the last is joined to it. For example, pulse 500 then pulse 300
    // give one mark of 800. Joining goes on even when the press is full.
    if (!d.empty() && pulse == m_lastWasPulse) {
        d.back() = addUs(d.back(), quint32(us));
        return;
    }
    // When full, a new duration is refused and the press is marked cut.
    if (d.size() >= kMaxPressDurations) {
        m_press.cut = true;
        return;
    }
    d.push_back(us);
    m_lastWasPulse = pulse;
}

std::optional<PressEvent> PressCutter::end()
{
    // The state and the press are reset before the early returns, so every call leaves the cutter
    // idle and empty.
    const State was = m_state;
    m_state = State::Idle;
    Press press = std::move(m_press);
    m_press = Press{};
    if (was != State::Press)
        return std::nullopt; // a dropped press was said when it was dropped
    if (!press.durationsUs.empty() && !m_lastWasPulse)
        press.durationsUs.pop_back(); // the press ends on its last mark
    if (press.durationsUs.empty())
        return std::nullopt;
    return PressEvent{PressEvent::Kind::Press, std::move(press)};
}

std::vector<PressEvent> PressCutter::feed(std::span<const quint32> values)
{
    std::vector<PressEvent> events;
    // Whether the last event ended right before this value, with nothing since.
    bool justEnded = false;
    for (const quint32 value : values) {
        const quint32 kind = LIRC_MODE2(value);
        const quint32 us = LIRC_VALUE(value);
        // Every case except frequency clears justEnded, so only a frequency report coming right
        // after an end can fill in that press's carrier.
        const bool ended = justEnded;
        justEnded = false;
        switch (kind) {
        case LIRC_MODE2_PULSE:
            if (m_state == State::Idle)
                m_state = State::Press;
            if (m_state == State::Press)
                add(true, int(us));
            break;
        case LIRC_MODE2_SPACE:
            if (m_state == State::Idle)
                break; // silence before a press
            // With a 200000 µs gap, a space of 250000 ends the press. In Dropping this same path
            // returns the cutter to Idle, which is how dropping ends.
            if (us >= quint32(m_pressGapUs)) {
                if (auto e = end())
                    events.push_back(std::move(*e));
                justEnded = true;
                break;
            }
            if (m_state == State::Press)
                add(false, int(us));
            break;
        case LIRC_MODE2_TIMEOUT:
            if (auto e = end())
                events.push_back(std::move(*e));
            justEnded = true;
            break;
        case LIRC_MODE2_FREQUENCY:
            if (m_state == State::Press)
                m_press.carrierHz = int(us);
            else if (ended && !events.empty() && events.back().kind == PressEvent::Kind::Press
                     && events.back().press.carrierHz == 0)
                events.back().press.carrierHz = int(us);
            justEnded = ended;
            break;
        case LIRC_MODE2_OVERFLOW:
            // Only the first overflow of a dropping stretch gives a Dropped event; the press so
            // far is thrown away.
            if (m_state != State::Dropping) {
                events.push_back(PressEvent{PressEvent::Kind::Dropped, {}});
                m_press = Press{};
                m_state = State::Dropping;
            }
            break;
        default:
            break; // a kind this program does not know
        }
    }
    return events;
}

std::optional<PressEvent> PressCutter::finish()
{
    return end();
}

} // namespace irdevice
