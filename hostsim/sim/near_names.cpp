/*
 * Picks, in one pass, the candidates at the smallest typing distance within the limit; a strictly
 * closer candidate clears the names gathered so far, so only the nearest ties remain, in candidate
 * order.
 */
#include "hostsim/sim/near_names.h"

#include <algorithm>

#include "hostsim/typing_distance.h"

namespace ostrelsim {

std::vector<std::string> nearNames(const std::string& typed, const std::vector<std::string>& candidates,
                                   size_t most) {
    // "abc" allows distance 1 and "abcd" distance 2; best starts one past the limit, so the first
    // candidate within it is taken.
    const size_t limit = typed.size() <= 3 ? 1 : 2;
    size_t best = limit + 1;
    std::vector<std::string> names;
    for (const auto& candidate : candidates) {
        if (std::find(names.begin(), names.end(), candidate) != names.end()) continue;
        const size_t d = hostsim::typingDistance(typed, candidate);
        if (d > limit || d > best) continue;
        if (d < best) {
            best = d;
            names.clear();
        }
        names.push_back(candidate);
    }
    if (names.size() > most) names.resize(most);
    return names;
}

std::string didYouMean(const std::vector<std::string>& names) {
    if (names.empty()) return std::string();
    std::string text = "; did you mean ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
        text += "\"" + names[i] + "\"";
    }
    return text + "?";
}

}  // namespace ostrelsim
