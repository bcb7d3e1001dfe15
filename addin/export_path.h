// Where the send command writes its 3MF file. Any thread.
#pragma once

#include <optional>
#include <string>

// `tempFolder` + "/Velmora/" + file name (UTF-8). The file name is the setup's
// name + ".3mf", or "OstrelCamExport.3mf" when there is no setup. "/" and "\"
// in the setup's name become "_", so no setup name can place the file outside
// the Velmora folder; the name is otherwise kept as it is.
std::string lumaretExportPath(const std::string& tempFolder, const std::optional<std::string>& setupName);

// The folder the 3MF file goes into (without a trailing separator): "TEMP",
// or, when that is unset, empty or unreadable, the user's temporary folder as
// the system names it. "" when neither can be found: the export must not fall
// back to the root of the current drive.
std::string lumaretExportFolder();
