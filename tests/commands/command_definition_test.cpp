/*
 * Checks the values a default CommandDefinition gives its eight fields. It also checks that the
 * panel name is a separate string that only the default sets, so later changes to the panel id, in
 * the object or in a copy, leave the panel name as it was.
 */
#include <gtest/gtest.h>

#include "zova/commands/command_definition.h"

namespace {

TEST(CommandDefinition, DefaultsFillAllEightFieldsInOrder) {
    const ZOVA::CommandDefinition definition;
    EXPECT_EQ(definition.commandName, "Default Command Name");
    EXPECT_EQ(definition.tooltipImage, "");
    EXPECT_EQ(definition.tooltip, "Tooltip");
    EXPECT_EQ(definition.toolbarPanelID, "DeredIvivuvuZarovaZurar");
    EXPECT_EQ(definition.toolbarTabID, "ToolsTab");
    EXPECT_EQ(definition.toolbarPanelName, "DeredIvivuvuZarovaZurar");
    EXPECT_EQ(definition.resourceFolder, "");
    EXPECT_EQ(definition.commandDescription, "Command Description");
}

// A copy is checked too: changing its panel id touches neither its own panel name nor the
// original's panel id.
TEST(CommandDefinition, PanelNameIsACopyNotALinkToThePanelId) {
    ZOVA::CommandDefinition definition;
    definition.toolbarPanelID = "OtherPanel";
    EXPECT_EQ(definition.toolbarPanelName, "DeredIvivuvuZarovaZurar");

    ZOVA::CommandDefinition copy = definition;
    copy.toolbarPanelID = "Third";
    EXPECT_EQ(copy.toolbarPanelName, "DeredIvivuvuZarovaZurar");
    EXPECT_EQ(definition.toolbarPanelID, "OtherPanel");
}

}  // namespace
