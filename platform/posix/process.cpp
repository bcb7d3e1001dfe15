// Starting a program on POSIX, the way ShellExecuteW starts one on Windows:
// no shell is involved, so the argument reaches the program as exactly one
// argv element whatever it contains, and the caller does not wait.
//
// The working folder is set in the child only. glibc (2.29 and later) does
// that within posix_spawn (posix_spawn_file_actions_addchdir_np). Elsewhere the
// child is forked and changes its folder between fork and exec, where only
// async-signal-safe calls are made; changing the folder of the host process
// itself would race every other thread of the host that uses relative paths.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/utf16.h"
#include "platform/environment.h"

extern char** environ;

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 29)) && \
    !defined(ZOVA_SPAWN_BY_FORK)
#define ZOVA_SPAWN_HAS_ADDCHDIR 1
#else
#define ZOVA_SPAWN_HAS_ADDCHDIR 0
#endif

namespace platform {

namespace {

// What ShellExecuteW answers.
constexpr intptr_t kStarted = 42;  // any value above 32 is success
constexpr intptr_t kOutOfResources = 0;
constexpr intptr_t kFileNotFound = 2;  // ERROR_FILE_NOT_FOUND
constexpr intptr_t kAccessDenied = 5;  // ERROR_ACCESS_DENIED
constexpr intptr_t kBadFormat = 11;    // ERROR_BAD_FORMAT

intptr_t resultOf(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kFileNotFound;
        case EACCES:
        case EPERM:
        case EISDIR:
            return kAccessDenied;
        case ENOEXEC:
            return kBadFormat;
        default:
            return kOutOfResources;
    }
}

// Children started here and not yet reaped. Only these are waited for: other
// children belong to the host.
std::mutex childrenMutex;
std::vector<pid_t> children;

void reapFinishedChildren() {
    std::lock_guard<std::mutex> lock(childrenMutex);
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [](pid_t child) {
                                      int status = 0;
                                      const pid_t result = ::waitpid(child, &status, WNOHANG);
                                      // Finished, or no longer ours to wait for.
                                      return result == child || (result < 0 && errno == ECHILD);
                                  }),
                   children.end());
}

void remember(pid_t child) {
    std::lock_guard<std::mutex> lock(childrenMutex);
    children.push_back(child);
}

bool isFolder(const std::string& path) {
    struct stat info;
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return std::string();
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The program's absolute path, looked up as the started program would be
// found on Windows: a bare name in the working folder first, then on PATH;
// a relative path against the working folder. Empty when there is none.
std::string locateProgram(const std::string& file, const std::string& workingFolder) {
    auto join = [](const std::string& folder, const std::string& name) {
        if (folder.empty()) return name;
        return folder.back() == '/' ? folder + name : folder + "/" + name;
    };
    if (file.front() == '/') return file;
    if (file.find('/') != std::string::npos) return join(workingFolder, file);

    const std::string inWorkingFolder = join(workingFolder, file);
    if (::access(inWorkingFolder.c_str(), F_OK) == 0) return inWorkingFolder;
    std::string path;
    if (!readEnvironmentA("PATH", path)) return std::string();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        if (end == std::string::npos) end = path.size();
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = join(folder, file);
            if (::access(candidate.c_str(), X_OK) == 0 && !isFolder(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::string();
}

#if ZOVA_SPAWN_HAS_ADDCHDIR

int spawn(const std::string& program, char* const argv[], const std::string& workingFolder, pid_t& child) {
    posix_spawn_file_actions_t actions;
    int error = ::posix_spawn_file_actions_init(&actions);
    if (error != 0) return error;  // GCOVR_EXCL_BR_LINE: only memory exhaustion fails the init
    if (!workingFolder.empty())
        error = ::posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
    // GCOVR_EXCL_BR_START: adding the folder only records it; it fails only on memory exhaustion
    if (error == 0) error = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    // GCOVR_EXCL_BR_STOP
    ::posix_spawn_file_actions_destroy(&actions);
    return error;
}

#else

// fork, then in the child only async-signal-safe calls: chdir, execve, write
// and _exit. An exec failure comes back through a close-on-exec pipe.
int spawn(const std::string& program, char* const argv[], const std::string& workingFolder, pid_t& child) {
    int report[2];
    if (::pipe(report) != 0) return errno;
    ::fcntl(report[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(report[1], F_SETFD, FD_CLOEXEC);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(report[0]);
        ::close(report[1]);
        return error;
    }
    if (pid == 0) {
        ::close(report[0]);
        if (workingFolder.empty() || ::chdir(workingFolder.c_str()) == 0)
            ::execve(program.c_str(), argv, environ);
        const int error = errno;
        ssize_t ignored = ::write(report[1], &error, sizeof error);
        (void)ignored;
        ::_exit(127);
    }
    ::close(report[1]);
    int error = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof error)) {
        // The child never became the program; it has exited already.
        int status = 0;
        ::waitpid(pid, &status, 0);
        return error;
    }
    child = pid;
    return 0;
}

#endif

}  // namespace

intptr_t shellExecute(const std::wstring& /*verb: one action exists here, starting the program*/,
                      const std::wstring& file, const std::wstring& argument, const std::wstring& directory,
                      int /*showCommand: no windows to show*/) {
    reapFinishedChildren();
    try {
        const std::string program = utf16ToUtf8(file);
        const std::string parameter = utf16ToUtf8(argument);
        const std::string folder = utf16ToUtf8(directory);
        if (program.empty() || program.find('\0') != std::string::npos) return kFileNotFound;
        if (parameter.find('\0') != std::string::npos) return kFileNotFound;

        const std::string workingFolder = isFolder(folder) ? folder : folderOf(program);
        const std::string located = locateProgram(program, workingFolder);
        if (located.empty()) return kFileNotFound;
        if (::access(located.c_str(), F_OK) != 0) return resultOf(errno);
        if (isFolder(located) || ::access(located.c_str(), X_OK) != 0) return kAccessDenied;
        // GCOVR_EXCL_BR_START: the program was just found in that folder; only a race removes it
        if (!workingFolder.empty() && !isFolder(workingFolder)) return kFileNotFound;
        // GCOVR_EXCL_BR_STOP

        std::vector<char*> argv{const_cast<char*>(program.c_str()), const_cast<char*>(parameter.c_str()),
                                nullptr};
        pid_t child = 0;
        const int error = spawn(located, argv.data(), workingFolder, child);
        if (error != 0) return resultOf(error);
        remember(child);
        reapFinishedChildren();
        return kStarted;
    } catch (const std::exception&) {
        // Names that are not valid text name no program.
        return kFileNotFound;
    }
}

}  // namespace platform
