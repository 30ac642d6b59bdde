#pragma once

#include <vector>

// NEC: leader, 32 bits of address 04 and command 08 (each followed by its
// inverse), end mark; then `repeats` repeat frames 108 ms apart.
inline std::vector<int> necSignal(int repeats = 0)
{
    std::vector<int> d{9000, 4500};
    const unsigned bits = 0x04u | (0xFBu << 8) | (0x08u << 16) | (0xF7u << 24);
    for (int i = 0; i < 32; ++i) {
        d.push_back(560);
        d.push_back(bits >> i & 1 ? 1690 : 560);
    }
    d.push_back(560);
    int frame = 0;
    for (int v : d)
        frame += v;
    for (int r = 0; r < repeats; ++r) {
        d.push_back((r == 0 ? 108000 - frame : 108000 - 11810));
        d.insert(d.end(), {9000, 2250, 560});
    }
    return d;
}
