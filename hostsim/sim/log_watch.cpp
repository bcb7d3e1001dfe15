/*
 * Follows the add-in's log file from a mark onward and splits what it reads into entries of source
 * and message. catchUp reads only the bytes past readBytes_, keeps an unterminated tail in
 * pending_ for the next read, and hands each complete line with its file offset to appendLine.
 * entries_, offsets_ and index_ grow together, one offset and one index key per entry. entries()
 * and has() call catchUp first, so they include everything written before the call; parseLogText
 * splits a whole text the same way, without offsets or index.
 */
#include "hostsim/sim/log_watch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace ostrelsim {
namespace {

// "2026-12-04 23:13:10.042" and two blanks.
bool startsWithTimestamp(const std::string& line) {
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd  ";
    // sizeof counts the terminating NUL, so the pattern is 25 characters: 23 of timestamp and two
    // blanks.
    if (line.size() < sizeof(pattern) - 1) return false;
    for (size_t i = 0; i + 1 < sizeof(pattern); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        if (pattern[i] == 'd' ? !std::isdigit(c) : c != static_cast<unsigned char>(pattern[i])) return false;
    }
    return true;
}

LogEntry entryOf(const std::string& line) {
    // Only called after startsWithTimestamp, so the line has at least 25 characters and substr(25)
    // skips timestamp and blanks; without " | " the whole rest becomes the source and the message
    // is empty.
    const std::string rest = line.substr(25);
    const size_t bar = rest.find(" | ");
    if (bar == std::string::npos) return {rest, ""};
    return {rest.substr(0, bar), rest.substr(bar + 3)};
}

uint64_t fileSize(const std::string& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(std::filesystem::u8path(path), error);
    // A missing or unreadable file counts as size 0.
    return error ? 0 : static_cast<uint64_t>(size);
}

std::string indexKey(const LogEntry& entry) { return entry.source + "\n" + entry.message; }

}  // namespace

std::string LogWatch::logFilePath() {
    const char* appData = std::getenv("APPDATA");
    // An unset or empty APPDATA gives no path, and every later read then does nothing.
    if (!appData || !*appData) return "";
    // Native separators, so a message that names the file names it as the user's shell would.
    const auto file =
        std::filesystem::u8path(appData) / "Velmora" / "Velmora Ostrel" / "ZOVA-AddIns" / "ZOVA.log";
    return file.u8string();
}

void LogWatch::ensureLogFolder() {
    const std::string file = logFilePath();
    if (file.empty()) return;
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::u8path(file).parent_path(), ignored);
}

void LogWatch::mark() {
    file_ = logFilePath();
    // Starting at the current size hides everything already in the file; a line half-written at
    // the mark arrives without its timestamp and is dropped while no entry exists yet.
    readBytes_ = file_.empty() ? 0 : fileSize(file_);
    pending_.clear();
    entries_.clear();
    offsets_.clear();
    index_.clear();
}

uint64_t LogWatch::size() const { return file_.empty() ? 0 : fileSize(file_); }

void LogWatch::catchUp() {
    if (file_.empty()) return;
    const uint64_t size = fileSize(file_);
    if (size < readBytes_) {
        // A log that shrank was started afresh: all of it is new.
        readBytes_ = 0;
        pending_.clear();
    }
    if (size == readBytes_) return;
    std::ifstream in(std::filesystem::u8path(file_), std::ios::binary);
    if (!in) return;
    in.seekg(static_cast<std::streamoff>(readBytes_));
    std::string chunk(static_cast<size_t>(size - readBytes_), '\0');
    in.read(&chunk[0], static_cast<std::streamsize>(chunk.size()));
    // gcount keeps only the bytes actually read if the file shrank between the size query and the
    // read, and readBytes_ advances by that amount only.
    chunk.resize(static_cast<size_t>(in.gcount()));
    // pending_ holds bytes read earlier but not yet ended by a newline, so text begins that many
    // bytes before readBytes_: with readBytes_ 100 and 10 pending bytes, text starts at offset 90.
    const uint64_t chunkStart = readBytes_ - pending_.size();
    readBytes_ += chunk.size();
    std::string text = pending_ + chunk;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) break;
        appendLine(text.substr(start, end - start), chunkStart + start);
        start = end + 1;
    }
    // The tail after the last newline waits for the next call, so an unterminated last line
    // becomes an entry only once its newline arrives.
    pending_ = text.substr(start);
}

void LogWatch::appendLine(std::string line, uint64_t offset) {
    // Drops the carriage return of a CRLF line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (startsWithTimestamp(line)) {
        entries_.push_back(entryOf(line));
        offsets_.push_back(offset);
        index_.insert(indexKey(entries_.back()));
    } else if (!entries_.empty()) {
        // A continued message: the longer text is the entry now.
        const auto old = index_.find(indexKey(entries_.back()));
        // Erasing through one iterator removes a single copy, so an identical earlier entry keeps
        // its own key in the multiset.
        if (old != index_.end()) index_.erase(old);
        entries_.back().message += "\n" + line;
        index_.insert(indexKey(entries_.back()));
    }
}

const std::vector<LogEntry>& LogWatch::entries() {
    catchUp();
    return entries_;
}

bool LogWatch::has(const std::string& source, const std::string& message) {
    catchUp();
    // The key has indexKey's form; a continued message matches only with its lines joined by
    // newlines.
    return index_.count(source + "\n" + message) > 0;
}

std::vector<LogEntry> parseLogText(const std::string& text) {
    std::vector<LogEntry> entries;
    size_t start = 0;
    // Unlike catchUp, a final line without a newline is still parsed, a trailing newline adds no
    // empty line, and a continuation before the first entry is dropped.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (startsWithTimestamp(line))
            entries.push_back(entryOf(line));
        else if (!entries.empty())
            entries.back().message += "\n" + line;
    }
    return entries;
}

}  // namespace ostrelsim
