/*
 * Table-driven checks of lumaretExportPath. The setup name, or OstrelCamExport when there is none,
 * becomes the file name inside a Velmora folder joined to the temp path with forward slashes.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "export_path.h"

namespace {

TEST(ExportPath, FolderAndFileName) {
    struct Case {
        std::string temp;
        std::optional<std::string> setup;
        std::string expected;
    };
    // The temp folder is used as given, backslashes included, and only the setup name is
    // rewritten. An empty name still yields ".3mf", while a missing name yields the default.
    const Case cases[] = {
        {"/tmp/u", std::string("Setup1"), "/tmp/u/Velmora/Setup1.3mf"},
        {"C:\\Users\\u\\Temp", std::string("Setup1"), "C:\\Users\\u\\Temp/Velmora/Setup1.3mf"},
        {"", std::string("Setup1"), "/Velmora/Setup1.3mf"},
        {"/tmp/u", std::nullopt, "/tmp/u/Velmora/OstrelCamExport.3mf"},
        {"/tmp/u", std::string(""), "/tmp/u/Velmora/.3mf"},
        // slashes and backslashes never leave the Velmora folder
        {"/tmp/u", std::string("../../etc/passwd"), "/tmp/u/Velmora/.._.._etc_passwd.3mf"},
        {"/tmp/u", std::string("..\\..\\x"), "/tmp/u/Velmora/.._.._x.3mf"},
        {"/tmp/u", std::string("/abs"), "/tmp/u/Velmora/_abs.3mf"},
        // everything else about the name stays
        {"/tmp/u", std::string(" -a \"b\" : *?.. "), "/tmp/u/Velmora/ -a \"b\" : *?.. .3mf"},
        {"/tmp/u", std::string("Dr\xC3\xBC" "cker"), "/tmp/u/Velmora/Dr\xC3\xBC" "cker.3mf"},
    };
    for (const auto& c : cases) EXPECT_EQ(lumaretExportPath(c.temp, c.setup), c.expected);
}

}  // namespace
