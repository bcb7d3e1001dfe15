// A private folder for the benchmarks, with "APPDATA", "TMP" and "TEMP" in it,
// made once per process so no benchmark writes into a real profile.
#pragma once

#include <filesystem>

namespace bench {

const std::filesystem::path& sandbox();

}  // namespace bench
