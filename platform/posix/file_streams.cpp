#include "platform/file_streams.h"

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
    stream.open(bytes, mode);
    return stream.is_open();
}
}  // namespace

bool openForReading(const std::wstring& path, std::ifstream& stream) {
    return openByUtf16Path(path, stream, std::ios_base::in | std::ios_base::binary);
}

bool openForAppending(const std::wstring& path, std::ofstream& stream) {
    return openByUtf16Path(path, stream, std::ios_base::out | std::ios_base::app);
}

}  // namespace platform
