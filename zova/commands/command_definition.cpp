#include "zova/commands/command_definition.h"

namespace ZOVA {

// Members are initialised in declaration order, so toolbarPanelName copies the
// panel id once, here, and keeps no link to it.
CommandDefinition::CommandDefinition()
    : commandName("Default Command Name"),
      tooltipImage(),
      tooltip("Tooltip"),
      toolbarPanelID("DeredIvivuvuZarovaZurar"),
      toolbarTabID("ToolsTab"),
      toolbarPanelName(toolbarPanelID),
      resourceFolder(),
      commandDescription("Command Description") {}

}  // namespace ZOVA
