// Stands in for a registered build manager: writes the arguments it was
// started with, one per line after their count, into the file named by
// "ZOVA_ARGV_RECORD" (written under a temporary name, then renamed, so a
// reader never sees half of it).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    const char* record = std::getenv("ZOVA_ARGV_RECORD");
    if (!record) return 2;
    const std::string partial = std::string(record) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << argc - 1 << "\n";
        for (int i = 1; i < argc; ++i) out << argv[i] << "\n";
    }
    std::error_code ignored;
    std::filesystem::rename(partial, record, ignored);
    return 0;
}
