// The Quelvar Torvane printer: the machine instance the framework keeps for
// every CAM setup whose machine is one of these printers. It owns the setup's
// send-to-Lumaret command and shows its button while it is active.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "send_to_lumaret_command.h"
#include "zova/machines/extensible_machine.h"
#include "zova/machines/machine_definition.h"

class QuelvarTorvane : public ZOVA::IExtensibleMachine {
public:
    // Builds the command with the texts of the language loaded right now.
    QuelvarTorvane(std::string documentUUID, int operationId, ZOVA::MachineDefinition definition);
    ~QuelvarTorvane() override;

    void onActivate() override;
    void onDeactivate() override;

    // Set by the constructor, never replaced.
    std::shared_ptr<SendToLumaretCommand> command;
};

// The factory of the printer's MachineDefinition. The caller owns the result.
ZOVA::IExtensibleMachine* createQuelvarTorvane(std::string documentUUID, int operationId,
                                               ZOVA::MachineDefinition definition);
