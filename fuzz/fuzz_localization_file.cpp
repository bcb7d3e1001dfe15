// A localisation file as a user or a translator might write it, loaded through
// loadLocalizationFile. The table must hold exactly what the format promises:
// one entry per line that has an "=" and does not start with "#", the key
// before the first "=", the text after it, a CR before the LF dropped, nothing
// trimmed, the later of two entries for a key winning.
#include <cstdint>
#include <map>
#include <string>

#include "fuzz_support.h"
#include "zova/util/localization.h"

namespace {

// The format read independently: split at LF, then judge each line.
ZOVA::LocalizationTable expectedTable(const std::string& content) {
    ZOVA::LocalizationTable table;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const bool lastLine = end == std::string::npos;
        if (lastLine) end = content.size();
        std::string line = content.substr(start, end - start);
        if (!lastLine && !line.empty() && line.back() == '\r') line.pop_back();
        const size_t equals = line.find('=');
        if (!(line.size() > 0 && line[0] == '#') && equals != std::string::npos)
            table[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content = fuzzsupport::bytesOf(data, size);
    const auto path = fuzzsupport::scratchFolder() / "QuelvarAddIn_en.txt";
    fuzzsupport::writeFile(path, content);

    ZOVA::LocalizationTable table;
    const bool loaded = ZOVA::loadLocalizationFile(table, path.u8string());
    FUZZ_CHECK(loaded == !table.empty(), "the answer does not say whether the table holds entries");

    for (const auto& [key, text] : table) {
        FUZZ_CHECK(key.find('\n') == std::string::npos, "a key holds a line break");
        FUZZ_CHECK(key.find('=') == std::string::npos, "a key holds an '='");
        FUZZ_CHECK(key.empty() || key[0] != '#', "a comment line produced a key");
        FUZZ_CHECK(text.find('\n') == std::string::npos, "a text holds a line break");
        // The entry stands in the file as a whole line.
        const std::string line = key + "=" + text;
        const size_t at = content.find(line);
        FUZZ_CHECK(at != std::string::npos, "an entry that is not in the file");
    }
    FUZZ_CHECK(table == expectedTable(content), "the table differs from the file's entries");

    // Loading the same file again over the table changes nothing.
    ZOVA::LocalizationTable again = table;
    ZOVA::loadLocalizationFile(again, path.u8string());
    FUZZ_CHECK(again == table, "loading the same file twice changed the table");
    return 0;
}
