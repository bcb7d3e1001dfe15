// The machine file the host writes for a machine (format 4: XML).
#pragma once

#include <string>

#include "hostsim/control.h"

namespace hostsim {

// The format-4 document for `spec`: a UTF-8 byte order mark, the XML
// declaration, a "machine" element and, for additive machines, its
// "additive" child with the "technology" attribute.
std::string machineFileText(const MachineSpec& spec);

// Writes the machine file to `path` (UTF-8). False, with nothing written, for
// a format other than 4, a machine whose writing fails, or a file that cannot
// be created. Does not create the folder of `path`.
bool writeMachineFile(const MachineSpec& spec, int format, const std::string& path);

// `text` with the XML special characters of an attribute value escaped.
std::string escapeXmlAttribute(const std::string& text);

}  // namespace hostsim
