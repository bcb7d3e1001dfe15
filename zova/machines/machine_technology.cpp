#include "zova/machines/machine_technology.h"

#include <exception>
#include <rapidxml/rapidxml.hpp>
#include <vector>

#include "platform/file_io.h"
#include "platform/native_text.h"
#include "zova/core/document_identity.h"
#include "zova/machines/machine_instance_entry.h"
#include "zova/machines/xml_nesting.h"
#include "zova/util/environment.h"
#include "zova/util/files.h"

namespace ZOVA {

namespace {

// Removes the machine file however the probe ends, a parse error included:
// a machine file left behind would pile up in the user's temporary folder,
// one per scanned setup.
class TemporaryFile {
public:
    explicit TemporaryFile(const platform::NativeString* path) : path_(path) {}
    ~TemporaryFile() {
        if (path_) platform::removeFile(*path_);  // GCOVR_EXCL_BR_LINE: defensive: valid text converts
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    const platform::NativeString* path_;
};

}  // namespace

std::string machineFilePath(const std::string& identifier) {
    std::string folder = readEnvironmentVariable("TMP");
    if (folder.empty()) {
        // The system's temporary folder ("TEMP" next), never the root of a
        // drive.
        try {
            folder = retrieveUserTempPath();
            // GCOVR_EXCL_START: Windows only: the POSIX temporary folder always reads
        } catch (const std::exception&) {
            return std::string();
        }  // GCOVR_EXCL_STOP
        while (!folder.empty() && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        if (folder.empty()) return std::string();
    }
    return folder + "/Velmora/" + "/" + identifier + ".machine";
}

std::string readMachineTechnology(velmora::core::Ptr<velmora::cam::Machine> machine) {
    const std::string path = machineFilePath(randomUUID());
    // Without a temporary folder there is nowhere to have the file written.
    if (path.empty()) return kNoAdditiveTechnology;
    // The host takes the UTF-8 path; the file calls take it in the OS's own
    // form, converted once (not at all on POSIX). A path that does not
    // convert was never written either.
    platform::NativeString nativePath;
    const bool convertible = platform::nativeFromUtf8(path, nativePath);
    // GCOVR_EXCL_BR_START: defensive: the path is valid text, which always converts
    TemporaryFile file(convertible ? &nativePath : nullptr);

    // The host's answer is not needed: a file that was not written reads as
    // empty below.
    machine->writeToFile(4, path);
    std::vector<char> buffer;
    if (convertible) platform::readWholeFile(nativePath, buffer);
    // GCOVR_EXCL_BR_STOP
    // The parser wants the text zero-terminated.
    buffer.push_back('\0');

    char* text = buffer.data();
    if (buffer.size() >= 4 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text += 3;

    checkXmlNesting(text);
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(text);

    std::string technology = kNoAdditiveTechnology;
    if (rapidxml::xml_node<char>* root = document.first_node("machine")) {
        if (rapidxml::xml_node<char>* additive = root->first_node("additive")) {
            if (rapidxml::xml_attribute<char>* attribute = additive->first_attribute("technology"))
                technology.assign(attribute->value(), attribute->value_size());
        }
    }
    return technology;
}

}  // namespace ZOVA
