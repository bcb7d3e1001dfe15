// Reading back the add-in's log: lines are "<timestamp>  <source> | <message>";
// a message with line feeds continues on lines without a timestamp.
#pragma once

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace testsupport {

struct LogLine {
    std::string timestamp;
    std::string source;
    std::string message;
    bool operator==(const LogLine& other) const {
        return source == other.source && message == other.message;
    }
};
std::ostream& operator<<(std::ostream& out, const LogLine& line);

// {source, message} pairs, for comparing with what a test expects.
struct Entry {
    std::string source;
    std::string message;
    bool operator==(const Entry& other) const { return source == other.source && message == other.message; }
};
std::ostream& operator<<(std::ostream& out, const Entry& entry);

std::vector<LogLine> parseLog(const std::string& text);

class LogReader {
public:
    explicit LogReader(std::filesystem::path file);
    // Lines written after this call are the "new" ones.
    void mark();
    std::vector<LogLine> all() const;
    std::vector<LogLine> sinceMark() const;
    // The new lines as {source, message}.
    std::vector<Entry> entries() const;
    // The new lines of one source, messages only.
    std::vector<std::string> messagesFrom(const std::string& source) const;
    // Whether a new line has this source and message.
    bool contains(const std::string& source, const std::string& message) const;
    size_t count(const std::string& source, const std::string& message) const;

private:
    std::filesystem::path file_;
    size_t markedBytes_ = 0;
};

}  // namespace testsupport
