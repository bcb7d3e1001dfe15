#include "export_path.h"

#include <algorithm>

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
