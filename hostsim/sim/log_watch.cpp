#include "hostsim/sim/log_watch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ostrelsim {
namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "2026-12-04 23:13:10.042" and two blanks.
bool startsWithTimestamp(const std::string& line) {
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd  ";
    if (line.size() < sizeof(pattern) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(pattern); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (pattern[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(pattern[i])) return false;
    }
    return true;
}

}  // namespace

std::string LogWatch::logFilePath() {
    const char* appData = std::getenv("APPDATA");
    if (!appData || !*appData) return "";
    return std::string(appData) + "/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log";
}

void LogWatch::ensureLogFolder() {
    const std::string file = logFilePath();
    if (file.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::u8path(file).parent_path(), ignored);
}

void LogWatch::mark() {
    const std::string file = logFilePath();
    markedBytes_ = file.empty() ? 0 : readAll(file).size();
}

std::vector<LogEntry> LogWatch::entries() const {
    const std::string file = logFilePath();
    if (file.empty()) return {};
    const std::string text = readAll(file);
    // A log that shrank was started afresh: all of it is new.
    return parseLogText(markedBytes_ <= text.size() ? text.substr(markedBytes_) : text);
}

std::vector<LogEntry> parseLogText(const std::string& text) {
    std::vector<LogEntry> entries;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (startsWithTimestamp(line)) {
            const std::string rest = line.substr(25);
            const size_t bar = rest.find(" | ");
            if (bar == std::string::npos) entries.push_back({rest, ""});
            else entries.push_back({rest.substr(0, bar), rest.substr(bar + 3)});
        } else if (!entries.empty()) {
            entries.back().message += "\n" + line;
        }
    }
    return entries;
}

}  // namespace ostrelsim
