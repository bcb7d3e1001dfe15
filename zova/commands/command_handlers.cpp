#include "zova/commands/command_handlers.h"

#include <exception>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace vc = velmora::core;

namespace {

// The frame every handler shares: a trace line, nothing for a handler whose
// command is gone, and no exception back into the host.
template <class Action>
void notifyFrame(CommandBase* command, const char* traceSource, const char* notifySource, Action action) noexcept {
    try {
        try {
            log("", traceSource);
            if (!command) return;
            action();
        } catch (const std::exception& e) {
            Message(std::string("Failed ") + e.what(), notifySource, false, vc::CriticalIconType);
        } catch (...) {
            Message(std::string("Failed ") + vc::UnknownException().what(), notifySource, false,
                    vc::CriticalIconType);
        }
    } catch (...) {
        // Reporting itself failed (no memory): the host still gets no exception.
    }
}

}  // namespace

CommandCreatedHandler::CommandCreatedHandler(CommandBase* owner) : command(owner) {}

void CommandCreatedHandler::notify(const vc::Ptr<vc::CommandCreatedEventArgs>& eventArgs) {
    notifyFrame(command, "CommandCreatedHandler::CommandCreatedHandler", "CommandCreatedHandler::notify", [&] {
        command->registerHandlers(eventArgs->command());
        command->onCreate();
    });
}

CommandDestroyHandler::CommandDestroyHandler(CommandBase* owner) : command(owner) {}

void CommandDestroyHandler::notify(const vc::Ptr<vc::CommandEventArgs>& eventArgs) {
    notifyFrame(command, "CommandDestroyHandler::CommandDestroyHandler", "CommandDestroyHandler::notify", [&] {
        vc::Ptr<vc::Command> hostCommand = eventArgs->command();
        command->onDestroy();
        command->unregisterHandlers(std::move(hostCommand));
    });
}

CommandExecuteHandler::CommandExecuteHandler(CommandBase* owner) : command(owner) {}

void CommandExecuteHandler::notify(const vc::Ptr<vc::CommandEventArgs>& eventArgs) {
    notifyFrame(command, "CommandExecuteHandler::CommandExecuteHandler", "CommandExecuteHandler::notify", [&] {
        vc::Ptr<vc::Command> hostCommand = eventArgs->command();
        hostCommand.reset();
        command->onExecute();
    });
}

CommandExecutePreviewHandler::CommandExecutePreviewHandler(CommandBase* owner) : command(owner) {}

void CommandExecutePreviewHandler::notify(const vc::Ptr<vc::CommandEventArgs>&) {
    notifyFrame(command, "CommandExecutePreviewHandler::CommandExecutePreviewHandler",
                "CommandExecutePreviewHandler::notify", [&] { command->onPreview(); });
}

CommandInputChangeHandler::CommandInputChangeHandler(CommandBase* owner) : command(owner) {}

void CommandInputChangeHandler::notify(const vc::Ptr<vc::InputChangedEventArgs>&) {
    notifyFrame(command, "CommandInputChangeHandler::CommandInputChangeHandler", "CommandInputChangeHandler::notify",
                [&] { command->onInputChanged(); });
}

}  // namespace ZOVA
