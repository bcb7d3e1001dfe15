#include "zova/machines/machine_definition.h"

#include <algorithm>
#include <locale>
#include <utility>

namespace ZOVA {

namespace {

// Folds through the classic "C" rules of the locale the program runs in; the
// add-in never changes the global locale, so only A-Z are folded and every
// other byte (UTF-8 sequences included) stays as it is.
std::string lowerCased(std::string text) {
    const std::locale locale;
    std::use_facet<std::ctype<char>>(locale).tolower(&text[0], &text[0] + text.size());
    return text;
}

bool containsExactly(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

MachineDefinition& MachineDefinition::operator=(MachineDefinition&& other) noexcept {
    if (this == &other) return *this;
    name = std::move(other.name);
    machineIds = std::move(other.machineIds);
    vendors = std::move(other.vendors);
    technologies = std::move(other.technologies);
    factory = std::move(other.factory);
    // What was moved from is empty on every standard library, not just on
    // those that happen to leave it so.
    other.name.clear();
    other.machineIds.clear();
    other.vendors.clear();
    other.technologies.clear();
    other.factory = nullptr;
    return *this;
}

bool MachineDefinition::supports(const std::string& machineId, const std::string& vendor,
                                 const std::string& technology) const {
    if (!machineIds.empty()) {
        const std::string wanted = lowerCased(machineId);
        for (const std::string& id : machineIds)
            if (lowerCased(id) == wanted) return true;
    }
    if (containsExactly(vendors, vendor)) return true;
    return containsExactly(technologies, technology);
}

}  // namespace ZOVA
