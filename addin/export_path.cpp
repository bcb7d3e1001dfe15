#include "export_path.h"

#include <algorithm>

#include "zova/util/files.h"

std::string lumaretExportPath(const std::string& tempFolder, const std::optional<std::string>& setupName) {
    std::string fileName = "OstrelCamExport.3mf";
    if (setupName) {
        fileName = *setupName;
        std::replace(fileName.begin(), fileName.end(), '/', '_');
        std::replace(fileName.begin(), fileName.end(), '\\', '_');
        fileName += ".3mf";
    }
    return tempFolder + "/Velmora/" + fileName;
}

// The framework's rule for files the user opens, so that a machine built on
// it and this add-in write to the same folder.
std::string lumaretExportFolder() { return ZOVA::userTemporaryFolder(); }
