// A test add-in whose machines print every hook the framework calls, as
// "[hooks] <document>#<operation id> <hook>", and whose button prints what its
// onExecute reaches. Machines claim vendor "Trace".
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/core/document_identity.h"
#include "zova/machines/extensible_machine.h"
#include "zova/zova.h"

namespace {

void print(const std::string& line) {
    std::printf("[hooks] %s\n", line.c_str());
    std::fflush(stdout);
}

class TraceMachine;

class TraceButton : public ZOVA::CommandBase {
public:
    TraceButton(ZOVA::CommandDefinition definition, const TraceMachine* owner)
        : CommandBase("HookTraceButton", std::move(definition)), machine(owner) {}
    void onExecute() override;

private:
    const TraceMachine* machine;
};

class TraceMachine : public ZOVA::IExtensibleMachine {
public:
    TraceMachine(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : IExtensibleMachine(uuid, operation, std::move(family)), document(std::move(uuid)) {
        // The name is read now: a document that is closing may no longer be found.
        ZOVA::DocumentPtr found = ZOVA::getDocumentByEXMIUUID(document);
        name = (found ? found->name() : std::string("?")) + "#" + std::to_string(operation);
        print(name + " constructor");
        ZOVA::CommandDefinition look;
        look.commandName = "Trace";
        look.toolbarPanelID = "CAMAdditiveActionPanel";
        look.toolbarTabID = "AdditiveTab";
        button = std::make_shared<TraceButton>(look, this);
    }
    ~TraceMachine() override { print(name + " destructor"); }
    void onActivate() override {
        print(name + " onActivate");
        button->run();
    }
    void onDeactivate() override {
        print(name + " onDeactivate");
        button->stop();
    }
    void onChange() override { print(name + " onChange"); }
    void beforeDestroy() override { print(name + " beforeDestroy"); }

    const std::string document;

private:
    std::string name;
    std::shared_ptr<TraceButton> button;
};

void TraceButton::onExecute() {
    ZOVA::SetupPtr setup = machine->setup();
    ZOVA::DocumentPtr document = ZOVA::getDocumentByEXMIUUID(machine->document);
    ZOVA::DocumentPtr active = ZOVA::getActiveDocument();
    print(std::string("click: setup ") + (setup ? setup->name() : "(gone)") + " of document " +
          (document ? document->name() : "(gone)") + ", active document " +
          (active ? active->name() : "(none)"));
}

std::shared_ptr<ZOVA::ZOVA> framework;

}  // namespace

extern "C" ZOVA_API void run() {
    try {
        ZOVA::MachineDefinition trace;
        trace.name = "Trace";
        trace.vendors = {"Trace"};
        trace.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition definition) {
            return new TraceMachine(std::move(uuid), operationId, std::move(definition));
        };
        framework = ZOVA::ZOVA::make("Hook Trace", {trace});
        framework->run();
    } catch (...) {
    }
}

extern "C" ZOVA_API void stop() {
    try {
        if (framework) framework->stop();
        framework.reset();
    } catch (...) {
    }
}
