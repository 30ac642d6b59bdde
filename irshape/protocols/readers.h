#pragma once

// Every reader of a signal, families and table rows alike, in order of
// precedence: where two protocols read one capture, the first one whose
// code gives the capture back wins (see readers.cpp for why each stands
// where it does).

#include "families.h"
#include "shape.h"

#include <memory>
#include <span>

namespace ircodec {

struct Reader
{
    const Family *family = nullptr;
    const shape::Row *row = nullptr;
    std::shared_ptr<const shape::Plan> plan; // the row's

    std::optional<Code> decode(DurationSpan d) const { return family ? family->decode(d) : shape::decode(*plan, d); }
};

std::span<const Reader> readers();

} // namespace ircodec
