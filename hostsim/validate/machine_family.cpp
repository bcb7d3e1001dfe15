/*
 * Checks and parses --machine options with the scenario tokenizer and matches setup machines
 * against them. machineFamilyError accepts key=value words with a known key, plus the bare
 * unquoted flags. The constructor keeps the value of every key but raw, and claims requires a
 * machine to carry each kept value exactly.
 */
#include "hostsim/validate/machine_family.h"

#include <set>

#include "hostsim/sim/tokenizer.h"

namespace ostrelsim {
namespace {

const std::set<std::string> kKeys = {"id", "vendor", "model", "description", "technology", "raw"};
const std::set<std::string> kFlags = {"writefails", "machine"};

// Keys without a machine field, such as raw, give nullptr, which makes claims answer false.
const std::optional<std::string>* field(const hostsim::MachineSpec& machine, const std::string& key) {
    if (key == "id") return &machine.id;
    if (key == "vendor") return &machine.vendor;
    if (key == "model") return &machine.model;
    if (key == "description") return &machine.description;
    if (key == "technology") return &machine.technology;
    return nullptr;
}

}  // namespace

std::string machineFamilyError(const std::string& options) {
    try {
        const auto words = splitLine(options);
        if (words.empty())
            return "--machine needs options of `setup add`, such as \"vendor=Acme technology=FFF\"";
        for (const auto& word : words) {
            const size_t equals = word.text.find('=');
            // An equals sign splits key from value only when it comes before the word's first
            // quoted part; otherwise the word must be an unquoted flag.
            if (equals != std::string::npos && equals < word.firstQuoted) {
                if (!kKeys.count(word.text.substr(0, equals)))
                    return "unknown machine option \"" + word.text.substr(0, equals + 1) + "\" in --machine";
            } else if (word.quoted || !kFlags.count(word.text)) {
                return "unexpected \"" + word.text + "\" in --machine";
            }
        }
    } catch (const std::exception& e) {
        return std::string("--machine: ") + e.what();
    }
    return "";
}

MachineFamily::MachineFamily(std::string options) : options_(std::move(options)) {
    for (const auto& word : splitLine(options_)) {
        const size_t equals = word.text.find('=');
        if (equals == std::string::npos || equals >= word.firstQuoted) continue;
        const std::string key = word.text.substr(0, equals);
        // The raw file is not kept, since it does not tell which machine a setup has.
        if (key != "raw") values_.emplace_back(key, word.text.substr(equals + 1));
    }
}

bool MachineFamily::claims(const hostsim::MachineSpec& machine) const {
    // A family of flags or raw= only, such as "machine writefails", keeps no values and claims no
    // machine.
    if (values_.empty()) return false;
    for (const auto& value : values_) {
        const std::optional<std::string>* have = field(machine, value.first);
        if (!have || !*have || **have != value.second) return false;
    }
    return true;
}

}  // namespace ostrelsim
