// Where the send command writes its 3MF file. Pure function; any thread.
#pragma once

#include <optional>
#include <string>

// `tempFolder` + "/Velmora/" + file name (UTF-8). The file name is the setup's
// name + ".3mf", or "OstrelCamExport.3mf" when there is no setup. "/" and "\"
// in the setup's name become "_", so no setup name can place the file outside
// the Velmora folder; the name is otherwise kept as it is.
std::string lumaretExportPath(const std::string& tempFolder, const std::optional<std::string>& setupName);
