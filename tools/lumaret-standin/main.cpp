// Process entry of the stand-in build manager: collects the arguments and the
// report file's name as UTF-8. On Windows the wide entry point is used so that
// a path with any characters arrives intact.
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/common/utf16.h"
#include "standin.h"

namespace {

constexpr const char* kReportVariable = "LUMARET_STANDIN_REPORT";

int runGuarded(const std::vector<std::string>& arguments, const std::optional<std::string>& reportFile) {
    try {
        return lumaret::runStandin(arguments, reportFile, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "lumaret-standin: " << e.what() << std::endl;
        return lumaret::kUnreadable;
    }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    std::optional<std::string> reportFile;
    try {
        for (int i = 1; i < argc; ++i) arguments.push_back(platform::utf16ToUtf8(argv[i]));
        const std::wstring name(kReportVariable,
                                kReportVariable + std::char_traits<char>::length(kReportVariable));
        if (const wchar_t* value = _wgetenv(name.c_str()); value && *value) {
            reportFile = platform::utf16ToUtf8(value);
        }
    } catch (const std::exception& e) {
        std::cerr << "lumaret-standin: an argument is not valid text: " << e.what() << std::endl;
        return lumaret::kUsage;
    }
    return runGuarded(arguments, reportFile);
}
#else
int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<std::string> reportFile;
    if (const char* value = std::getenv(kReportVariable); value && *value) reportFile = value;
    return runGuarded(arguments, reportFile);
}
#endif
