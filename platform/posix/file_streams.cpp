#include "platform/file_streams.h"

#include <sys/stat.h>

#include <exception>

#include "platform/common/utf16.h"

namespace platform {

namespace {
// A path that is not valid UTF-16 names no file; the stream is left failed.
template <class Stream>
bool openByUtf16Path(const std::wstring& path, Stream& stream, std::ios_base::openmode mode) {
    std::string bytes;
    try {
        bytes = utf16ToUtf8(path);
    } catch (const std::exception&) {
        stream.setstate(std::ios_base::failbit);
        return false;
    }
    // A folder opens as a stream here but reads nothing, where Windows
    // refuses to open it; refuse it the same way.
    struct stat info;
    if (::stat(bytes.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        stream.setstate(std::ios_base::failbit);
        return false;
    }
    stream.open(bytes, mode);
    return stream.is_open();
}
}  // namespace

bool openForReading(const std::wstring& path, std::ifstream& stream) {
    return openByUtf16Path(path, stream, std::ios_base::in | std::ios_base::binary);
}

}  // namespace platform
