#include "zova/commands/command_base.h"

#include <exception>
#include <memory>
#include <new>
#include <utility>

#include "zova/commands/shared_buttons.h"
#include "zova/core/refused_handlers.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace vc = velmora::core;

namespace {

// run() and stop() report their own failures in a plain box and log nothing:
// the user clicked or switched something and should see why nothing happened.
// A handler of a going command that the host may still call: it is asked
// for again at the framework's next chances (refused_handlers.h).
template <class Handler>
struct KeptCommandHandler final : RefusedHandler {
    std::shared_ptr<Handler> handler;
    bool tryRemove() noexcept override {
        handler->detachAll();
        return !handler->attached();
    }
};

// Takes `handler` off the host when it serves `command`, which is going; one
// the host refuses to let go of is made inert and kept.
template <class Handler>
void letGoOf(const std::shared_ptr<Handler>& handler, const CommandBase* command) noexcept {
    if (handler->command != command) return;
    handler->detachAll();
    if (!handler->attached()) return;
    handler->command = nullptr;
    try {
        // GCOVR_EXCL_BR_START: only memory exhaustion throws here
        auto kept = std::make_unique<KeptCommandHandler<Handler>>();
        // GCOVR_EXCL_BR_STOP
        kept->handler = handler;
        keepRefusedHandler(std::move(kept));
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion throws here
        // Out of memory: let go of it rather than free it.
        new (std::nothrow) std::shared_ptr<Handler>(handler);
    }  // GCOVR_EXCL_STOP
}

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
    joinSharedButton(*this);
}

CommandBase::CommandBase(const CommandBase& other)
    : commandId(other.commandId),
      commandDefinition(other.commandDefinition),
      createdHandler(other.createdHandler),
      destroyHandler(other.destroyHandler),
      executeHandler(other.executeHandler),
      previewHandler(other.previewHandler),
      inputChangedHandler(other.inputChangedHandler) {
    joinSharedButton(*this);
}

CommandBase& CommandBase::operator=(const CommandBase& other) {
    if (this == &other) return *this;
    stop();
    leaveSharedButton(*this);
    commandId = other.commandId;
    commandDefinition = other.commandDefinition;
    createdHandler = other.createdHandler;
    destroyHandler = other.destroyHandler;
    executeHandler = other.executeHandler;
    previewHandler = other.previewHandler;
    inputChangedHandler = other.inputChangedHandler;
    joinSharedButton(*this);
    return *this;
}

CommandBase::~CommandBase() {
    // A stop() that failed earlier (host unreachable) is tried once more here;
    // what still cannot be taken out goes when the framework stops. Whatever
    // stays in the host, the handlers take themselves off it as they go.
    stop();
    leaveSharedButton(*this);
    // The handlers' back-pointers name this command: none may stay where the
    // host can call it, and one the host will not let go of does nothing.
    letGoOf(createdHandler, this);
    letGoOf(destroyHandler, this);
    letGoOf(executeHandler, this);
    letGoOf(previewHandler, this);
    letGoOf(inputChangedHandler, this);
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
    try {
        runSharedButton(*this);
    } catch (const std::exception& e) {  // GCOVR_EXCL_BR_LINE: host and framework throw std exceptions only
        showCommandError(std::string("Error in CommandBase::run(): ") + e.what());
    } catch (...) {  // GCOVR_EXCL_START: host and framework throw std exceptions only
        showCommandError(std::string("Error in CommandBase::run(): ") + vc::UnknownException().what());
    }  // GCOVR_EXCL_STOP
}

void CommandBase::stop() {
    try {
        stopSharedButton(*this);
    } catch (const std::exception& e) {  // GCOVR_EXCL_BR_LINE: host and framework throw std exceptions only
        showCommandError(std::string("Error in CommandBase::stop(): ") + e.what());
    } catch (...) {  // GCOVR_EXCL_START: host and framework throw std exceptions only
        showCommandError(std::string("Error in CommandBase::stop(): ") + vc::UnknownException().what());
    }  // GCOVR_EXCL_STOP
}

void CommandBase::registerHandlers(vc::Ptr<vc::Command> command) {
    destroyHandler->attachTo(command);
    executeHandler->attachTo(command);
    inputChangedHandler->attachTo(command);
    previewHandler->attachTo(command);
    command.reset();
}

void CommandBase::unregisterHandlers(vc::Ptr<vc::Command> command) {
    destroyHandler->detachFrom(command);
    executeHandler->detachFrom(command);
    inputChangedHandler->detachFrom(command);
    previewHandler->detachFrom(command);
    command.reset();
}

void CommandBase::onCreate() { log("...", "CommandBase::onCreate"); }

void CommandBase::onDestroy() { log("...", "CommandBase::onDestroy"); }

void CommandBase::onPreview() { log("...", "CommandBase::onPreview"); }

void CommandBase::onInputChanged() { log("...", "CommandBase::onInputChanged"); }

void CommandBase::onExecute() { log("...", "CommandBase::onExecute"); }

}  // namespace ZOVA
