#include "machine_claim.h"

#include <rapidxml/rapidxml.hpp>
#include <vector>

#include "hostsim/sim/tokenizer.h"

namespace productmodel {

namespace {

const char* const kQuelvarMachineId = "893a0f43-8e63-4afd-ba1f-c6eb4326140d";
const char* const kQuelvarTechnology = "PLX";

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The technology in the bytes of a machine file; empty when they do not parse.
std::optional<std::string> technologyIn(const std::string& bytes) {
    std::vector<char> buffer(bytes.begin(), bytes.end());
    buffer.push_back('\0');
    char* text = buffer.data();
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) text += 3;
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(text);
    } catch (const rapidxml::parse_error&) {
        return std::nullopt;
    }
    if (auto* root = document.first_node("machine"))
        if (auto* additive = root->first_node("additive"))
            if (auto* attribute = additive->first_attribute("technology"))
                return std::string(attribute->value(), attribute->value_size());
    return std::string(kNoTechnology);
}

}  // namespace

std::optional<MachineIdentity> readIdentity(const std::optional<hostsim::MachineSpec>& machine) {
    if (!machine) return MachineIdentity{};
    MachineIdentity identity{machine->id.value_or(""), machine->vendor.value_or(""), kNoTechnology};
    // A file that was not written reads as empty. The host writes its own XML
    // unless the setup's machine stands for a damaged file.
    if (machine->writeFails) return identity;
    if (machine->rawMachineFile) {
        const auto technology = technologyIn(*machine->rawMachineFile);
        if (!technology) return std::nullopt;
        identity.technology = *technology;
    } else if (machine->technology) {
        identity.technology = *machine->technology;
    }
    return identity;
}

bool wellFormedMachineFile(const std::string& rawOption) {
    const auto words = ostrelsim::splitLine(rawOption);
    if (words.size() != 1 || words[0].text.compare(0, 4, "raw=") != 0) return false;
    return technologyIn(words[0].text.substr(4)).has_value();
}

bool claimedByQuelvar(const MachineIdentity& identity) {
    return asciiLower(identity.id) == kQuelvarMachineId || identity.technology == kQuelvarTechnology;
}

bool sameMachine(const MachineIdentity& a, const MachineIdentity& b) {
    // A text unknown on both sides (empty, or no technology named) is nothing in common.
    const auto same = [](const std::string& was, const std::string& now) {
        return !now.empty() && was == now;
    };
    return same(a.id, b.id) || same(a.vendor, b.vendor) ||
           (b.technology != kNoTechnology && same(a.technology, b.technology));
}

}  // namespace productmodel
