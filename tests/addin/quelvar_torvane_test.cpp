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

TEST_F(QuelvarTorvaneTest, ButtonFollowsActivation) {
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

}  // namespace
