#include "hostsim/sim/near_names.h"

#include <algorithm>
#include <cctype>

namespace ostrelsim {

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits from one text to the other, a swap of two neighbours counting as one
// (the commonest slip of the fingers).
size_t distance(const std::string& a, const std::string& b) {
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
            if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) && lower(a[i - 2]) == lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

}  // namespace

std::vector<std::string> nearNames(const std::string& typed, const std::vector<std::string>& candidates,
                                   size_t most) {
    const size_t limit = typed.size() <= 3 ? 1 : 2;
    size_t best = limit + 1;
    std::vector<std::string> names;
    for (const auto& candidate : candidates) {
        if (std::find(names.begin(), names.end(), candidate) != names.end()) continue;
        const size_t d = distance(typed, candidate);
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
