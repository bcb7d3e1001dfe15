// A setup's name as it becomes the export path. Whatever the name holds, the
// file lands in the Velmora folder under the temporary folder: the file name
// is the name with "/" and "\" made "_" and ".3mf" added, nothing else changes,
// and no separator is left to climb out of the folder.
#include <cstdint>
#include <optional>
#include <string>

#include "export_path.h"
#include "fuzz_support.h"
#include "zova/util/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string name = fuzzsupport::bytesOf(data, size);
    for (const std::string folder : {"C:\\Users\\Me\\AppData\\Local\\Temp", "/tmp/user"}) {
        const std::string path = lumaretExportPath(folder, name);
        const std::string prefix = folder + "/Velmora/";
        FUZZ_CHECK(path.compare(0, prefix.size(), prefix) == 0, "the path leaves the Velmora folder");
        const std::string file = path.substr(prefix.size());
        FUZZ_CHECK(file.find('/') == std::string::npos && file.find('\\') == std::string::npos,
                   "a separator is left in the file name");
        FUZZ_CHECK(file.size() == name.size() + 4 && file.compare(name.size(), 4, ".3mf") == 0,
                   "the file name is not the setup's name and \".3mf\"");
        for (size_t i = 0; i < name.size(); ++i) {
            const char expected = name[i] == '/' || name[i] == '\\' ? '_' : name[i];
            FUZZ_CHECK(file[i] == expected, "the setup's name changed beyond its separators");
        }
        FUZZ_CHECK(ZOVA::extractFileName(path, true) == file, "the file name does not split off again");
    }
    FUZZ_CHECK(lumaretExportPath("/t", std::nullopt) == "/t/Velmora/OstrelCamExport.3mf",
               "a machine without setup does not export to OstrelCamExport.3mf");
    return 0;
}
