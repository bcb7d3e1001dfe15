// The printer's toolbar command: writes the active document's CAM data as a
// 3MF file into "TEMP/Velmora/" and opens it in the build manager Lumaret,
// found through its registered start command. Owned by its QuelvarTorvane
// (shared pointer); main thread only.
#pragma once

#include <string>

#include "zova/commands/command_base.h"
#include "zova/machines/extensible_machine.h"

class SendToLumaretCommand : public ZOVA::CommandBase {
public:
    // `machine` owns the command and outlives it; it may be null.
    SendToLumaretCommand(std::string commandId, ZOVA::CommandDefinition commandDefinition,
                         ZOVA::IExtensibleMachine* machine);
    ~SendToLumaretCommand() override;

    // Reports every failure to the user in a box (always) and returns; a host
    // exception (empty object) leaves it for the execute handler to log.
    void onExecute() override;

    ZOVA::IExtensibleMachine* machine;
};
