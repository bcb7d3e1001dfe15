#include "zova/commands/command_base.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "zova/commands/leftover_buttons.h"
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
    // not delete the button of the one that is showing it. A stop() that
    // failed earlier (host unreachable) is tried once more here. Whatever
    // stays in the host, the handlers take themselves off it as they go.
    if (ranSinceStop) stop();
    // The host could not be reached: the framework takes the button out when
    // it stops.
    if (ranSinceStop) rememberLeftoverButton(commandId, commandDefinition.toolbarPanelID);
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

            createdHandler->attachTo(definition);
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
    // ranSinceStop is cleared only once stop() got through: a command that
    // goes after a failed stop() still takes its button out, if the host can
    // be reached by then.
    try {
        vc::Ptr<vc::UserInterface> ui = getUI();
        vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();

        vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(commandDefinition.toolbarPanelID);
        if (!panel) {
            ranSinceStop = false;
            return;
        }

        vc::Ptr<vc::ToolbarControl> control = panel->controls()->itemById(commandId);
        vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId);

        if (control && control->isValid()) control->deleteObject();
        if (definition && definition->isValid()) {
            // Deleting the definition also drops the command-created registration.
            definition->deleteObject();
            createdHandler->detachAll();
        }
        ranSinceStop = false;
    } catch (const std::exception& e) {
        showCommandError(std::string("Error in CommandBase::stop(): ") + e.what());
    } catch (...) {
        showCommandError(std::string("Error in CommandBase::stop(): ") + vc::UnknownException().what());
    }
}

void CommandBase::registerHandlers(vc::Ptr<vc::Command> command) {
    destroyHandler->attachTo(command);
    executeHandler->attachTo(command);
    inputChangedHandler->attachTo(command);
    previewHandler->attachTo(command);
    command.reset();
}

void CommandBase::unregisterHandlers(vc::Ptr<vc::Command> command) {
    if (destroyHandler) destroyHandler->detachFrom(command);
    if (executeHandler) executeHandler->detachFrom(command);
    if (inputChangedHandler) inputChangedHandler->detachFrom(command);
    if (previewHandler) previewHandler->detachFrom(command);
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
