// Reads the entries of a ZIP archive whose entries are stored uncompressed, as
// the simulated host's own package writer makes them. Compressed entries are
// refused with a clear error rather than misread. Any thread.
#pragma once

#include <map>
#include <string>

namespace lumaret {

// Entry name -> content, from the archive's bytes. Throws std::runtime_error
// when the bytes are not a ZIP archive, an entry is compressed, encrypted,
// truncated or fails its CRC check.
std::map<std::string, std::string> readStoredZip(const std::string& archive);

}  // namespace lumaret
