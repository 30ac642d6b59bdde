#pragma once

#include <QtGlobal>

#include <atomic>

// How far the load of a file has come, and whether it is to stop: the
// thread that loads counts its steps and looks at it between them, the
// window shows the count and may cancel.
class LoadProgress
{
public:
    // `total` steps from now on (signals to convert, for example); 0 of 0,
    // as at first, while their number is not known yet.
    void begin(qsizetype total)
    {
        m_done.store(0, std::memory_order_relaxed);
        m_total.store(total, std::memory_order_relaxed);
    }
    void advance() { m_done.fetch_add(1, std::memory_order_relaxed); }
    qsizetype done() const { return m_done.load(std::memory_order_relaxed); }
    qsizetype total() const { return m_total.load(std::memory_order_relaxed); }

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<qsizetype> m_done{0};
    std::atomic<qsizetype> m_total{0};
    std::atomic<bool> m_cancelled{false};
};
