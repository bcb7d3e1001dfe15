#include "zova/commands/command_base.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "zova/util/log.h"

namespace ZOVA {

namespace vc = velmora::core;

namespace {

// run() and stop() report their own failures in a plain box and log nothing:
// the user clicked or switched something and should see why nothing happened.
void showCommandError(const std::string& text) noexcept {
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        if (ui) ui->messageBox(text, "", vc::OKButtonType, vc::NoIconIconType);
    } catch (...) {
        // The box is the report; there is nowhere left to report to.
    }
}

}  // namespace

CommandBase::CommandBase(std::string id, CommandDefinition definition)
    : commandId(std::move(id)), commandDefinition(std::move(definition)) {
    validateParameters();
    createdHandler = std::make_shared<CommandCreatedHandler>(this);
    destroyHandler = std::make_shared<CommandDestroyHandler>(this);
    executeHandler = std::make_shared<CommandExecuteHandler>(this);
    previewHandler = std::make_shared<CommandExecutePreviewHandler>(this);
    inputChangedHandler = std::make_shared<CommandInputChangeHandler>(this);
}

CommandBase::~CommandBase() {
    // Only a command that put its button in takes it out: commands share
    // their id, and one that never ran (another setup's printer, say) must
    // not delete the button of the one that is showing it.
    if (ranSinceStop) stop();
    // stop() leaves the host definition alone when the panel is gone; its
    // command-created registration must not outlive the handler it names.
    // A copy still sharing the handler keeps it attached.
    if (createdHandler.use_count() == 1) detachCreatedHandler();
}

void CommandBase::detachCreatedHandler() noexcept {
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        if (!ui) return;
        vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();
        if (!definitions) return;
        vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId);
        if (!definition || !definition->isValid()) return;
        vc::Ptr<vc::CommandCreatedEvent> created = definition->commandCreated();
        if (created) created->remove(createdHandler.get());
    } catch (...) {
        // Teardown: without a UI there is no registration left to take off.
    }
}

void CommandBase::validateParameters() {
    vc::Ptr<vc::UserInterface> ui = getUI();
    vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();
    const bool inUse = static_cast<bool>(definitions->itemById(commandId));
    if (inUse) {
        Message("CommandId \"" + commandId +
                    "\" is already in use. You might experience inconsistent behaviour with this command. "
                    "Choose a unique ID to resolve this.",
                "Warning for developers in CommandBase::postCreate()", false, vc::CriticalIconType);
    }
}

void CommandBase::run() {
    ranSinceStop = true;
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();

        vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(commandDefinition.toolbarPanelID);
        if (!panel) {
            vc::Ptr<vc::ToolbarTab> tab = ui->allToolbarTabs()->itemById(commandDefinition.toolbarTabID);
            if (tab) {
                panel = tab->toolbarPanels()->add(commandDefinition.toolbarPanelID,
                                                  commandDefinition.toolbarPanelName, "", true);
            }
            if (!panel) {
                throw std::runtime_error("Could not find ToolbarPanelID \"" + commandDefinition.toolbarPanelID +
                                         "\"");
            }
        }

        // A control already in the panel means the button is shown already
        // (by this command or by another with the same id): only its display
        // flags are refreshed, and nothing is registered twice.
        vc::Ptr<vc::CommandControl> control =
            panel->controls()->itemById(commandId).cast<vc::CommandControl>();
        if (!control) {
            vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId);
            if (!definition) {
                std::string tooltip;
                if (!commandDefinition.tooltipImage.empty()) {
                    tooltip = " < img src = \"file:///" + commandDefinition.tooltipImage + "\"><p>";
                }
                tooltip += commandDefinition.tooltip + "<br><br>";
                definition = definitions->addButtonDefinition(commandId, commandDefinition.commandName, tooltip,
                                                              commandDefinition.resourceFolder);
            }
            if (!definition) throw std::runtime_error("Could not create command!");

            definition->commandCreated()->add(createdHandler.get());
            control = panel->controls()->addCommand(definition, "", false);
        }
        if (control) {
            control->setIsVisible(true);
            control->setIsPromoted(true);
        }
    } catch (const std::exception& e) {
        showCommandError(std::string("Error in CommandBase::run(): ") + e.what());
    } catch (...) {
        showCommandError(std::string("Error in CommandBase::run(): ") + vc::UnknownException().what());
    }
}

void CommandBase::stop() {
    ranSinceStop = false;
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();

        vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(commandDefinition.toolbarPanelID);
        if (!panel) return;

        vc::Ptr<vc::ToolbarControl> control = panel->controls()->itemById(commandId);
        vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId);

        if (control && control->isValid()) control->deleteObject();
        // Deleting the definition also drops the command-created registration.
        if (definition && definition->isValid()) definition->deleteObject();
    } catch (const std::exception& e) {
        showCommandError(std::string("Error in CommandBase::stop(): ") + e.what());
    } catch (...) {
        showCommandError(std::string("Error in CommandBase::stop(): ") + vc::UnknownException().what());
    }
}

void CommandBase::registerHandlers(vc::Ptr<vc::Command> command) {
    command->destroy()->add(destroyHandler.get());
    command->execute()->add(executeHandler.get());
    command->inputChanged()->add(inputChangedHandler.get());
    command->executePreview()->add(previewHandler.get());
    command.reset();
}

void CommandBase::unregisterHandlers(vc::Ptr<vc::Command> command) {
    if (destroyHandler) command->destroy()->remove(destroyHandler.get());
    if (executeHandler) command->execute()->remove(executeHandler.get());
    if (inputChangedHandler) command->inputChanged()->remove(inputChangedHandler.get());
    if (previewHandler) command->executePreview()->remove(previewHandler.get());
    command.reset();
}

void CommandBase::onCreate() {
    log("...", "CommandBase::onCreate");
}

void CommandBase::onDestroy() {
    log("...", "CommandBase::onDestroy");
}

void CommandBase::onPreview() {
    log("...", "CommandBase::onPreview");
}

void CommandBase::onInputChanged() {
    log("...", "CommandBase::onInputChanged");
}

void CommandBase::onExecute() {
    log("...", "CommandBase::onExecute");
}

}  // namespace ZOVA
