// Splitting one scenario line into words: blanks separate words, double
// quotes group (with \" \\ \n \t escapes inside), and an unquoted `#` at the
// start of a word begins a comment, except `#<digits>`, which names a setup
// by its operation id.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace ostrelsim {

struct Word {
    std::string text;
    // Whether any part of the word was quoted; an unquoted `-` or `none` is a
    // keyword, a quoted one is plain text.
    bool quoted = false;
    // Offset in `text` of the first character that came from quotes
    // (text.size() when none): "key=value" options need an unquoted key.
    size_t firstQuoted = 0;
};

class ScenarioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ScenarioError for an unterminated quote or an unknown escape.
std::vector<Word> splitLine(const std::string& line);

}  // namespace ostrelsim
