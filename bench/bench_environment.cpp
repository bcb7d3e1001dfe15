/*
 * Provides the benchmarks' sandbox, a randomly named temporary folder holding the add-in's AppData
 * and Temp subfolders with the environment pointed at them, and a minimal printer family whose
 * factory makes plain machines.
 */
#include "bench/bench_environment.h"

#include <random>
#include <sstream>

#include "platform/environment.h"
#include "zova/machines/extensible_machine.h"

namespace bench {

const std::filesystem::path& sandbox() {
    // A static local's initializer runs once even when the first calls race, so the folders are
    // made and the environment set only once per process.
    static const std::filesystem::path root = [] {
        std::ostringstream name;
        // The random suffix gives each process, including the children the floor bench starts, its
        // own folder.
        name << "zova-bench-" << std::hex << std::random_device()();
        auto path = std::filesystem::temp_directory_path() / name.str();
        std::filesystem::create_directories(path / "AppData" / "Velmora" / "Velmora Ostrel" / "ZOVA-AddIns");
        std::filesystem::create_directories(path / "Temp" / "Velmora");
        platform::setEnvironment("APPDATA", (path / "AppData").string());
        platform::setEnvironment("TMP", (path / "Temp").string());
        platform::setEnvironment("TEMP", (path / "Temp").string());
        return path;
    }();
    return root;
}

ZOVA::MachineDefinition printerFamily() {
    ZOVA::MachineDefinition definition;
    definition.name = "Bench printer";
    definition.technologies = {"PLX"};
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition copy) {
        // Returns a new raw pointer that the caller owns, as createQuelvarTorvane does.
        return new ZOVA::IExtensibleMachine(std::move(uuid), operationId, std::move(copy));
    };
    return definition;
}

}  // namespace bench
