#include "bench/floor_twins.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Kept out of line and opaque to the optimiser: the floor must really do it.
void mustSucceed(bool ok) {
    if (!ok) std::perror("floor");
}

}  // namespace

void floorLogLine(const std::string& path, const std::string& sourceAndMessage) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t seconds = now.tv_sec;
    tm local;
    localtime_r(&seconds, &local);
    char line[4096];
    size_t length = strftime(line, sizeof line, "%Y-%m-%d %H:%M:%S.", &local);
    length +=
        static_cast<size_t>(std::snprintf(line + length, sizeof line - length, "%03d  %s\n",
                                          static_cast<int>(now.tv_nsec / 1000000), sourceAndMessage.c_str()));
    if (length >= sizeof line) length = sizeof line - 1;
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    mustSucceed(fd >= 0 && write(fd, line, length) == static_cast<ssize_t>(length));
    close(fd);
}

void floorProbe(const std::string& path, const std::string& machineFile) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    mustSucceed(fd >= 0 && write(fd, machineFile.data(), machineFile.size()) ==
                               static_cast<ssize_t>(machineFile.size()));
    close(fd);

    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    fstat(fd, &info);
    char buffer[4096];
    const size_t wanted = static_cast<size_t>(info.st_size) + 1 < sizeof buffer
                              ? static_cast<size_t>(info.st_size) + 1
                              : sizeof buffer;
    mustSucceed(read(fd, buffer, wanted) == info.st_size);
    close(fd);
    unlink(path.c_str());
}

void floorReplay(const LogWork& work, const std::string& logPath, const std::string& probeFolder,
                 const std::string& machineFile) {
    // Every probe uses a name of its own, as the add-in's random ones are:
    // the file system does more for a new name than for one used before.
    static unsigned long long probeNumber = 0;
    char name[64];
    for (size_t i = 0; i < work.probes; ++i) {
        std::snprintf(name, sizeof name, "/%032llx.machine", ++probeNumber);
        floorProbe(probeFolder + name, machineFile);
    }
    for (const std::string& line : work.lines) floorLogLine(logPath, line);
}

}  // namespace bench
