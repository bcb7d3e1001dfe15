// Localisation files, the language fallback and the lookup of keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/host_test.h"
#include "zova/core/document_identity.h"
#include "zova/util/localization.h"
#include "zova/util/localization_loading.h"

namespace {

namespace fs = std::filesystem;
using testsupport::writeFile;
using Table = ZOVA::LocalizationTable;

class LocalizationTest : public testsupport::HostTest {
protected:
    // Writes the bytes to a file directly under the sandbox root and returns its path as a string,
    // for loadLocalizationFile.
    std::string write(const std::string& name, const std::string& bytes) {
        const fs::path path = sandbox.root() / name;
        writeFile(path, bytes);
        return path.string();
    }
    // A fake module in the sandbox, with its Language folder.
    std::string module(const std::string& fileName) { return (sandbox.root() / "AddIns" / fileName).string(); }
    // Places a file in the Language folder beside the fake module, named as "<module
    // name>_<code>.txt" in the tests below.
    void language(const std::string& fileName, const std::string& bytes) {
        writeFile(sandbox.root() / "AddIns" / "Language" / fileName, bytes);
    }
};

// Rules of the file format: a line splits at its first '=', blanks are kept, '#' comments out a
// line only as its very first byte, lines without '=' are skipped, a CR right before LF is
// dropped, a later key replaces an earlier one, and bytes are taken unchanged.
TEST_F(LocalizationTest, FileRules) {
    struct Case {
        const char* what;
        std::string content;
        Table expected;
    };
    const Case cases[] = {
        {"plain entries", "A=Alpha\nB=Beta\n", {{"A", "Alpha"}, {"B", "Beta"}}},
        {"split at the first equals sign", "K=a=b==\n", {{"K", "a=b=="}}},
        {"blanks are kept", " K = v \n", {{" K ", " v "}}},
        {"comment only at the very start", "#C=no\n #C=yes\n", {{" #C", "yes"}}},
        {"line without equals sign skipped", "no equals here\n\nK=v\n", {{"K", "v"}}},
        {"empty key", "=empty key\n", {{"", "empty key"}}},
        {"empty text", "K=\n", {{"K", ""}}},
        {"CR before LF dropped", "A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
        {"CR elsewhere kept", "A=1\r2\n", {{"A", "1\r2"}}},
        {"last line without line end", "A=1\nB=2", {{"A", "1"}, {"B", "2"}}},
        {"later entry replaces", "A=1\nA=2\n", {{"A", "2"}}},
        {"byte-order mark is part of the key", "\xEF\xBB\xBF" "A=1\n", {{"\xEF\xBB\xBF" "A", "1"}}},
        {"UTF-8 taken unchanged", "K=Gr\xC3\xBC\xC3\x9F" "e\n", {{"K", "Gr\xC3\xBC\xC3\x9F" "e"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table table;
        EXPECT_TRUE(ZOVA::loadLocalizationFile(table, write("rules.txt", c.content)));
        EXPECT_EQ(table, c.expected);
    }
}

// The result tells whether the table is non-empty after loading, not whether the file was read: a
// missing file and a comment-only file both give false on an empty table, yet a missing file gives
// true once the table already holds an entry.
TEST_F(LocalizationTest, ResultTellsWhetherTheTableHoldsAnything) {
    Table table;
    EXPECT_FALSE(ZOVA::loadLocalizationFile(table, (sandbox.root() / "missing.txt").string()));
    EXPECT_FALSE(ZOVA::loadLocalizationFile(table, write("comments.txt", "# only a comment\n")));
    EXPECT_TRUE(table.empty());

    table["Old"] = "entry";
    EXPECT_TRUE(ZOVA::loadLocalizationFile(table, (sandbox.root() / "missing.txt").string()))
        << "true whenever the table is not empty, even when this file added nothing";
    EXPECT_EQ(table.size(), 1u);
}

// Host language values 0 to 14 map to codes; several values inside that range, and any value
// outside it such as 99 or -1, give "en".
TEST_F(LocalizationTest, LanguageCodes) {
    const std::pair<int, const char*> codes[] = {
        {0, "zh-Hans"}, {1, "zh-Hant"}, {2, "en"}, {3, "en"},  {4, "fr"},   {5, "de"},   {6, "en"},
        {7, "it"},      {8, "ja"},      {9, "ko"}, {10, "en"}, {11, "pt-BR"}, {12, "en"}, {13, "es"},
        {14, "en"},     {99, "en"},     {-1, "en"},
    };
    for (const auto& [value, code] : codes) EXPECT_EQ(ZOVA::localizationLanguageCode(value), code) << value;
}

// With value 5 ("de"), the German file is laid over the English one: BOTH takes the German text,
// while ONLY_EN keeps the English text.
TEST_F(LocalizationTest, LanguageFileOverEnglishWithEnglishFallback) {
    language("Quelvar.AddIn_en.txt", "BOTH=English\nONLY_EN=English only\n");
    language("Quelvar.AddIn_de.txt", "BOTH=Deutsch\n");
    host.setUserLanguage(5);

    Table table;
    EXPECT_TRUE(ZOVA::loadLocalizationForModule(table, module("Quelvar.AddIn.dll")));
    const Table expected = {{"BOTH", "Deutsch"}, {"ONLY_EN", "English only"}};
    EXPECT_EQ(table, expected) << "the name keeps everything before its last dot";
}

// Every value from -1 to 14 is tried, and each code has its own file, so WHICH must equal exactly
// the code that the value maps to; files for codes that no value maps to, such as "ru", must never
// win.
TEST_F(LocalizationTest, EachHostLanguageReadsItsOwnFileOnly) {
    const char* const codes[] = {"zh-Hans", "zh-Hant", "fr", "de", "it", "ja", "ko", "pt-BR", "es",
                                 "cs", "hu", "pl", "ru"};
    language("Mod_en.txt", "WHICH=en\n");
    for (const char* code : codes) language(std::string("Mod_") + code + ".txt", std::string("WHICH=") + code + "\n");

    for (int value = -1; value <= 14; ++value) {
        SCOPED_TRACE(value);
        host.setUserLanguage(value);
        Table table;
        ASSERT_TRUE(ZOVA::loadLocalizationForModule(table, module("Mod.so")));
        EXPECT_EQ(table["WHICH"], ZOVA::localizationLanguageCode(value));
    }
}

// Without a Language folder the load still reports success and leaves the table empty, unlike a
// missing file given to loadLocalizationFile.
TEST_F(LocalizationTest, NoLanguageFolderStillSucceedsWithNothingLoaded) {
    Table table;
    EXPECT_TRUE(ZOVA::loadLocalizationForModule(table, module("Mod.so")));
    EXPECT_TRUE(table.empty());
}

// A path with no folder part or no file name, including an empty path and a path ending in a
// backslash, makes the load fail.
TEST_F(LocalizationTest, ModulePathsWithoutFolderOrNameFail) {
    for (const std::string path : {"", "Mod.dll", "/", "folder/", "C:\\AddIns\\"}) {
        Table table;
        EXPECT_FALSE(ZOVA::loadLocalizationForModule(table, path)) << path;
    }
}

// With no application the load throws velmora::core::UnknownException after the English file has
// been read, so the table keeps the English text and not the German one.
TEST_F(LocalizationTest, HostWithoutApplicationKeepsTheEnglishEntriesAndThrows) {
    language("Mod_en.txt", "K=English\n");
    language("Mod_de.txt", "K=Deutsch\n");
    host.setUserLanguage(5);
    host.setApplicationAvailable(false);

    Table table;
    EXPECT_THROW(ZOVA::loadLocalizationForModule(table, module("Mod.so")), velmora::core::UnknownException);
    EXPECT_EQ(table, (Table{{"K", "English"}}));
}

TEST_F(LocalizationTest, KeysDefinedNowhereReadAsThemselves) {
    // This test program has no Language folder of its own: every lookup tries
    // to load again and finds nothing.
    EXPECT_EQ(ZOVA::localize("QUELVAR_LUMARET_TOOLTIP"), "QUELVAR_LUMARET_TOOLTIP");
    // An empty key also comes back unchanged, and the shared table stays empty because nothing was
    // found.
    EXPECT_EQ(ZOVA::localize(""), "");
    EXPECT_TRUE(ZOVA::getLocalizationTable().empty());
}

// Run by the localization_from_unnamed_path_* tests from a copy of this
// program under a path it cannot name as text (tests/commands/CMakeLists.txt):
// the framework has no module name there, and no texts are looked for.
TEST_F(LocalizationTest, AProgramUnderAPathItCannotNameLoadsNoTexts) {
    // Skipped unless ZOVA_TEST_UNNAMED_PROGRAM is set in the environment.
    if (!std::getenv("ZOVA_TEST_UNNAMED_PROGRAM")) GTEST_SKIP() << "only from a copy under such a path";
    EXPECT_EQ(ZOVA::getAddinFileName(), "");
    Table table;
    EXPECT_FALSE(ZOVA::loadLocalization(table));
    EXPECT_TRUE(table.empty());
}

}  // namespace
