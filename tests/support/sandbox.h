// A private folder per test, with "APPDATA", "TMP" and "TEMP" pointing into it
// and the log folder made, so a test never touches a real profile and can read
// back the log it produced.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace testsupport {

class Sandbox {
public:
    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::filesystem::path& root() const { return root_; }
    // APPDATA, and the folder the log file goes into (made).
    std::filesystem::path appData() const { return root_ / "AppData"; }
    std::filesystem::path logFolder() const;
    std::filesystem::path logFile() const { return logFolder() / "ZOVA.log"; }
    // TMP and TEMP (made).
    std::filesystem::path temp() const { return root_ / "Temp"; }

    // Sets or clears a variable for the rest of the test; the old value comes
    // back when the sandbox goes.
    void setEnv(const std::string& name, const std::optional<std::string>& value);

private:
    std::filesystem::path root_;
    std::map<std::string, std::optional<std::string>> saved_;
};

// Reads a whole file; empty when it does not exist.
std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace testsupport
