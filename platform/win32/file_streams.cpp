// MinGW's libstdc++ streams open wide paths through _wfopen, which shares the
// file with other readers and writers.
#include "platform/file_streams.h"

namespace platform {

bool openForReading(const std::wstring& path, std::ifstream& stream) {
    stream.open(path.c_str(), std::ios_base::in | std::ios_base::binary);
    return stream.is_open();
}

}  // namespace platform
