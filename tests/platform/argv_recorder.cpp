// Writes its working folder and its arguments, each followed by a NUL byte, to
// the file named by ZOVA_ARGV_RECORD (written aside and renamed into place, so
// a reader never sees half of it).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    const char* target = std::getenv("ZOVA_ARGV_RECORD");
    if (!target) return 2;
    const std::string partial = std::string(target) + ".partial";
    {
        std::ofstream out(partial, std::ios::binary);
        out << std::filesystem::current_path().string() << '\0';
        for (int i = 0; i < argc; ++i) out << argv[i] << '\0';
    }
    return std::rename(partial.c_str(), target) == 0 ? 0 : 1;
}
