/*
 * Fills in the environment variables a session needs before any add-in loads. TMP and TEMP fall
 * back to the system temporary folder, and APPDATA falls back to a fresh, randomly named folder
 * under it. A variable set to an empty string counts as unset.
 */
#include "hostsim/sim/session_environment.h"

#include <filesystem>
#include <random>
#include <string>

#include "hostsim/sim/log_watch.h"
#include "platform/environment.h"

namespace ostrelsim {
namespace {

bool isSet(const char* name) {
    std::string value;
    return platform::readEnvironmentA(name, value) && !value.empty();
}

// A folder of this session's own, so that sessions running side by side never
// read each other's log lines.
std::filesystem::path newSandbox(const std::filesystem::path& parent) {
    std::random_device random;
    std::error_code error;
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Up to 16 random names are tried; create_directories returns false when the folder
        // already exists, so a name another session holds is skipped.
        const std::filesystem::path folder = parent / ("ostrel-sim-" + std::to_string(random()));
        if (std::filesystem::create_directories(folder, error)) return folder;
    }
    // After 16 failed attempts the fixed shared name is returned, whether or not that folder
    // exists.
    return parent / "ostrel-sim";
}

}  // namespace

void prepareSessionEnvironment(std::ostream& notes) {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    for (const char* name : {"TMP", "TEMP"})
        if (!isSet(name)) platform::setEnvironment(name, temporary.u8string());
    if (!isSet("APPDATA")) {
        // The note naming the log is printed only when APPDATA was made here, and only after it
        // has been set.
        platform::setEnvironment("APPDATA", newSandbox(temporary).u8string());
        notes << "ostrel-sim: APPDATA is not set; the add-in's log is " << LogWatch::logFilePath()
              << std::endl;
    }
}

}  // namespace ostrelsim
