/*
 * Gives each Sandbox its own folder under the system temp directory, makes the log folder and Temp
 * inside it, and points APPDATA, TMP and TEMP there through setEnv. setEnv remembers each
 * variable's value from before its first change. The destructor puts those values back, or removes
 * a variable that was unset before, and then deletes the whole folder.
 */
#include "tests/support/sandbox.h"

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/environment.h"

namespace testsupport {

namespace {
std::optional<std::string> currentEnv(const std::string& name) {
    std::string value;
    if (platform::readEnvironmentA(name, value)) return value;
    return std::nullopt;
}
}  // namespace

Sandbox::Sandbox() {
    // The counter keeps two sandboxes in one process apart even if the random device repeats a
    // value, and the random part keeps separate processes apart.
    static std::atomic<unsigned> counter{0};
    std::random_device device;
    std::ostringstream name;
    name << "zova-test-" << std::hex << device() << "-" << counter++;
    root_ = std::filesystem::temp_directory_path() / name.str();
    std::filesystem::create_directories(root_);
    std::filesystem::create_directories(logFolder());
    std::filesystem::create_directories(temp());
    setEnv("APPDATA", appData().string());
    setEnv("TMP", temp().string());
    setEnv("TEMP", temp().string());
}

Sandbox::~Sandbox() {
    for (const auto& [name, value] : saved_) {
        if (value) {
            platform::setEnvironment(name, *value);
        } else {
            platform::unsetEnvironment(name);
        }
    }
    // The error_code form keeps a failed cleanup from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path Sandbox::logFolder() const {
    return appData() / "Velmora" / "Velmora Ostrel" / "ZOVA-AddIns";
}

void Sandbox::setEnv(const std::string& name, const std::optional<std::string>& value) {
    // Only the first change of a name is saved, so setting TMP twice still restores the value it
    // had before the sandbox.
    if (saved_.find(name) == saved_.end()) saved_[name] = currentEnv(name);
    if (value) {
        platform::setEnvironment(name, *value);
    } else {
        platform::unsetEnvironment(name);
    }
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Missing parent folders are made first, so a test can write into a folder that does not exist
    // yet.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace testsupport
