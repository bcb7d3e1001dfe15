// The printer machine: its product definition, its command, and the button
// following its activation.
#include <gtest/gtest.h>

#include <memory>

#include "product.h"
#include "quelvar_torvane.h"
#include "tests/support/host_test.h"

namespace {

class QuelvarTorvaneTest : public testsupport::HostTest {
protected:
    bool buttonShown() const { return !host.panelOfControl("Lumaret").empty(); }
};

TEST(QuelvarProduct, DefinitionClaimsTheTorvaneByIdOrTechnology) {
    const ZOVA::MachineDefinition definition = quelvarPrinterDefinition();
    EXPECT_EQ(definition.name, "Quelvar 3D Printer");
    EXPECT_EQ(definition.machineIds, std::vector<std::string>{"893a0f43-8e63-4afd-ba1f-c6eb4326140d"});
    EXPECT_TRUE(definition.vendors.empty());
    EXPECT_EQ(definition.technologies, std::vector<std::string>{"PLX"});
    ASSERT_TRUE(definition.factory);
    EXPECT_STREQ(kQuelvarAddinName, "Quelvar 3D Printers for Ostrel Add-In");
}

TEST_F(QuelvarTorvaneTest, FactoryMakesAMachineWithItsOwnCommand) {
    const ZOVA::MachineDefinition definition = quelvarPrinterDefinition();
    std::unique_ptr<ZOVA::IExtensibleMachine> made(definition.factory("d1", 7, definition));
    auto* printer = dynamic_cast<QuelvarTorvane*>(made.get());
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->machinePath(), "d1/7");
    ASSERT_TRUE(printer->command);
    EXPECT_EQ(printer->command->machine, printer);
    EXPECT_EQ(printer->command->getCommandId(), "Lumaret");

    const ZOVA::CommandDefinition& button = printer->command->getCommandDefinition();
    // This test program ships no language files, so the keys read as themselves.
    EXPECT_EQ(button.commandName, "QUELVAR_SEND_TO_LUMARET");
    EXPECT_EQ(button.tooltipImage, "");
    EXPECT_EQ(button.tooltip, "QUELVAR_LUMARET_TOOLTIP");
    EXPECT_EQ(button.toolbarPanelID, "CAMAdditiveActionPanel");
    EXPECT_EQ(button.toolbarTabID, "AdditiveTab");
    EXPECT_EQ(button.toolbarPanelName, "Quelvar Torvane");
    EXPECT_EQ(button.resourceFolder, "resources/");
    EXPECT_EQ(button.commandDescription, "Command Description");
}

TEST_F(QuelvarTorvaneTest, FactoryPassesOnAHostThatCannotTellTheUsersLanguage) {
    // Without language files every lookup asks the host for the language.
    const ZOVA::MachineDefinition definition = quelvarPrinterDefinition();
    host.failCall("Application.preferences");
    EXPECT_THROW(definition.factory("d1", 7, definition), velmora::core::UnknownException);
    EXPECT_EQ(host.callFailuresAnswered(), 1u);
    EXPECT_FALSE(buttonShown());
    // Once the host answers, the same factory makes the printer.
    std::unique_ptr<ZOVA::IExtensibleMachine> made(definition.factory("d1", 7, definition));
    EXPECT_NE(dynamic_cast<QuelvarTorvane*>(made.get()), nullptr);
}

TEST_F(QuelvarTorvaneTest, ButtonFollowsActivation) {
    // The printer's document is the active one.
    host.createDocument("Part");
    host.setAttribute("Part", "ZOVA", "DocumentUUID", "d1");
    auto printer = std::make_unique<QuelvarTorvane>("d1", 1, quelvarPrinterDefinition());
    EXPECT_FALSE(buttonShown()) << "creating the machine shows nothing";

    printer->activate();
    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);

    printer->deactivate();
    EXPECT_FALSE(buttonShown());

    printer->activate();
    EXPECT_TRUE(buttonShown());
    printer.reset();
    EXPECT_FALSE(buttonShown()) << "the command takes its button with it";
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

TEST_F(QuelvarTorvaneTest, PrinterOfADocumentThatIsNotActiveShowsNoButton) {
    host.createDocument("Other");
    host.createDocument("Part");
    host.setAttribute("Other", "ZOVA", "DocumentUUID", "d2");
    host.setAttribute("Part", "ZOVA", "DocumentUUID", "d1");
    auto elsewhere = std::make_unique<QuelvarTorvane>("d2", 1, quelvarPrinterDefinition());
    elsewhere->activate();
    EXPECT_FALSE(buttonShown()) << "the active document has no active printer";

    auto printer = std::make_unique<QuelvarTorvane>("d1", 1, quelvarPrinterDefinition());
    printer->activate();
    EXPECT_TRUE(buttonShown());
    elsewhere.reset();
    EXPECT_TRUE(buttonShown()) << "another document's printer leaves the button alone as it goes";
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);

    // The user turns to the other document, whose printer was activated
    // before the document was: the document that was active goes first.
    elsewhere = std::make_unique<QuelvarTorvane>("d2", 1, quelvarPrinterDefinition());
    elsewhere->activate();
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u) << "the button stays with the active document";
    printer->deactivate();
    EXPECT_FALSE(buttonShown());
    host.activateDocument("Other");
    elsewhere->activate();
    EXPECT_TRUE(buttonShown()) << "activated again as its document became the active one";
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);

    // Back to the first document while both printers are active: the button
    // passes as the printer of the document left behind stops.
    printer->activate();
    host.activateDocument("Part");
    elsewhere->deactivate();
    EXPECT_TRUE(buttonShown());
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);
    printer.reset();
    EXPECT_FALSE(buttonShown());
    elsewhere.reset();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

}  // namespace
