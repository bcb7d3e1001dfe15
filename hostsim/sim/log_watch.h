// The add-in's log file as the scenario sees it: the lines written since the
// scenario started. The file is read incrementally: each look reads only the
// bytes appended since the last one, so a check costs the same however long
// the log already is. Main thread.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace ostrelsim {

struct LogEntry {
    std::string source;
    std::string message;
};

class LogWatch {
public:
    // $APPDATA/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log; empty when APPDATA
    // is not set.
    static std::string logFilePath();
    // Makes the log folder, as an installed host has it, so that the add-in's
    // lines are not lost.
    static void ensureLogFolder();

    // Lines written after this call are the ones entries() gives.
    void mark();
    // Every complete line written since mark(), in order.
    const std::vector<LogEntry>& entries();
    // Whether the exact line "<source> | <message>" was written since mark().
    bool has(const std::string& source, const std::string& message);
    // The log file's size now (bytes); what a step's lines are told apart by.
    uint64_t size() const;
    // Where entry i began in the file.
    uint64_t offsetOf(size_t entry) const { return offsets_.at(entry); }
    // The file that was read (for messages).
    const std::string& file() const { return file_; }

private:
    void catchUp();
    void appendLine(std::string line, uint64_t offset);

    std::string file_;
    uint64_t readBytes_ = 0;
    std::string pending_;  // an incomplete last line
    std::vector<LogEntry> entries_;
    std::vector<uint64_t> offsets_;
    // "<source>\n<message>" of every complete entry, for exact look-ups.
    std::unordered_multiset<std::string> index_;
};

// Log lines "<timestamp>  <source> | <message>"; a line without a timestamp
// continues the message before it.
std::vector<LogEntry> parseLogText(const std::string& text);

}  // namespace ostrelsim
