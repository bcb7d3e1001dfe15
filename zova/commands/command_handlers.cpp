/*
 * Turns host command events into CommandBase hook calls. The created handler sits on the command
 * definition: when the host creates a command, it picks the serving CommandBase through
 * commandForClick, ties the destroy, execute, preview and input-changed handlers to that host
 * command, then calls onCreate. The destroy handler calls onDestroy and unties them again. Every
 * notify runs inside notifyFrame, which traces the call, does nothing once command is null and
 * turns any exception into a message. Each handler records its registrations in attachments and
 * removes them in detachAll and in its destructor.
 */
#include "zova/commands/command_handlers.h"

#include <exception>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/commands/shared_buttons.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace vc = velmora::core;

namespace {

// The frame every handler shares: a trace line, nothing for a handler whose
// command is gone, and no exception back into the host.
template <class Action>
void notifyFrame(CommandBase* command, const char* traceSource, const char* notifySource,
                 Action action) noexcept {
    // The outer try exists because building or sending the report can itself throw; escaping a
    // noexcept function would terminate the host.
    try {
        try {
            // Traced before the null check, so calls to an inert handler still leave a line.
            log("", traceSource);
            // A handler the host would not let go of serves nobody any more.
            if (!command) return;
            action();
        } catch (const std::exception& e) {
            // The hook's exception text is reported under the handler's notify name, prefixed
            // "Failed ".
            Message(std::string("Failed ") + e.what(), notifySource, false, vc::CriticalIconType);
        } catch (...) {
            // Exceptions of other types have no text, so the host's unknown-exception message
            // stands in.
            Message(std::string("Failed ") + vc::UnknownException().what(), notifySource, false,
                    vc::CriticalIconType);
        }
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion makes the report throw
        // Reporting itself failed (no memory): the host still gets no exception.
    }  // GCOVR_EXCL_STOP
}

}  // namespace

CommandCreatedHandler::CommandCreatedHandler(CommandBase* owner) : command(owner) {}
// Removes every registration still recorded, so the host keeps none naming a freed handler.
CommandCreatedHandler::~CommandCreatedHandler() { attachments.detachAll(this, "CommandCreatedHandler"); }

void CommandCreatedHandler::attachTo(const vc::Ptr<vc::CommandDefinition>& definition) {
    // The definition is recorded with the event so that detachAll can later take the handler off
    // it.
    attachments.attach(this, definition->commandCreated(), definition);
}

void CommandCreatedHandler::detachAll() noexcept { attachments.detachAll(this, "CommandCreatedHandler"); }

bool CommandCreatedHandler::attached() const noexcept { return !attachments.empty(); }

void CommandCreatedHandler::notify(const vc::Ptr<vc::CommandCreatedEventArgs>& eventArgs) {
    notifyFrame(command, "CommandCreatedHandler::CommandCreatedHandler", "CommandCreatedHandler::notify",
                [&] {
                    // The reference commandForClick returns, not necessarily *command, gets the
                    // registrations and the hook; commands sharing an id share this one created
                    // handler.
                    CommandBase& clicked = commandForClick(*command);
                    // Registering before onCreate means a throwing onCreate still leaves the
                    // destroy handler on the host command, so its destroy event can untie the
                    // rest.
                    clicked.registerHandlers(eventArgs->command());
                    clicked.onCreate();
                });
}

CommandDestroyHandler::CommandDestroyHandler(CommandBase* owner) : command(owner) {}
CommandDestroyHandler::~CommandDestroyHandler() { attachments.detachAll(this, "CommandDestroyHandler"); }

void CommandDestroyHandler::attachTo(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.attach(this, hostCommand->destroy(), hostCommand);
}

void CommandDestroyHandler::detachFrom(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.detach(this, hostCommand->destroy(), hostCommand, "CommandDestroyHandler");
}

void CommandDestroyHandler::detachAll() noexcept { attachments.detachAll(this, "CommandDestroyHandler"); }

bool CommandDestroyHandler::attached() const noexcept { return !attachments.empty(); }

void CommandDestroyHandler::notify(const vc::Ptr<vc::CommandEventArgs>& eventArgs) {
    notifyFrame(command, "CommandDestroyHandler::CommandDestroyHandler", "CommandDestroyHandler::notify",
                [&] {
                    // Taken before the hook runs; onDestroy runs while all four handlers are still
                    // registered.
                    vc::Ptr<vc::Command> hostCommand = eventArgs->command();
                    command->onDestroy();
                    // Moved in, since unregisterHandlers resets its own copy once the handlers are
                    // off.
                    command->unregisterHandlers(std::move(hostCommand));
                });
}

CommandExecuteHandler::CommandExecuteHandler(CommandBase* owner) : command(owner) {}
CommandExecuteHandler::~CommandExecuteHandler() { attachments.detachAll(this, "CommandExecuteHandler"); }

void CommandExecuteHandler::attachTo(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.attach(this, hostCommand->execute(), hostCommand);
}

void CommandExecuteHandler::detachFrom(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.detach(this, hostCommand->execute(), hostCommand, "CommandExecuteHandler");
}

void CommandExecuteHandler::detachAll() noexcept { attachments.detachAll(this, "CommandExecuteHandler"); }

bool CommandExecuteHandler::attached() const noexcept { return !attachments.empty(); }

void CommandExecuteHandler::notify(const vc::Ptr<vc::CommandEventArgs>& eventArgs) {
    notifyFrame(command, "CommandExecuteHandler::CommandExecuteHandler", "CommandExecuteHandler::notify",
                [&] {
                    vc::Ptr<vc::Command> hostCommand = eventArgs->command();
                    // The host command is released before the hook; onExecute takes no arguments.
                    hostCommand.reset();
                    command->onExecute();
                });
}

CommandExecutePreviewHandler::CommandExecutePreviewHandler(CommandBase* owner) : command(owner) {}
CommandExecutePreviewHandler::~CommandExecutePreviewHandler() {
    attachments.detachAll(this, "CommandExecutePreviewHandler");
}

void CommandExecutePreviewHandler::attachTo(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.attach(this, hostCommand->executePreview(), hostCommand);
}

void CommandExecutePreviewHandler::detachFrom(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.detach(this, hostCommand->executePreview(), hostCommand, "CommandExecutePreviewHandler");
}

void CommandExecutePreviewHandler::detachAll() noexcept {
    attachments.detachAll(this, "CommandExecutePreviewHandler");
}

bool CommandExecutePreviewHandler::attached() const noexcept { return !attachments.empty(); }

// The event arguments go unused: onPreview takes no arguments.
void CommandExecutePreviewHandler::notify(const vc::Ptr<vc::CommandEventArgs>&) {
    notifyFrame(command, "CommandExecutePreviewHandler::CommandExecutePreviewHandler",
                "CommandExecutePreviewHandler::notify", [&] { command->onPreview(); });
}

CommandInputChangeHandler::CommandInputChangeHandler(CommandBase* owner) : command(owner) {}
CommandInputChangeHandler::~CommandInputChangeHandler() {
    attachments.detachAll(this, "CommandInputChangeHandler");
}

void CommandInputChangeHandler::attachTo(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.attach(this, hostCommand->inputChanged(), hostCommand);
}

void CommandInputChangeHandler::detachFrom(const vc::Ptr<vc::Command>& hostCommand) {
    attachments.detach(this, hostCommand->inputChanged(), hostCommand, "CommandInputChangeHandler");
}

void CommandInputChangeHandler::detachAll() noexcept {
    attachments.detachAll(this, "CommandInputChangeHandler");
}

bool CommandInputChangeHandler::attached() const noexcept { return !attachments.empty(); }

// As with preview, the changed input is not passed on; the hook has no parameters.
void CommandInputChangeHandler::notify(const vc::Ptr<vc::InputChangedEventArgs>&) {
    notifyFrame(command, "CommandInputChangeHandler::CommandInputChangeHandler",
                "CommandInputChangeHandler::notify", [&] { command->onInputChanged(); });
}

}  // namespace ZOVA
