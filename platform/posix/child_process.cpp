// The child's output goes to a file opened in the child only (spawn file
// actions), so no descriptor of ours leaks into it and the caller's threads
// may start other children at the same time.
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

ChildResult runChild(const ChildRequest& request) {
    ChildResult result;
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        if (!request.environment.count(name)) environment.push_back(text);
    }
    for (const auto& pair : request.environment) environment.push_back(pair.first + "=" + pair.second);
    std::vector<char*> envp;
    for (auto& text : environment) envp.push_back(&text[0]);
    envp.push_back(nullptr);

    std::vector<std::string> words{request.program};
    words.insert(words.end(), request.arguments.begin(), request.arguments.end());
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!request.outputFile.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, request.outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
    }
    pid_t child = 0;
    const int error =
        posix_spawn(&child, request.program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        result.code = error;
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + request.timeout;
    auto pause = std::chrono::microseconds(200);
    int status = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t done = ::wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        // GCOVR_EXCL_BR_START: a wait that does not block is never interrupted
        if (done < 0 && errno != EINTR) {
            // GCOVR_EXCL_BR_STOP
            result.end = ChildResult::End::Crashed;
            result.code = 0;
            return result;
        }
        if (request.timeout.count() > 0 && std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            // GCOVR_EXCL_BR_START: only a signal caught during the wait repeats it; no test can time one
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            // GCOVR_EXCL_BR_STOP
            result.end = ChildResult::End::TimedOut;
            return result;
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(10)) pause *= 2;
    }
    result.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    if (WIFEXITED(status)) {
        result.end = ChildResult::End::Exited;
        result.code = WEXITSTATUS(status);
    } else {
        result.end = ChildResult::End::Crashed;
        // GCOVR_EXCL_BR_START: a wait without WUNTRACED reports only exits and signals
        result.code = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        // GCOVR_EXCL_BR_STOP
    }
    return result;
}

std::string currentExecutablePath() {
    char buffer[PATH_MAX + 1];
    const ssize_t size = ::readlink("/proc/self/exe", buffer, PATH_MAX);
    // GCOVR_EXCL_BR_START: /proc always names the running program here
    return size > 0 ? std::string(buffer, static_cast<size_t>(size)) : std::string();
    // GCOVR_EXCL_BR_STOP
}

}  // namespace platform

namespace platform {
bool standardErrorIsTerminal() { return ::isatty(2) == 1; }
}  // namespace platform
