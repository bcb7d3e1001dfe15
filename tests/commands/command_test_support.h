// Small helpers shared by the command tests: a definition aimed at a panel of
// the simulated host's standard UI, and what the host holds under an id.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "host/host.h"
#include "zova/commands/command_definition.h"

namespace commandtest {

// Builds a definition for the given panel and tab, with a fixed name, tooltip, panel name and
// resource folder; the other fields keep their defaults.
inline ZOVA::CommandDefinition definitionIn(const std::string& panel, const std::string& tab) {
    ZOVA::CommandDefinition definition;
    definition.commandName = "Do It";
    definition.tooltip = "Does it.";
    definition.toolbarPanelID = panel;
    definition.toolbarTabID = tab;
    definition.toolbarPanelName = "Made Panel";
    definition.resourceFolder = "resources/";
    return definition;
}

// Reads the host's command definition for an id through the application's user interface, the way
// the add-in reaches it.
inline velmora::core::Ptr<velmora::core::CommandDefinition> hostDefinition(const std::string& id) {
    return velmora::core::Application::get()->userInterface()->commandDefinitions()->itemById(id);
}

// Returns a copy of the simulated host's state for the first panel with this id, or nullopt when
// no panel matches.
inline std::optional<hostsim::PanelState> panel(const hostsim::Host& host, const std::string& id) {
    for (const auto& state : host.panels())
        if (state.id == id) return state;
    return std::nullopt;
}

// Looks up a control by id inside a panel; a missing panel and a missing control both give
// nullopt.
inline std::optional<hostsim::ControlState> control(const hostsim::Host& host, const std::string& panelId,
                                                    const std::string& controlId) {
    auto state = panel(host, panelId);
    if (!state) return std::nullopt;
    for (const auto& c : state->controls)
        if (c.id == controlId) return c;
    return std::nullopt;
}

// True when the simulated host still holds a command definition with this id.
inline bool hasDefinition(const hostsim::Host& host, const std::string& id) {
    const auto ids = host.commandDefinitionIds();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace commandtest
