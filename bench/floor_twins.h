// The floor of each measured operation: plain system calls doing exactly the
// I/O the behaviour requires, and nothing else. The add-in is measured against
// these side by side, so a figure is a ratio that the machine's load cancels.
// POSIX only (the benchmarks run on the Linux build).
#pragma once

#include <string>
#include <vector>

namespace bench {

// One log line: a timestamp in the log's format, then open for appending, one
// write of the whole line and close. `path` is the log file.
void floorLogLine(const std::string& path, const std::string& sourceAndMessage);

// One machine probe: the host writes the machine file (open, write, close),
// the reader opens it, learns its size, reads it in one call and closes it,
// and the file is unlinked.
void floorProbe(const std::string& path, const std::string& machineFile);

// What an operation wrote to the log, as the floor must write it again: each
// line without its timestamp.
struct LogWork {
    std::vector<std::string> lines;  // "source | message"
    size_t probes = 0;               // machine files written, read and deleted
};

// Writes `work` at its floor: each line by floorLogLine, each probe by
// floorProbe with `machineFile` under a new name in `probeFolder`.
void floorReplay(const LogWork& work, const std::string& logPath, const std::string& probeFolder,
                 const std::string& machineFile);

}  // namespace bench
