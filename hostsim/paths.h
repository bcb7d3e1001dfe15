// UTF-8 paths of the host API as filesystem paths (the host API speaks UTF-8
// on every OS; Windows file calls need the wide form).
#pragma once

#include <filesystem>
#include <string>

namespace hostsim {

inline std::filesystem::path pathFromUtf8(const std::string& path) { return std::filesystem::u8path(path); }

}  // namespace hostsim
