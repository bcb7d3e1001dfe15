// A ZIP archive whose entries are stored uncompressed: enough for a 3MF
// package where no compression library is at hand. Built in memory; the
// caller writes the bytes out. Single-threaded use per object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim::threemf {

class StoredZip {
public:
    // Adds one entry. `name` uses forward slashes and no leading slash, as ZIP
    // requires. Throws std::length_error when the archive would need ZIP64
    // (an entry or the whole archive beyond 4 GiB, more than 65535 entries).
    void add(const std::string& name, std::string_view data);

    // The complete archive: local entries, central directory, end record.
    std::string bytes() const;

private:
    struct Entry {
        std::string name;
        uint32_t crc = 0;
        uint32_t size = 0;
        uint32_t offset = 0;
    };
    std::vector<Entry> entries_;
    std::string body_;  // local headers and data, in order
};

}  // namespace hostsim::threemf
