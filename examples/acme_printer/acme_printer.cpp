// A complete machine add-in on ZOVA in one file: the machine family "Acme
// printers" (claimed by vendor), a machine whose button shows while its setup
// is active, and the module's entry points. The README walks through it.
//
// Try it: ostrel-sim --addin AcmePrinterAddIn.so acme.scenario
#include <memory>
#include <string>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/core/document_identity.h"
#include "zova/machines/extensible_machine.h"
#include "zova/util/log.h"
#include "zova/zova.h"

namespace {

class AcmePrinter;

// A toolbar button: override the hooks you need. It reaches its setup and
// document through the machine that owns it.
class SendJobCommand : public ZOVA::CommandBase {
public:
    SendJobCommand(std::string id, ZOVA::CommandDefinition definition, const AcmePrinter* owner)
        : CommandBase(std::move(id), std::move(definition)), machine(owner) {}
    void onExecute() override;

private:
    // The machine owns this command, so it outlives it.
    const AcmePrinter* machine;
};

class AcmePrinter : public ZOVA::IExtensibleMachine {
public:
    AcmePrinter(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : IExtensibleMachine(uuid, operation, std::move(family)),
          documentId(std::move(uuid)),
          command(std::make_shared<SendJobCommand>("AcmeSendJob", buttonDefinition(), this)) {}

    // The button shows while the setup is active.
    void onActivate() override { command->run(); }
    void onDeactivate() override { command->stop(); }
    // About once per second, on the host's main thread.
    void onHeartBeat() override { ++beats; }

    // The document's UUID, as the factory got it.
    const std::string documentId;

private:
    static ZOVA::CommandDefinition buttonDefinition() {
        ZOVA::CommandDefinition definition;
        definition.commandName = "Send job";
        definition.tooltip = "Sends the setup to the Acme printer";
        definition.toolbarPanelID = "CAMAdditiveActionPanel";
        definition.toolbarTabID = "AdditiveTab";
        definition.toolbarPanelName = "Acme";
        definition.resourceFolder = "resources/";
        return definition;
    }

    std::shared_ptr<SendJobCommand> command;
    long beats = 0;
};

void SendJobCommand::onExecute() {
    // Both are found again through the host at each click: the user may have
    // renamed the setup or closed the document since the button was made.
    const ZOVA::SetupPtr setup = machine->setup();
    const ZOVA::DocumentPtr document = ZOVA::getDocumentByEXMIUUID(machine->documentId);
    if (!setup || !document) {
        // What the user can act on is a message, not an exception.
        ZOVA::Message("The setup is no longer there.", "Acme Printer", true, velmora::core::WarningIconType);
        return;
    }
    ZOVA::log("Job of setup \"" + setup->name() + "\" in \"" + document->name() + "\"", "Acme Printer");
    ZOVA::Message("Job sent.", "Acme Printer", true, velmora::core::InformationIconType);
}

// The module's only long-lived owner of the framework.
std::shared_ptr<ZOVA::ZOVA> framework;

}  // namespace

extern "C" ZOVA_API void run() {
    try {
        ZOVA::MachineDefinition acme;
        acme.name = "Acme printers";
        acme.vendors = {"Acme"};  // exact; ids compare without ASCII case, technologies exactly
        acme.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition definition) {
            return new AcmePrinter(std::move(uuid), operationId, std::move(definition));
        };
        framework = ZOVA::ZOVA::make("Acme Add-In", {acme});
        framework->run();  // never throws; failures are logged
    } catch (...) {
        // Nothing may reach the host (only running out of memory gets here).
    }
}

extern "C" ZOVA_API void stop() {
    try {
        if (framework) framework->stop();
        framework.reset();
    } catch (...) {
    }
}
