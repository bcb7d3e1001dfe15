// One line of an ostrel-sim scenario split into words. Only ScenarioError may
// come out, and only for a line with a quote; the words keep their contract
// (where the quoted part starts, no blank in an unquoted word), and quoting
// every word again gives the same words back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "hostsim/sim/tokenizer.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string line = fuzzsupport::bytesOf(data, size);

    std::vector<ostrelsim::Word> words;
    try {
        words = ostrelsim::splitLine(line);
    } catch (const ostrelsim::ScenarioError&) {
        FUZZ_CHECK(line.find('"') != std::string::npos, "a line without quotes refused");
        return 0;
    }

    std::string requoted;
    for (const auto& word : words) {
        FUZZ_CHECK(word.firstQuoted <= word.text.size(), "the quoted part starts past the word");
        if (!word.quoted) {
            FUZZ_CHECK(word.firstQuoted == word.text.size(), "an unquoted word with a quoted part");
            FUZZ_CHECK(!word.text.empty(), "an empty unquoted word");
            for (const char c : word.text) FUZZ_CHECK(!isBlank(c) && c != '"', "a blank or quote in an unquoted word");
            FUZZ_CHECK(word.text[0] != '#' || (word.text.size() > 1 && word.text[1] >= '0' && word.text[1] <= '9'),
                       "a comment became a word");
        }
        requoted += quoted(word.text) + " ";
    }

    const auto again = ostrelsim::splitLine(requoted);
    FUZZ_CHECK(again.size() == words.size(), "quoting the words again changed their number");
    for (size_t i = 0; i < words.size(); ++i) {
        FUZZ_CHECK(again[i].text == words[i].text, "quoting a word again changed it");
        FUZZ_CHECK(again[i].quoted && again[i].firstQuoted == 0, "a fully quoted word not read as quoted");
    }
    return 0;
}
