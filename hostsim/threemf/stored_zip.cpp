/*
 * Builds a ZIP archive of uncompressed entries. add appends each local header and its data to
 * body_ and records the entry's CRC, size and offset. bytes then appends the central directory and
 * its end record built from those entries. The 16- and 32-bit field limits are enforced by
 * throwing length_error.
 */
#include "hostsim/threemf/stored_zip.h"

#include <limits>
#include <stdexcept>

#include "hostsim/threemf/crc32.h"

namespace hostsim::threemf {

namespace {

// Every entry carries the earliest DOS time (1980-01-01 00:00) so that the
// same bodies always give the same bytes.
constexpr uint16_t kDosTime = 0;
// The DOS date packs year-since-1980 into bits 9 and up, the month into bits 5 to 8 and the day
// into bits 0 to 4: here year 0, month 1, day 1.
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr uint16_t kVersion = 20;  // 2.0: what a plain stored entry needs
// General-purpose flag bit 11 marks the entry names as UTF-8.
constexpr uint16_t kUtf8Names = 1 << 11;

void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Sizes and offsets are written into 32-bit fields with no ZIP64 records, so none of them may pass
// this.
constexpr uint64_t kLimit = std::numeric_limits<uint32_t>::max();

}  // namespace

void StoredZip::add(const std::string& name, std::string_view data) {
    // The entry count and name length fit 16-bit fields; 30 is the fixed size of the local header,
    // so the data's end offset must still fit 32 bits.
    if (entries_.size() >= 0xFFFF || name.size() > 0xFFFF || data.size() > kLimit ||
        body_.size() + 30 + name.size() + data.size() > kLimit) {
        throw std::length_error("archive too large for a plain ZIP");
    }
    // The offset is taken before the local header is written, so it points at that header's
    // signature, as the central directory requires.
    Entry entry{name, crc32(data), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(body_.size())};
    put32(body_, 0x04034b50);
    put16(body_, kVersion);
    put16(body_, kUtf8Names);
    put16(body_, 0);  // stored
    put16(body_, kDosTime);
    put16(body_, kDosDate);
    put32(body_, entry.crc);
    put32(body_, entry.size);  // compressed
    put32(body_, entry.size);  // uncompressed
    put16(body_, static_cast<uint16_t>(name.size()));
    put16(body_, 0);  // extra field
    body_ += name;
    body_.append(data.data(), data.size());
    entries_.push_back(std::move(entry));
}

std::string StoredZip::bytes() const {
    std::string directory;
    for (const Entry& e : entries_) {
        put32(directory, 0x02014b50);
        put16(directory, kVersion);  // made by (MS-DOS attributes)
        put16(directory, kVersion);
        put16(directory, kUtf8Names);
        put16(directory, 0);
        put16(directory, kDosTime);
        put16(directory, kDosDate);
        put32(directory, e.crc);
        put32(directory, e.size);
        put32(directory, e.size);
        put16(directory, static_cast<uint16_t>(e.name.size()));
        put16(directory, 0);  // extra field
        put16(directory, 0);  // comment
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, e.offset);
        directory += e.name;
    }
    // The central directory's own offset and size must also fit their 32-bit fields.
    if (body_.size() + directory.size() > kLimit)
        throw std::length_error("archive too large for a plain ZIP");
    std::string out = body_;
    out += directory;
    put32(out, 0x06054b50);
    // Both disk numbers are 0 because the archive is always a single part.
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint16_t>(entries_.size()));
    put16(out, static_cast<uint16_t>(entries_.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    // The directory follows the entries directly, so its offset equals the size of body_.
    put32(out, static_cast<uint32_t>(body_.size()));
    put16(out, 0);  // comment
    return out;
}

}  // namespace hostsim::threemf
