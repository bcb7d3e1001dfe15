/*
 * Computes the ZIP CRC-32 bytewise through a 256-entry table that is built once, on the first
 * call, from the reflected polynomial.
 */
#include "hostsim/threemf/crc32.h"

#include <array>

namespace hostsim::threemf {

namespace {

std::array<uint32_t, 256> makeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

}  // namespace

uint32_t crc32(std::string_view data) {
    static const std::array<uint32_t, 256> table = makeTable();
    uint32_t c = 0xFFFFFFFFu;
    // Each byte is folded into the low eight bits of the register, and the table entry picked by
    // them replaces those bits.
    for (unsigned char byte : data) c = table[(c ^ byte) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

}  // namespace hostsim::threemf
