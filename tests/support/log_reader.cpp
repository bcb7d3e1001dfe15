/*
 * Parses the log file into LogLine records and lets tests look only at what was written after a
 * mark. parseLog splits the text on LF and drops a trailing CR. It starts a record at each line
 * that begins with a timestamp and appends any other line to the previous record's message.
 * LogReader stores the file size at mark() and rereads the whole file on every query, parsing only
 * the bytes past that offset.
 */
#include "tests/support/log_reader.h"

#include <algorithm>
#include <cctype>

#include "tests/support/sandbox.h"

namespace testsupport {

namespace {
// "2026-12-04 23:13:10.042" followed by two blanks.
bool startsWithTimestamp(const std::string& line) {
    // d stands for any digit and every other character must match; the pattern without its NUL is
    // 25 characters, which is also where the source begins.
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd  ";
    if (line.size() < sizeof(pattern) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(pattern); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        // The cast to unsigned char keeps std::isdigit defined for bytes above 0x7F.
        if (pattern[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(pattern[i])) return false;
    }
    return true;
}
}  // namespace

std::ostream& operator<<(std::ostream& out, const LogLine& line) {
    return out << line.timestamp << "  " << line.source << " | " << line.message;
}

std::ostream& operator<<(std::ostream& out, const Entry& entry) {
    return out << "{\"" << entry.source << "\", \"" << entry.message << "\"}";
}

std::vector<LogLine> parseLog(const std::string& text) {
    std::vector<LogLine> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A last line without LF still ends the loop, and a final LF adds no empty line.
        start = end + 1;
        if (startsWithTimestamp(line)) {
            LogLine parsed;
            // 23 characters of timestamp, then the two blanks skipped: "... 23:13:10.042  app |
            // started" yields the source app and the message started.
            parsed.timestamp = line.substr(0, 23);
            const std::string rest = line.substr(25);
            const size_t bar = rest.find(" | ");
            // A line without " | " keeps all of its rest as the source and an empty message.
            if (bar == std::string::npos) {
                parsed.source = rest;
            } else {
                parsed.source = rest.substr(0, bar);
                parsed.message = rest.substr(bar + 3);
            }
            lines.push_back(parsed);
        } else if (!lines.empty()) {
            lines.back().message += "\n" + line;
        }
    }
    return lines;
}

LogReader::LogReader(std::filesystem::path file) : file_(std::move(file)) {}

void LogReader::mark() { markedBytes_ = readFile(file_).size(); }

std::vector<LogLine> LogReader::all() const { return parseLog(readFile(file_)); }

std::vector<LogLine> LogReader::sinceMark() const {
    const std::string text = readFile(file_);
    // If the file is now shorter than it was at mark, the whole file is parsed instead of an empty
    // remainder.
    return parseLog(markedBytes_ <= text.size() ? text.substr(markedBytes_) : text);
}

std::vector<Entry> LogReader::entries() const {
    std::vector<Entry> result;
    for (const auto& line : sinceMark()) result.push_back({line.source, line.message});
    return result;
}

std::vector<std::string> LogReader::messagesFrom(const std::string& source) const {
    std::vector<std::string> result;
    for (const auto& line : sinceMark())
        if (line.source == source) result.push_back(line.message);
    return result;
}

bool LogReader::contains(const std::string& source, const std::string& message) const {
    return count(source, message) > 0;
}

// Source and message must match exactly and the timestamp is ignored; each call rereads and
// reparses the file.
size_t LogReader::count(const std::string& source, const std::string& message) const {
    const auto lines = sinceMark();
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& line) {
        return line.source == source && line.message == message;
    }));
}

}  // namespace testsupport
