/*
 * Keeps, per module, a list of command id and panel id pairs, then deletes each pair's toolbar
 * control and command definition from the host. rememberLeftoverButton appends and
 * removeLeftoverButtons drains. The list is cleared only when the whole walk ends without a throw,
 * so a failure part-way keeps every entry; on the next call the null and isValid checks pass over
 * what is already gone.
 */
#include "zova/commands/leftover_buttons.h"

#include <utility>
#include <vector>

#include "host/host.h"
#include "zova/util/log.h"

namespace ZOVA {
namespace {

namespace vc = velmora::core;

struct LeftoverButton {
    std::string commandId;
    std::string panelId;
};

// Each module that carries the framework has its own list.
std::vector<LeftoverButton>& leftovers() {
    static std::vector<LeftoverButton> list;
    return list;
}

}  // namespace

void rememberLeftoverButton(const std::string& commandId, const std::string& panelId) {
    // No duplicate check: the same pair can be appended more than once.
    leftovers().push_back({commandId, panelId});
}

void removeLeftoverButtons() noexcept {
    auto& list = leftovers();
    if (list.empty()) return;
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        // Without a user interface, the list waits for a later call.
        if (!ui) return;
        vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();
        for (const auto& button : list) {
            if (vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(button.panelId)) {
                vc::Ptr<vc::ToolbarControl> control = panel->controls()->itemById(button.commandId);
                if (control && control->isValid()) control->deleteObject();
            }
            vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(button.commandId);
            if (definition && definition->isValid()) definition->deleteObject();
        }
        list.clear();
    } catch (...) {
        // Still out of reach: kept for the next stop.
    }
}

}  // namespace ZOVA
