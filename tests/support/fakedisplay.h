#pragma once

#include "displaymode.h"

#include <QList>
#include <QSize>

#include <algorithm>

// A display whose size the test sets: one size per read, the last one
// repeating (1280 x 800 unless set), and the switches to 1024 x 768 counted.
class FakeDisplay : public DisplayMode
{
public:
    QList<QSize> sizes{QSize(1280, 800)};
    int switches = 0;

    QSize screenSize() const override
    {
        const QSize size = sizes.at(std::min<qsizetype>(m_reads, sizes.size() - 1));
        ++m_reads;
        return size;
    }
    void switchTo1024x768() override { ++switches; }

private:
    mutable qsizetype m_reads = 0;
};
