// The add-in's log file as the scenario sees it: the lines written since the
// scenario started. Main thread.
#pragma once

#include <string>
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
    std::vector<LogEntry> entries() const;

private:
    size_t markedBytes_ = 0;
};

// Log lines "<timestamp>  <source> | <message>"; a line without a timestamp
// continues the message before it.
std::vector<LogEntry> parseLogText(const std::string& text);

}  // namespace ostrelsim
