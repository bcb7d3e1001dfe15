// Machine texts from the host (id, vendor, technology) as a machine
// definition matches them. The input holds six texts separated by NUL bytes:
// the definition's id, vendor and technology, then the machine's. Ids match
// without regard to ASCII letter case and nothing else; vendors and
// technologies match exactly; any one match is enough; a copy answers alike.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "zova/machines/machine_definition.h"

namespace {

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string asciiUpper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> texts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && texts.size() < 6) {
            texts.emplace_back();
        } else {
            texts.back() += static_cast<char>(data[i]);
        }
    }
    texts.resize(6);

    ZOVA::MachineDefinition definition;
    definition.name = "Fuzzed";
    definition.machineIds = {texts[0]};
    definition.vendors = {texts[1]};
    definition.technologies = {texts[2]};
    const std::string& id = texts[3];
    const std::string& vendor = texts[4];
    const std::string& technology = texts[5];

    const bool expected =
        asciiLower(texts[0]) == asciiLower(id) || texts[1] == vendor || texts[2] == technology;
    FUZZ_CHECK(definition.supports(id, vendor, technology) == expected, "the machine is matched wrongly");
    FUZZ_CHECK(definition.supports(asciiUpper(id), vendor, technology) == expected,
               "an id in capitals is matched differently");
    const ZOVA::MachineDefinition copy = definition;
    FUZZ_CHECK(copy.supports(id, vendor, technology) == expected, "a copy answers differently");
    FUZZ_CHECK(definition.machineIds[0] == texts[0] && definition.vendors[0] == texts[1] &&
                   definition.technologies[0] == texts[2],
               "matching changed the definition");

    const ZOVA::MachineDefinition empty;
    FUZZ_CHECK(!empty.supports(id, vendor, technology), "a definition claiming nothing matched a machine");
    return 0;
}
