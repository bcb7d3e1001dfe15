#include "zova/machines/machine_technology.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include <rapidxml/rapidxml.hpp>

#include "platform/file_streams.h"
#include "platform/files.h"
#include "zova/core/document_identity.h"
#include "zova/machines/machine_instance_entry.h"
#include "zova/machines/xml_nesting.h"
#include "zova/util/environment.h"
#include "zova/util/utf.h"

namespace ZOVA {

namespace {

// Removes the machine file however the probe ends, a parse error included:
// a machine file left behind would pile up in the user's temporary folder,
// one per scanned setup.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& path) : path_(path) {}
    ~TemporaryFile() {
        try {
            platform::deleteFile(UTF8ToUTF16(path_));
        } catch (const std::exception&) {
            // A path that does not convert was never written either.
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

private:
    std::string path_;
};

// The whole file and a terminating zero, as the parser wants it; just the zero
// when the file cannot be opened.
std::vector<char> readWithTerminator(const std::string& path) {
    std::vector<char> bytes;
    std::ifstream in;
    try {
        if (platform::openForReading(UTF8ToUTF16(path), in))
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception&) {
        bytes.clear();
    }
    bytes.push_back('\0');
    return bytes;
}

}  // namespace

std::string machineFilePath(const std::string& identifier) {
    const std::string tmp = readEnvironmentVariable("TMP");
    if (tmp.empty()) return "/" + identifier + ".machine";
    return tmp + "/Velmora/" + "/" + identifier + ".machine";
}

std::string readMachineTechnology(velmora::core::Ptr<velmora::cam::Machine> machine) {
    const std::string path = machineFilePath(randomUUID());
    TemporaryFile file(path);

    // The host's answer is not needed: a file that was not written reads as
    // empty below.
    machine->writeToFile(4, path);
    std::vector<char> buffer = readWithTerminator(path);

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
