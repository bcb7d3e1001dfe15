// The common part of the deliberately faulty add-ins: a printer claimed by the
// vendor "Faulty", whose button shows while its setup is active, as in the
// Acme example. Each faulty add-in changes one hook to commit one fault that
// `ostrel-sim validate` must catch.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/machines/extensible_machine.h"
#include "zova/util/log.h"
#include "zova/zova.h"

namespace faulty {

class FaultyCommand : public ZOVA::CommandBase {
public:
    using ZOVA::CommandBase::CommandBase;
    void onExecute() override {}
};

class FaultyPrinter : public ZOVA::IExtensibleMachine {
public:
    FaultyPrinter(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : IExtensibleMachine(std::move(uuid), operation, std::move(family)),
          command(std::make_shared<FaultyCommand>("FaultyButton", buttonDefinition())) {}

    void onActivate() override {
        if (command) command->run();
    }
    void onDeactivate() override {
        if (command) command->stop();
    }

protected:
    static ZOVA::CommandDefinition buttonDefinition() {
        ZOVA::CommandDefinition definition;
        definition.commandName = "Faulty";
        definition.toolbarPanelID = "CAMAdditiveActionPanel";
        definition.toolbarTabID = "AdditiveTab";
        definition.toolbarPanelName = "Faulty";
        definition.resourceFolder = "resources/";
        return definition;
    }

    std::shared_ptr<FaultyCommand> command;
};

// The module's framework, made with a definition whose factory makes a
// `Machine`.
template <class Machine>
std::shared_ptr<ZOVA::ZOVA>& start(const char* name) {
    static std::shared_ptr<ZOVA::ZOVA> framework;
    ZOVA::MachineDefinition definition;
    definition.name = "Faulty printers";
    definition.vendors = {"Faulty"};
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition family) {
        return new Machine(std::move(uuid), operationId, std::move(family));
    };
    framework = ZOVA::ZOVA::make(name, {definition});
    framework->run();
    return framework;
}

}  // namespace faulty

// The entry points of a faulty add-in whose machine is `Machine`.
#define FAULTY_ADDIN(Machine, Name)                            \
    namespace {                                                \
    std::shared_ptr<ZOVA::ZOVA>* framework = nullptr;          \
    }                                                          \
    extern "C" ZOVA_API void run() {                           \
        try {                                                  \
            framework = &faulty::start<Machine>(Name);         \
        } catch (...) {                                        \
        }                                                      \
    }                                                          \
    extern "C" ZOVA_API void stop() {                          \
        try {                                                  \
            if (framework && *framework) (*framework)->stop(); \
            if (framework) framework->reset();                 \
        } catch (...) {                                        \
        }                                                      \
    }
