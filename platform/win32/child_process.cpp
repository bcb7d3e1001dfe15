// The environment block is built from this process's block with the request's
// variables replaced, so the child sees the sandbox and nothing else changes.
#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "platform/common/utf16.h"
#include "platform/process.h"

namespace platform {
namespace {

// Folds case so that a requested name replaces an inherited variable however either is
// capitalised, as Windows matches variable names without regard to case.
std::wstring upper(std::wstring text) {
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towupper(c); });
    return text;
}

// Builds the block that CREATE_UNICODE_ENVIRONMENT expects: "NAME=value" entries, each ending in
// NUL, then one more NUL. Inherited entries whose name matches an override are dropped, and the
// overrides are appended with their names as given.
std::wstring environmentBlock(const std::map<std::string, std::string>& overrides) {
    std::map<std::wstring, std::wstring> replaced;
    for (const auto& pair : overrides) replaced[upper(utf8ToUtf16(pair.first))] = utf8ToUtf16(pair.second);
    std::wstring block;
    wchar_t* current = GetEnvironmentStringsW();
    for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        // The search starts at index 1 so that an entry whose name begins with '=' keeps that sign
        // in its name and splits at the next one.
        const size_t equals = text.find(L'=', 1);
        if (equals != std::wstring::npos && replaced.count(upper(text.substr(0, equals)))) continue;
        block += text;
        block.push_back(L'\0');
    }
    // Every entry has been copied into `block` by now, so the system's block can be released.
    if (current) FreeEnvironmentStringsW(current);
    for (const auto& pair : overrides) {
        block += utf8ToUtf16(pair.first) + L"=" + utf8ToUtf16(pair.second);
        block.push_back(L'\0');
    }
    block.push_back(L'\0');
    return block;
}

}  // namespace

ChildResult runChild(const ChildRequest& request) {
    ChildResult result;
    // CreateProcessW gets no application name, so it takes the program from the first token;
    // quoting keeps a path with spaces whole.
    std::wstring commandLine = quoteCommandLineArgument(utf8ToUtf16(request.program));
    for (const auto& argument : request.arguments)
        commandLine += L" " + quoteCommandLineArgument(utf8ToUtf16(argument));
    std::wstring block = environmentBlock(request.environment);

    // Inheritable, so the child can write to the output file; inheritance is turned on at
    // CreateProcessW only when the file opened.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = INVALID_HANDLE_VALUE;
    if (!request.outputFile.empty()) {
        // OPEN_ALWAYS with FILE_APPEND_DATA creates a missing file and appends to an existing one.
        // If the open fails, the child keeps this process's standard handles.
        output = CreateFileW(utf8ToUtf16(request.outputFile).c_str(), FILE_APPEND_DATA,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (output != INVALID_HANDLE_VALUE) {
        // STARTF_USESTDHANDLES takes all three handles, so standard input is passed on and output
        // and error share the file.
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = output;
        startup.hStdError = output;
    }
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, output != INVALID_HANDLE_VALUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, &block[0], nullptr, &startup, &process);
    // Read at once, before CloseHandle can change the last error.
    const DWORD startError = GetLastError();
    // The child holds its own inherited copy, so this one is closed whether or not the start
    // succeeded.
    if (output != INVALID_HANDLE_VALUE) CloseHandle(output);
    if (!started) {
        result.code = static_cast<long>(startError);
        return result;
    }
    CloseHandle(process.hThread);
    // The count is passed as milliseconds; zero or less waits without limit.
    const DWORD limit = request.timeout.count() > 0 ? static_cast<DWORD>(request.timeout.count()) : INFINITE;
    if (WaitForSingleObject(process.hProcess, limit) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, 1);
        // Waits for the terminated child to end before its handle is closed.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        result.end = ChildResult::End::TimedOut;
        return result;
    }
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(process.hProcess, &created, &exited, &kernel, &user)) {
        // 100-nanosecond units.
        auto seconds = [](const FILETIME& time) {
            // For example, 15,000,000 units is 1.5 seconds.
            return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                       time.dwLowDateTime) /
                   1e7;
        };
        // Left at its default when GetProcessTimes fails.
        result.cpuSeconds = seconds(kernel) + seconds(user);
    }
    CloseHandle(process.hProcess);
    // Exception codes (access violation 0xC0000005, ...) end a crashed program;
    // abort's status 3 is told apart by the caller, from the child's output.
    if (code >= 0xC0000000u) {
        // For example, 0xC0000005 is at least 0xC0000000 and counts as a crash, while abort's 3
        // counts as an exit.
        result.end = ChildResult::End::Crashed;
        result.code = static_cast<long>(code);
    } else {
        result.end = ChildResult::End::Exited;
        result.code = static_cast<long>(code);
    }
    return result;
}

std::string currentExecutablePath() {
    std::wstring buffer(32768, L'\0');
    const DWORD size = GetModuleFileNameW(nullptr, &buffer[0], static_cast<DWORD>(buffer.size()));
    // A size equal to the buffer's means the path was truncated, so an empty string is returned.
    if (size == 0 || size >= buffer.size()) return "";
    buffer.resize(size);
    return utf16ToUtf8(buffer);
}

}  // namespace platform

namespace platform {
bool standardErrorIsTerminal() {
    DWORD mode = 0;
    // GetConsoleMode fails on a file or pipe, so redirected error output reads as not a terminal.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}
}  // namespace platform
