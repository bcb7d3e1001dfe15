/*
 * Keeps the scratch folder in a function-local static, so it is made on the first scratchFolder()
 * call and removed by its destructor at normal exit. writeFile reports a failed write through
 * FUZZ_CHECK, which ends in fail().
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <system_error>

namespace fuzzsupport {

namespace {

class ScratchFolder {
public:
    ScratchFolder() {
        // A random name rather than the process id: fuzzing jobs run side by
        // side, and the name must not need an OS-specific call.
        std::random_device device;
        // Two draws fill the high and low halves of a 64-bit tag, printed as 16 hex digits;
        // "zova-fuzz-" plus those and the NUL need 27 of the 40 bytes.
        const auto tag = (static_cast<unsigned long long>(device()) << 32) | device();
        char name[40];
        std::snprintf(name, sizeof name, "zova-fuzz-%016llx", tag);
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(path_);
    }
    ~ScratchFolder() {
        // The error_code overload keeps the destructor from throwing during process exit.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property violated: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

const std::filesystem::path& scratchFolder() {
    static ScratchFolder folder;
    return folder.path();
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first means a failed final flush also shows in the stream state checked next.
    out.close();
    FUZZ_CHECK(static_cast<bool>(out), "the scratch file could not be written");
}

}  // namespace fuzzsupport
