// What the fuzz targets share: a check that stops the run with a message the
// fuzzer records beside its reproducer, and a private scratch folder for the
// parsers that read files. One fuzzing process runs one input at a time, so
// none of this is guarded; any thread that runs a target owns it meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzzsupport {

// Prints "property violated: <what>" with the place and aborts, which the
// fuzzer reports as a crash and saves the input for.
[[noreturn]] void fail(const char* what, const char* file, int line);

// The input as a string of bytes.
inline std::string bytesOf(const uint8_t* data, size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process's own under the system's temporary folder, made on
// first use and removed with everything in it when the process ends normally.
const std::filesystem::path& scratchFolder();

// Replaces the file at `path` with exactly `bytes`.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace fuzzsupport

#define FUZZ_CHECK(condition, what)                                          \
    do {                                                                     \
        if (!(condition)) ::fuzzsupport::fail((what), __FILE__, __LINE__);   \
    } while (false)
