/*
 * Loads key=value translation tables from text files beside the add-in module and looks keys up in
 * them. loadLocalizationForModule reads the English file first and then the file for the host's
 * user language. Later entries overwrite English ones, so keys missing from the translation keep
 * their English text. getLocalizationTable fills one static table on first use and tries again
 * while it stays empty. localize falls back to the key itself when there is no entry.
 */
#include "zova/util/localization.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/host.h"
#include "zova/core/document_identity.h"
#include "zova/util/localization_loading.h"

namespace ZOVA {

namespace vc = velmora::core;

namespace {

std::string readWholeFile(const std::string& path, bool& opened) {
    // Binary read, line ends handled below, so that every platform splits the
    // same bytes into the same lines.
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    opened = static_cast<bool>(in);
    if (!opened) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void addLine(LocalizationTable& table, const std::string& line) {
    // Lines starting with '#' and lines without '=' are skipped. The key is everything before the
    // first '=', so "a=b=c" maps a to "b=c", and a repeated key keeps its last value.
    if (!line.empty() && line[0] == '#') return;
    const auto equals = line.find('=');
    if (equals == std::string::npos) return;
    table[line.substr(0, equals)] = line.substr(equals + 1);
}

int hostUserLanguage() {
    // Each step throws the host's empty-object exception when the host has
    // nothing to give; the caller lets it through.
    vc::Ptr<vc::Application> app = vc::Application::get();
    return app->preferences()->generalPreferences()->userLanguage();
}

}  // namespace

bool loadLocalizationFile(LocalizationTable& table, const std::string& path) {
    bool opened = false;
    const std::string content = readWholeFile(path, opened);
    if (opened) {
        size_t start = 0;
        while (start < content.size()) {
            const auto end = content.find('\n', start);
            if (end == std::string::npos) {
                addLine(table, content.substr(start));
                break;
            }
            size_t length = end - start;
            // A CRLF line end loses its '\r' as well. A last line without '\n' is taken whole, and
            // an empty file adds nothing.
            if (length > 0 && content[end - 1] == '\r') --length;
            addLine(table, content.substr(start, length));
            start = end + 1;
        }
    }
    // Reports whether the table holds anything, entries loaded earlier included, not whether this
    // file opened.
    return !table.empty();
}

std::string localizationLanguageCode(int hostLanguage) {
    switch (hostLanguage) {
    case vc::ChineseSimplifiedLanguage: return "zh-Hans";
    case vc::ChineseTraditionalLanguage: return "zh-Hant";
    case vc::FrenchLanguage: return "fr";
    case vc::GermanLanguage: return "de";
    case vc::ItalianLanguage: return "it";
    case vc::JapaneseLanguage: return "ja";
    case vc::KoreanLanguage: return "ko";
    case vc::PortugueseBrazilianLanguage: return "pt-BR";
    case vc::SpanishLanguage: return "es";
    default: return "en";
    }
}

bool loadLocalizationForModule(LocalizationTable& table, const std::string& modulePath) {
    if (modulePath.empty()) return false;
    auto separator = modulePath.rfind('/');
    if (separator == std::string::npos) separator = modulePath.rfind('\\');
    if (separator == std::string::npos) return false;

    const std::string folder = modulePath.substr(0, separator + 1);
    std::string name = modulePath.substr(separator + 1);
    if (folder.empty() || name.empty()) return false;  // GCOVR_EXCL_BR_LINE: the folder holds the separator
    const auto dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);

    // For "C:/AddIns/Tool.dll" this is "C:/AddIns/Language/Tool_" and the English file read is
    // "Tool_en.txt", then, say, "Tool_de.txt".
    const std::string base = folder + "Language/" + name + "_";
    loadLocalizationFile(table, base + "en.txt");

    const std::string code = localizationLanguageCode(hostUserLanguage());
    if (code != "en") loadLocalizationFile(table, base + code + ".txt");
    return true;
}

bool loadLocalization(LocalizationTable& table) {
    return loadLocalizationForModule(table, getAddinFileName());
}

LocalizationTable& getLocalizationTable() {
    static LocalizationTable table;  // GCOVR_EXCL_BR_LINE: an empty map's constructor cannot throw
    // An empty table is loaded again on every call, so a missing language folder repeats the file
    // reads at each lookup.
    if (table.empty()) loadLocalization(table);
    return table;
}

std::string localize(const std::string& key) {
    const LocalizationTable& table = getLocalizationTable();
    const auto found = table.find(key);
    return found != table.end() ? found->second : key;
}

}  // namespace ZOVA
