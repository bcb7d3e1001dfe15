// Reading the user's language from a host that has nothing to give at one of
// the steps: the English entries stay loaded and the host's empty-object
// exception reaches the caller, which decides what a missing language means.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/host_test.h"
#include "zova/util/localization.h"
#include "zova/util/localization_loading.h"

namespace {

using Table = ZOVA::LocalizationTable;

class LocalizationHostTest : public testsupport::HostTest {};

TEST_F(LocalizationHostTest, AStepOfTheLanguageThatAnswersNothingKeepsEnglishAndThrows) {
    testsupport::writeFile(sandbox.root() / "AddIns" / "Language" / "Mod_en.txt",
                           "K=English\nE=Only English\n");
    testsupport::writeFile(sandbox.root() / "AddIns" / "Language" / "Mod_de.txt", "K=Deutsch\n");
    const std::string module = (sandbox.root() / "AddIns" / "Mod.so").string();
    for (const std::string call : {"Application.preferences", "Preferences.generalPreferences"}) {
        SCOPED_TRACE(call);
        host.reset();
        host.setUserLanguage(5);
        host.failCall(call);
        Table table;
        EXPECT_THROW(ZOVA::loadLocalizationForModule(table, module), velmora::core::UnknownException);
        EXPECT_EQ(table, (Table{{"K", "English"}, {"E", "Only English"}}));
        EXPECT_EQ(host.callFailuresAnswered(), 1u);
    }
    // The same host once it answers: German over English.
    host.reset();
    host.setUserLanguage(5);
    Table table;
    EXPECT_TRUE(ZOVA::loadLocalizationForModule(table, module));
    EXPECT_EQ(table, (Table{{"K", "Deutsch"}, {"E", "Only English"}}));
}

}  // namespace
