// CRC-32 as ZIP archives use it (polynomial 0xEDB88320, reflected, inverted).
// Any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace hostsim::threemf {

uint32_t crc32(std::string_view data);

}  // namespace hostsim::threemf
