#include "hostsim/machine_file.h"

#include <fcntl.h>

#include <filesystem>
#include <system_error>

#include "hostsim/paths.h"

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace hostsim {

namespace {

// One open, one write, one close: what a host costs a probe is not the
// add-in's, and the benchmarks measure the add-in through this host. A file
// that opened but was not written whole is removed: a part-written file is no
// machine file. One that did not open is left as it is.
bool writeBytes(const std::string& utf8Path, const std::string& bytes) {
#ifdef _WIN32
    const int fd = _wopen(pathFromUtf8(utf8Path).c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY,
                          _S_IREAD | _S_IWRITE);
    if (fd < 0) return false;
    const bool written = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) ==
                         static_cast<int>(bytes.size());
    const bool closed = _close(fd) == 0;
#else
    const int fd = ::open(utf8Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const bool closed = ::close(fd) == 0;
#endif
    if (written && closed) return true;
    std::error_code ignored;
    std::filesystem::remove(pathFromUtf8(utf8Path), ignored);
    return false;
}

}  // namespace

std::string escapeXmlAttribute(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // Line breaks and tabs would be folded to blanks by a reader otherwise.
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string machineFileText(const MachineSpec& spec) {
    std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    text += "<machine id=\"" + escapeXmlAttribute(spec.id.value_or("")) + "\" vendor=\"" +
            escapeXmlAttribute(spec.vendor.value_or("")) + "\" model=\"" + escapeXmlAttribute(spec.model.value_or("")) +
            "\"";
    if (spec.technology) {
        text += ">\n  <additive technology=\"" + escapeXmlAttribute(*spec.technology) + "\"/>\n</machine>\n";
    } else {
        text += "/>\n";
    }
    return text;
}

bool writeMachineFile(const MachineSpec& spec, int format, const std::string& path) {
    if (format != 4 || spec.writeFails || path.empty()) return false;
    const std::string bytes = spec.rawMachineFile ? *spec.rawMachineFile : machineFileText(spec);
    return writeBytes(path, bytes);
}

}  // namespace hostsim
