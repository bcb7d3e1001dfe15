// Whole-file I/O on POSIX: plain descriptors, no stream buffers or locale.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

// Writes everything, resuming after a signal or a partial write.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE: only a signal caught mid-call; untimeable
            return false;
        }
        if (written == 0) return false;  // GCOVR_EXCL_BR_LINE: only an empty write gives 0, never made
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int openRetrying(const NativeString& path, int flags, mode_t mode = 0) {
    // An embedded NUL would silently name another file.
    if (path.find('\0') != NativeString::npos) {
        errno = ENOENT;
        return -1;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);  // GCOVR_EXCL_BR_LINE: only a signal caught mid-call; untimeable
    return fd;
}

}  // namespace

bool appendText(const NativeString& path, const char* text, size_t size) {
    // Opening a folder for writing fails (EISDIR), as Windows refuses it.
    const int fd = openRetrying(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, text, size);
    return ::close(fd) == 0 && written;  // GCOVR_EXCL_BR_LINE: closing a local file does not fail
}

bool readWholeFile(const NativeString& path, std::vector<char>& bytes) {
    bytes.clear();
    const int fd = openRetrying(path, O_RDONLY);
    if (fd < 0) return false;
    struct stat info;
    // A folder opens for reading on POSIX but not on Windows; refuse it alike.
    // GCOVR_EXCL_BR_START: fstat of a file just opened does not fail
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        // GCOVR_EXCL_BR_STOP
        ::close(fd);
        return false;
    }
    // One byte more than the size: a read that fills it all shows that the
    // file grew meanwhile, and the loop reads on.
    size_t capacity = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 4096;
    bytes.resize(capacity);
    size_t filled = 0;
    for (;;) {
        const ssize_t got = ::read(fd, bytes.data() + filled, capacity - filled);
        if (got < 0) {
            if (errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE: only a signal caught mid-call; untimeable
            ::close(fd);
            bytes.clear();
            return false;
        }
        filled += static_cast<size_t>(got);
        if (got == 0 || (filled < capacity && S_ISREG(info.st_mode))) break;
        if (filled == capacity) {
            capacity *= 2;
            bytes.resize(capacity);
        }
    }
    ::close(fd);
    bytes.resize(filled);
    return true;
}

bool writeWholeFile(const NativeString& path, const char* data, size_t size) {
    const int fd = openRetrying(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data, size);
    return ::close(fd) == 0 && written;  // GCOVR_EXCL_BR_LINE: closing a local file does not fail
}

bool removeFile(const NativeString& path) {
    if (path.find('\0') != NativeString::npos) return false;
    return ::unlink(path.c_str()) == 0;
}

}  // namespace platform
