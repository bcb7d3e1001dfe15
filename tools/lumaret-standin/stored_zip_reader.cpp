/*
 * Parses a ZIP archive held in memory through its central directory and returns each entry's bytes
 * by name, accepting only stored, unencrypted entries. findEndRecord locates the end record,
 * readStoredZip walks the directory entries it counts, and each entry's data is found through its
 * local header and checked against the directory's CRC. Every read goes through read16, which
 * checks bounds, and every failure throws std::runtime_error through fail.
 */
#include "stored_zip_reader.h"

#include <cstdint>
#include <stdexcept>

#include "hostsim/threemf/crc32.h"

namespace lumaret {

namespace {

// Record signatures as read32 assembles them, little-endian.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kDirectorySignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
// Fixed size of the end record, not counting its trailing comment.
constexpr size_t kEndSize = 22;

[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("not a valid 3MF package: " + why);
}

// Little-endian; a read reaching past the end throws instead of indexing out of range.
uint32_t read16(const std::string& bytes, size_t at) {
    if (at + 2 > bytes.size()) fail("archive is truncated");
    return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Two 16-bit reads, low half first, so the bounds check covers all four bytes.
uint32_t read32(const std::string& bytes, size_t at) {
    return read16(bytes, at) | read16(bytes, at + 2) << 16;
}

size_t findEndRecord(const std::string& bytes) {
    if (bytes.size() < kEndSize) fail("too short to be a ZIP archive");
    // The end record sits at the very end unless a comment (at most 64 KiB)
    // follows it.
    const size_t last = bytes.size() - kEndSize;
    // Example: a 100-byte archive gives last 78 and first 0, so positions 78 down to 0 are tried.
    const size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // at-- > first tests before decrementing, so positions run from last down to first inclusive,
    // nearest the end first.
    for (size_t at = last + 1; at-- > first;) {
        if (read32(bytes, at) == kEndSignature) return at;
    }
    fail("no ZIP end record");
}

}  // namespace

std::map<std::string, std::string> readStoredZip(const std::string& archive) {
    const size_t end = findEndRecord(archive);
    // Entry count, directory size and directory offset sit at fixed offsets within the end record.
    const uint32_t count = read16(archive, end + 10);
    const uint32_t directorySize = read32(archive, end + 12);
    size_t at = read32(archive, end + 16);
    // Widened to 64 bits so offset plus size cannot wrap past the check; the directory must end
    // before the end record starts.
    if (static_cast<uint64_t>(at) + directorySize > end) fail("central directory lies outside the archive");

    std::map<std::string, std::string> entries;
    // A count of zero returns an empty map.
    for (uint32_t i = 0; i < count; ++i) {
        if (read32(archive, at) != kDirectorySignature) fail("damaged central directory");
        const uint32_t flags = read16(archive, at + 8);
        const uint32_t method = read16(archive, at + 10);
        const uint32_t crc = read32(archive, at + 16);
        const uint32_t compressed = read32(archive, at + 20);
        const uint32_t size = read32(archive, at + 24);
        const uint32_t nameLength = read16(archive, at + 28);
        const uint32_t extraLength = read16(archive, at + 30);
        const uint32_t commentLength = read16(archive, at + 32);
        const uint32_t offset = read32(archive, at + 42);
        // 46 bytes is the fixed part of a directory header; the name follows it, then the extra
        // field and comment, which are skipped.
        if (at + 46 + nameLength > archive.size()) fail("archive is truncated");
        const std::string name = archive.substr(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;

        // Bit 0 of the flags marks encryption; method 0 means stored.
        if (flags & 1) fail("entry \"" + name + "\" is encrypted");
        if (method != 0) fail("entry \"" + name + "\" is compressed, which this reader does not support");
        if (compressed != size) fail("entry \"" + name + "\" has inconsistent sizes");
        if (read32(archive, offset) != kLocalSignature) fail("entry \"" + name + "\" has no local header");
        // Uses the local header's own name and extra lengths, which need not match the
        // directory's. Example: offset 0, a 16-byte name and no extra put the data at 46.
        const size_t data =
            static_cast<size_t>(offset) + 30 + read16(archive, offset + 26) + read16(archive, offset + 28);
        if (data + size > archive.size()) fail("entry \"" + name + "\" is truncated");
        std::string content = archive.substr(data, size);
        if (hostsim::threemf::crc32(content) != crc) fail("entry \"" + name + "\" fails its CRC check");
        // A later entry with the same name replaces an earlier one.
        entries[name] = std::move(content);
    }
    return entries;
}

}  // namespace lumaret
