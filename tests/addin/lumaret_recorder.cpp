// Stands in for a registered build manager: writes the arguments it was
// started with (UTF-8), one per line after their count, into the file named
// by "ZOVA_ARGV_RECORD" (written under a temporary name, then renamed, so a
// reader never sees half of it). On Windows the wide entry point is used so
// that any path arrives intact.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/common/utf16.h"

namespace {

int record(const std::filesystem::path& file, const std::vector<std::string>& arguments) {
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << arguments.size() << "\n";
        for (const auto& argument : arguments) out << argument << "\n";
    }
    std::error_code ignored;
    std::filesystem::rename(partial, file, ignored);
    return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
    const wchar_t* file = _wgetenv(L"ZOVA_ARGV_RECORD");
    if (!file) return 2;
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::utf16ToUtf8(argv[i]));
    return record(std::filesystem::path(file), arguments);
}
#else
int main(int argc, char** argv) {
    const char* file = std::getenv("ZOVA_ARGV_RECORD");
    if (!file) return 2;
    return record(std::filesystem::path(file), std::vector<std::string>(argv + 1, argv + argc));
}
#endif
