/*
 * Writes through a sibling named `path` plus ".partial" and renames it over the target only when
 * the writer reports success; every other way out removes it.
 */
#include "hostsim/threemf/replace_file.h"

#include <filesystem>
#include <system_error>

namespace hostsim::threemf {

namespace fs = std::filesystem;

namespace {

bool namesAFile(const std::string& path) {
    if (path.empty()) return false;
    const char last = path.back();
    // A trailing separator names a folder even when none exists there yet.
    if (last == '/' || last == '\\') return false;
    std::error_code ec;
    const fs::path target = fs::u8path(path);
    if (!target.has_filename()) return false;
    return !fs::is_directory(target, ec);
}

}  // namespace

bool replaceFile(const std::string& path, const std::function<bool(const std::string& sibling)>& write) {
    if (!namesAFile(path)) return false;
    const std::string sibling = path + ".partial";
    std::error_code ec;
    // A sibling left over from an earlier run is cleared first; errors here are ignored.
    fs::remove(fs::u8path(sibling), ec);
    bool written = false;
    try {
        written = write(sibling);
    } catch (...) {
        written = false;
    }
    if (written) {
        fs::rename(fs::u8path(sibling), fs::u8path(path), ec);
        if (!ec) return true;
    }
    fs::remove(fs::u8path(sibling), ec);
    return false;
}

}  // namespace hostsim::threemf
