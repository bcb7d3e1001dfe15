// Names near a mistyped one, for "did you mean" hints. Any thread; no state.
#pragma once

#include <string>
#include <vector>

namespace ostrelsim {

// The candidates closest to `typed` (letters inserted, removed, changed or two
// neighbours swapped; letter case ignored), at most `most` of them in the
// order given. A candidate counts only when few letters differ: one for a
// typed name of up to three letters, two for longer ones. Empty when none is
// that near.
std::vector<std::string> nearNames(const std::string& typed, const std::vector<std::string>& candidates,
                                   size_t most = 3);

// "" for no names; otherwise "; did you mean \"a\"?", "; did you mean \"a\"
// or \"b\"?", "; did you mean \"a\", \"b\" or \"c\"?".
std::string didYouMean(const std::vector<std::string>& names);

}  // namespace ostrelsim
