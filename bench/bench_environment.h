// A private folder for the benchmarks, with "APPDATA", "TMP" and "TEMP" in it,
// made once per process so no benchmark writes into a real profile.
#pragma once

#include <filesystem>

#include "zova/machines/machine_definition.h"

namespace bench {

const std::filesystem::path& sandbox();

// A machine family that claims the technology "PLX" and makes plain
// IExtensibleMachine instances: the framework's own cost, no hook's.
ZOVA::MachineDefinition printerFamily();

}  // namespace bench
