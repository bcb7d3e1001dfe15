// A complete machine add-in on ZOVA in one file: the machine family "Acme
// printers" (claimed by vendor), a machine whose button shows while its setup
// is active, and the module's entry points. The README walks through it.
//
// Try it: ostrel-sim --addin AcmePrinterAddIn.so acme.scenario
#include <memory>
#include <string>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/machines/extensible_machine.h"
#include "zova/util/log.h"
#include "zova/zova.h"

namespace {

// A toolbar button: override the hooks you need.
class SendJobCommand : public ZOVA::CommandBase {
public:
    using ZOVA::CommandBase::CommandBase;
    void onExecute() override {
        ZOVA::Message("Job sent.", "Acme Printer", true, velmora::core::InformationIconType);
    }
};

class AcmePrinter : public ZOVA::IExtensibleMachine {
public:
    AcmePrinter(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : IExtensibleMachine(std::move(uuid), operation, std::move(family)),
          command(std::make_shared<SendJobCommand>("AcmeSendJob", buttonDefinition())) {}

    // The button shows while the setup is active.
    void onActivate() override { command->run(); }
    void onDeactivate() override { command->stop(); }
    // About once per second, on the host's main thread.
    void onHeartBeat() override { ++beats; }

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
