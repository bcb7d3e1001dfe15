/// @file
/// What a toolbar button looks like: its name, tooltip, icon folder and the
/// panel (and, failing that, the tab) it goes into. A plain value; any thread.
#pragma once

#include <string>

#include "zova/export.h"

namespace ZOVA {

/// What a toolbar button looks like and where it goes; a CommandBase shows
/// it. Fill in the fields after construction. A plain value; any thread.
struct ZOVA_API CommandDefinition {
    /// Name of the host command definition: the button's label.
    std::string commandName;
    /// Absolute path of an image shown at the head of the tooltip; empty: none.
    std::string tooltipImage;
    /// Text of the button's tooltip.
    std::string tooltip;
    /// Panel that receives the button.
    std::string toolbarPanelID;
    /// Tab in which the panel is made when no panel has toolbarPanelID.
    std::string toolbarTabID;
    /// Name of a panel that CommandBase::run makes. Starts as a copy of the
    /// default panel id; changing toolbarPanelID later does not follow it.
    std::string toolbarPanelName;
    /// Folder of the button's icons, handed to the host unchanged.
    std::string resourceFolder;
    /// Carried with the rest; never handed to the host.
    std::string commandDescription;

    /// Placeholder values for every field but tooltipImage and resourceFolder
    /// (empty): set at least commandName, tooltip and toolbarPanelID.
    CommandDefinition();
};

}  // namespace ZOVA
