#include "zova/util/files.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <stdexcept>

#include "platform/file_streams.h"
#include "platform/files.h"
#include "zova/core/document_identity.h"
#include "zova/util/encodings.h"
#include "zova/util/environment.h"
#include "zova/util/utf.h"

namespace ZOVA {

namespace {

// GetTempPathW's classic limit, and one unit more for a terminator that is
// always there.
constexpr uint32_t kTempPathUnits = 260;

std::string withForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

}  // namespace

void loadFileIntoBuffer(const std::string& path, std::vector<uint8_t>& buffer) {
    const std::runtime_error readFailed("could not read file: " + path);
    std::wstring widePath;
    try {
        widePath = UTF8ToUTF16(path);
    } catch (const std::range_error&) {  // GCOVR_EXCL_BR_LINE: only memory exhaustion throws other things
        // A path that is not valid UTF-8 names no file we could open.
        throw readFailed;
    }
    std::ifstream file;
    // A file that cannot be opened is a read failure, not a size of -1.
    if (!platform::openForReading(widePath, file)) throw readFailed;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0) throw readFailed;

    buffer.assign(static_cast<size_t>(size), 0);
    if (size == 0) return;
    file.seekg(0, std::ios::beg);
    file.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(size));
    if (!file || file.gcount() != static_cast<std::streamsize>(size)) throw readFailed;
}

std::string retrieveUserTempPath() {
    wchar_t buffer[kTempPathUnits + 1] = {0};
    // GCOVR_EXCL_START: Windows only: the POSIX temporary folder always reads, short of memory
    if (platform::getTempPath(kTempPathUnits, buffer) == 0)
        throw std::runtime_error("could not get temp file path");
    // GCOVR_EXCL_STOP
    buffer[kTempPathUnits] = L'\0';
    // A name that did not fit left the buffer untouched, so this reads "".
    return UTF16ToUTF8(std::wstring(buffer));
}

std::string userTemporaryFolder() {
    // Read through the wide interface on Windows: the narrow one gives the
    // system code page, which would garble a non-ASCII profile folder.
    std::string folder = readEnvironmentVariable("TEMP");
    if (!folder.empty()) return folder;
    try {
        folder = retrieveUserTempPath();
        // GCOVR_EXCL_START: Windows only: the POSIX temporary folder always reads
    } catch (const std::exception&) {
        return std::string();
    }  // GCOVR_EXCL_STOP
    while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

std::string findTemporaryFileName(const std::string& prefix, const std::string& extension,
                                  uint32_t maxAttempts) {
    std::string folder = retrieveUserTempPath();
    if (folder.empty()) throw std::runtime_error("empty temporary file base path");
    std::string suffix;
    if (!extension.empty()) suffix = extension[0] == '.' ? extension : "." + extension;
    // GCOVR_EXCL_BR_START: the system's temporary path always ends in a separator
    if (folder.back() != '/' && folder.back() != '\\') folder += '/';
    // GCOVR_EXCL_BR_STOP
    if (maxAttempts == 0) throw std::runtime_error("could not create temporary file path");

    // GCOVR_EXCL_BR_START: every name taken needs random UUIDs to collide
    for (uint32_t attempt = 0; attempt < maxAttempts; ++attempt) {
        const std::string candidate = folder + prefix + normalizeUUIDString(randomUUID()) + suffix;
        if (!platform::pathFileExists(UTF8ToUTF16(candidate))) return candidate;
    }
    // GCOVR_EXCL_BR_STOP
    // GCOVR_EXCL_START: every name taken needs random UUIDs to collide
    throw std::runtime_error("could not create temporary file path");
    // GCOVR_EXCL_STOP
}

std::string extractFilePath(const std::string& path) {
    const std::string slashed = withForwardSlashes(path);
    const size_t last = slashed.rfind('/');
    if (last == std::string::npos) return std::string();
    return slashed.substr(0, last);
}

std::string extractFileName(const std::string& path, bool withExtension) {
    const std::string slashed = withForwardSlashes(path);
    const size_t last = slashed.rfind('/');
    const std::string name = last == std::string::npos ? slashed : slashed.substr(last + 1);
    if (withExtension) return name;
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace ZOVA
