/*
 * Checks and converts the words of one scenario action, reporting every problem through fail,
 * which throws a ScenarioError that starts with the action's name. A caller therefore gets either
 * a valid value or an exception, never a quiet default. The positional readers build on text for
 * the missing-word check, and options takes every word from a given index on as key=value options
 * or bare flags.
 */
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "hostsim/sim/scenario.h"

namespace ostrelsim {

void Arguments::fail(const std::string& what) const { throw ScenarioError(action_ + ": " + what); }

void Arguments::count(size_t min, size_t max) const {
    if (words_.size() < min) fail("too few arguments");
    // words_[max] exists here because the size exceeds max, so the first surplus word is named:
    // with max 2 and four words, the third word is quoted.
    if (words_.size() > max) fail("too many arguments (\"" + words_[max].text + "\" is one too many)");
}

std::string Arguments::text(size_t index, const char* what) const {
    if (index >= words_.size()) fail(std::string(what) + " is missing");
    return words_[index].text;
}

bool Arguments::is(size_t index, const char* keyword) const {
    // A quoted word never matches, so a quoted keyword is read as plain text.
    return index < words_.size() && !words_[index].quoted && words_[index].text == keyword;
}

long Arguments::integer(size_t index, const char* what, long min, long max) const {
    const std::string value = text(index, what);
    char* end = nullptr;
    // strtol sets errno only on failure, so it is cleared first; an out-of-range value leaves
    // ERANGE.
    errno = 0;
    const long number = std::strtol(value.c_str(), &end, 10);
    // The empty check is needed because strtol turns an empty string into 0 with end already at
    // the terminator; trailing text such as "12x" leaves end on 'x'. Both min and max are allowed
    // values.
    if (value.empty() || *end != '\0' || errno == ERANGE || number < min || number > max)
        fail(std::string("bad number \"") + value + "\" for " + what + " (a whole number from " +
             std::to_string(min) + " to " + std::to_string(max) + ")");
    return number;
}

double Arguments::number(size_t index, const char* what) const {
    const std::string value = text(index, what);
    char* end = nullptr;
    errno = 0;
    const double number = std::strtod(value.c_str(), &end);
    // isfinite refuses "inf" and "nan", which strtod would parse.
    if (value.empty() || *end != '\0' || errno == ERANGE || !std::isfinite(number))
        fail(std::string("bad number \"") + value + "\" for " + what);
    return number;
}

Arguments::Options Arguments::options(size_t first, const std::set<std::string>& keys,
                                      const std::set<std::string>& flags) const {
    Options result;
    for (size_t i = first; i < words_.size(); ++i) {
        const Word& word = words_[i];
        const size_t equals = word.text.find('=');
        // An '=' at or after the word's firstQuoted position does not make an option, so the key
        // must lie before any quoted part; any other word must be an unquoted flag from the given
        // set.
        if (equals != std::string::npos && equals < word.firstQuoted) {
            const std::string key = word.text.substr(0, equals);
            if (!keys.count(key)) fail("unknown option \"" + key + "=\"");
            if (result.values.count(key)) fail("option \"" + key + "=\" is given twice");
            // The value is everything after the first '=', which may be empty or hold further '='
            // signs.
            result.values[key] = word.text.substr(equals + 1);
        } else if (!word.quoted && flags.count(word.text)) {
            result.flags.insert(word.text);
        } else {
            fail("unexpected \"" + word.text + "\"");
        }
    }
    return result;
}

}  // namespace ostrelsim
