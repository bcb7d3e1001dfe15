// A test add-in with one toolbar button "SharedButton", built twice
// (button_addin_a, button_addin_b): two add-ins that chose the same command id.
// BUTTON_ADDIN names the build.
#include <cstdio>
#include <memory>

#include "zova/commands/command_base.h"
#include "zova/export.h"

namespace {

class SharedButton final : public ZOVA::CommandBase {
public:
    using ZOVA::CommandBase::CommandBase;
    void onExecute() override {
        std::printf("[%s] clicked\n", BUTTON_ADDIN);
        std::fflush(stdout);
    }
};

std::unique_ptr<SharedButton> button;

}  // namespace

extern "C" ZOVA_API void run() {
    try {
        ZOVA::CommandDefinition definition;
        definition.commandName = "Shared";
        definition.toolbarPanelID = "CAMAdditiveActionPanel";
        definition.toolbarTabID = "AdditiveTab";
        button = std::make_unique<SharedButton>("SharedButton", definition);
        button->run();
    } catch (...) {
        // A host without a UI: no button.
    }
}

extern "C" ZOVA_API void stop() {
    if (button) button->stop();
    button.reset();
}
