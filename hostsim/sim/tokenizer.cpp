/*
 * Splits a scenario line into words at blanks, keeping double-quoted stretches together and
 * resolving backslash escapes inside them. One word may mix quoted and bare parts; it records
 * whether any part was quoted and where the first quoted part began.
 */
#include "hostsim/sim/tokenizer.h"

#include <cctype>

namespace ostrelsim {

std::vector<Word> splitLine(const std::string& line) {
    std::vector<Word> words;
    size_t i = 0;
    const size_t n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < n) {
        while (i < n && blank(line[i])) ++i;
        if (i >= n) break;
        // A # starts a comment only at the start of a word and only when no digit follows, so
        // "#12" is a word and "a#b" stays one word.
        if (line[i] == '#' && !(i + 1 < n && std::isdigit(static_cast<unsigned char>(line[i + 1])))) break;
        Word word;
        word.firstQuoted = std::string::npos;
        while (i < n && !blank(line[i])) {
            if (line[i] != '"') {
                word.text += line[i++];
                continue;
            }
            // firstQuoted is the text length before the first quote: for ab"cd" it is 2.
            if (!word.quoted) word.firstQuoted = word.text.size();
            word.quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c != '\\') {
                    word.text += c;
                    continue;
                }
                // A backslash at the end of the line leaves closed false, which is reported as an
                // unclosed quote.
                if (i >= n) break;
                char escaped = line[i++];
                switch (escaped) {
                case '"': word.text += '"'; break;
                case '\\': word.text += '\\'; break;
                case 'n': word.text += '\n'; break;
                case 't': word.text += '\t'; break;
                default: throw ScenarioError(std::string("unknown escape \\") + escaped + " in a quoted text");
                }
            }
            if (!closed) throw ScenarioError("a quoted text is not closed");
        }
        // An unquoted word gets its full length here, so the text from firstQuoted on is always
        // empty for it.
        if (word.firstQuoted == std::string::npos) word.firstQuoted = word.text.size();
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace ostrelsim
