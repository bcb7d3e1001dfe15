// Finding a setup machine's additive technology: the host writes the machine
// to a temporary machine file, whose "machine" / "additive" / "technology"
// attribute is read and which is then deleted. Framework-internal; main
// thread (it calls the host).
#pragma once

#include <string>

#include "host/host.h"

namespace ZOVA {

// The technology named by the machine file, "" when the attribute is present
// but empty, or kNoAdditiveTechnology when the file names none, is empty or
// cannot be written or read. A file that is not well-formed XML raises the XML
// parser's error. The temporary file never outlives the call.
std::string readMachineTechnology(velmora::core::Ptr<velmora::cam::Machine> machine);

// Where the machine file for `identifier` goes: the "TMP" folder + "/Velmora/"
// + "/" + identifier + ".machine". When "TMP" is unset or empty the system's
// temporary folder (retrieveUserTempPath, without its trailing separator)
// takes its place, never a drive's root; "" when there is none either (then
// no file is written and the technology reads as none).
std::string machineFilePath(const std::string& identifier);

}  // namespace ZOVA
