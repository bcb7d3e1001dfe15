/// @file
/// The base class of a toolbar button command, ZOVA::CommandBase.
#pragma once

#include <memory>
#include <string>

#include "host/host.h"
#include "zova/commands/command_definition.h"
#include "zova/commands/command_handlers.h"
#include "zova/export.h"

namespace ZOVA {

/// Base class of a toolbar button command. A CommandBase owns one
/// CommandDefinition, a command id (used for the host command definition and
/// for the toolbar control) and its five event handlers. run() puts the button
/// into the host UI, stop() takes it out; the handlers turn host command events
/// into calls of the virtual hooks, which a concrete command overrides. A
/// machine typically owns its command, runs it in onActivate and stops it in
/// onDeactivate.
///
/// Main thread only. Construction needs the host UI (it throws the host's
/// empty-object exception without one); run() and stop() never throw. A hook
/// may throw: its handler logs "Failed <what()>" under "<Handler>::notify"
/// and the host never sees it.
///
/// Copies share the five handler objects with their source, whose back-pointers
/// keep naming the source: a copy must not outlive the object it was copied
/// from while its button is in the host.
class ZOVA_API CommandBase {
public:
    /// Warns (log, and a box in debug mode) when the host already has a
    /// definition with this id; goes on in any case.
    CommandBase(std::string commandId, CommandDefinition commandDefinition);
    /// @{
    /// Member-wise copies, sharing the handlers (see the class notes).
    CommandBase(const CommandBase&) = default;
    CommandBase& operator=(const CommandBase&) = default;
    /// @}
    /// Calls stop() when run() was called since the last stop() that got
    /// through, so the button leaves the host with the command that put it in
    /// (also after a stop() that failed while the host could not be reached),
    /// while a command that never showed it leaves alone a button another
    /// command with the same id shows. Whatever stays in the host keeps no
    /// registration of a handler freed here.
    virtual ~CommandBase();

    /// @{
    /// A hook of the host command's life, called on the main thread: the user
    /// started the command (onCreate), it ends (onDestroy), the host asks for
    /// a preview (onPreview), an input changed (onInputChanged), the user
    /// clicked the button (onExecute; override this one). The defaults only
    /// log "..." under "CommandBase::<hook>".
    virtual void onCreate();
    virtual void onDestroy();
    virtual void onPreview();
    virtual void onInputChanged();
    virtual void onExecute();
    /// @}

    /// Shows the button in toolbarPanelID (made in toolbarTabID when missing).
    /// Failures end in a box "Error in CommandBase::run(): <text>".
    void run();
    /// Deletes the control and the host definition; a panel that is gone leaves
    /// both alone. Failures end in a box "Error in CommandBase::stop(): <text>".
    void stop();

    /// The id of the host command definition and of the toolbar control.
    const std::string& getCommandId() const { return commandId; }
    /// The button as given to the constructor.
    const CommandDefinition& getCommandDefinition() const { return commandDefinition; }

private:
    friend class CommandCreatedHandler;
    friend class CommandDestroyHandler;

    void validateParameters();
    /// Ties destroy, execute, input-changed and execute-preview handlers to a
    /// created host command (and unties them, in the same order).
    void registerHandlers(velmora::core::Ptr<velmora::core::Command> command);
    void unregisterHandlers(velmora::core::Ptr<velmora::core::Command> command);

    std::string commandId;
    CommandDefinition commandDefinition;
    std::shared_ptr<CommandCreatedHandler> createdHandler;
    std::shared_ptr<CommandDestroyHandler> destroyHandler;
    std::shared_ptr<CommandExecuteHandler> executeHandler;
    std::shared_ptr<CommandExecutePreviewHandler> previewHandler;
    std::shared_ptr<CommandInputChangeHandler> inputChangedHandler;
    /// run() was called and no stop() has got through since.
    bool ranSinceStop = false;
};

}  // namespace ZOVA
