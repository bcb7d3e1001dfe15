/*
 * Builds the Quelvar Torvane machine instance that the framework makes through
 * createQuelvarTorvane, and ties its send-to-Lumaret command to that machine's lifetime. The
 * constructor makes the command from localized texts, activation runs it, deactivation stops it
 * and the destructor drops it.
 */
#include "quelvar_torvane.h"

#include <utility>

#include "zova/util/localization.h"

namespace {

ZOVA::CommandDefinition lumaretCommandDefinition() {
    ZOVA::CommandDefinition definition;
    definition.commandName = ZOVA::localize("QUELVAR_SEND_TO_LUMARET");
    definition.tooltipImage = "";
    definition.tooltip = ZOVA::localize("QUELVAR_LUMARET_TOOLTIP");
    // The panel and tab IDs place the button among the host's additive actions, in a panel
    // labelled Quelvar Torvane.
    definition.toolbarPanelID = "CAMAdditiveActionPanel";
    definition.toolbarTabID = "AdditiveTab";
    definition.toolbarPanelName = "Quelvar Torvane";
    definition.resourceFolder = "resources/";
    return definition;
}

}  // namespace

QuelvarTorvane::QuelvarTorvane(std::string document, int operation, ZOVA::MachineDefinition machineDefinition)
    : ZOVA::IExtensibleMachine(std::move(document), operation, std::move(machineDefinition)) {
    // The command keeps `this` as a raw pointer and reads the setup from it when executed.
    command = std::make_shared<SendToLumaretCommand>("Lumaret", lumaretCommandDefinition(), this);
}

QuelvarTorvane::~QuelvarTorvane() {
    command.reset();
}

void QuelvarTorvane::onActivate() {
    // The command is never null here, because the constructor always sets it.
    command->run();
}

void QuelvarTorvane::onDeactivate() {
    command->stop();
}

ZOVA::IExtensibleMachine* createQuelvarTorvane(std::string documentUUID, int operationId,
                                               ZOVA::MachineDefinition definition) {
    // GCOVR_EXCL_BR_START: the branch left is a failed allocation's unwinding
    return new QuelvarTorvane(std::move(documentUUID), operationId, std::move(definition));
    // GCOVR_EXCL_BR_STOP
}
