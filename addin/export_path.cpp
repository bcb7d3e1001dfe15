#include "export_path.h"

#include <algorithm>
#include <exception>

#include "zova/util/environment.h"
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

std::string lumaretExportFolder() {
    // Read through the wide interface: the narrow one gives the system code
    // page, which would garble a non-ASCII profile folder on its way to the
    // host's export and to the build manager, both of which take UTF-8.
    std::string folder = ZOVA::readEnvironmentVariable("TEMP");
    if (folder.empty()) {
        try {
            folder = ZOVA::retrieveUserTempPath();
        } catch (const std::exception&) {
            return std::string();
        }
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    }
    return folder;
}
