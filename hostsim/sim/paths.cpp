/*
 * Expands ${NAME} references in scenario paths from the environment and tells whether two paths
 * name the same file. expandEnvironment scans left to right, copying literal text and substituting
 * each variable's value, and throws on an unset variable or an unclosed brace; sameFile asks the
 * filesystem first and falls back to comparing normalized absolute spellings.
 */
#include "hostsim/sim/paths.h"

#include <cstdlib>
#include <filesystem>

#include "hostsim/sim/tokenizer.h"

namespace ostrelsim {

std::string expandEnvironment(const std::string& path) {
    std::string out;
    size_t i = 0;
    while (i < path.size()) {
        const size_t open = path.find("${", i);
        if (open == std::string::npos) {
            out += path.substr(i);
            break;
        }
        out += path.substr(i, open - i);
        const size_t close = path.find('}', open + 2);
        if (close == std::string::npos) throw ScenarioError("\"${\" without \"}\" in \"" + path + "\"");
        const std::string name = path.substr(open + 2, close - open - 2);
        // An empty name, as in "${}", is reported as unset rather than passed to getenv.
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        if (!value) throw ScenarioError("environment variable \"" + name + "\" is not set");
        out += value;
        // Scanning resumes after the brace, so a value that itself holds "${" is not expanded
        // again; "a${X}b" with X=c gives "acb".
        i = close + 1;
    }
    return out;
}

bool sameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    const auto first = std::filesystem::u8path(a), second = std::filesystem::u8path(b);
    // equivalent sets the error and yields false when either path does not exist; the lexical
    // comparison then still lets "dir/../f" match "f".
    if (std::filesystem::equivalent(first, second, error)) return true;
    return std::filesystem::absolute(first, error).lexically_normal() ==
           std::filesystem::absolute(second, error).lexically_normal();
}

}  // namespace ostrelsim
