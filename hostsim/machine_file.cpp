#include "hostsim/machine_file.h"

#include <fstream>

#include "hostsim/paths.h"

namespace hostsim {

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
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::error_code ignored;
        std::filesystem::remove(pathFromUtf8(path), ignored);
        return false;
    }
    return true;
}

}  // namespace hostsim
