// The module's button texts come from the Language folder beside it, in the
// host's language. The module keeps the language it loaded first, so this runs
// in a program of its own.
#include <gtest/gtest.h>

#include "tests/addin/loaded_addin.h"
#include "tests/support/host_test.h"

namespace {

class AddInLanguageTest : public testsupport::HostTest {
protected:
    LoadedAddIn addin;
};

TEST_F(AddInLanguageTest, ButtonTextsFollowTheHostLanguage) {
    ASSERT_TRUE(addin);
    host.setUserLanguage(5);  // German
    addin.run();
    host.createDocument("Teil");
    const int op = host.addSetup("Teil", std::string("Druck"), [] {
        hostsim::MachineSpec printer;
        printer.technology = "PLX";
        return printer;
    }());
    host.activateSetup("Teil", "#" + std::to_string(op));

    auto definition =
        velmora::core::Application::get()->userInterface()->commandDefinitions()->itemById("Lumaret");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->name(), "An Lumaret senden");
    EXPECT_EQ(definition->tooltip(),
              "Exportiert das aktive Dokument als 3MF-Datei und \xC3\xB6" "ffnet es im Quelvar-Lumaret-Baumanager."
              "<br><br>");
    EXPECT_EQ(definition->resourceFolder(), "resources/");
    addin.stop();
}

}  // namespace
