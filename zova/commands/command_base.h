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
/// Commands of one module may share an id (one per machine instance, say): they
/// share one host definition and one button, which serves the running command
/// of the active document's machine instance.
///
/// Copies share the five handler objects with their source, whose back-pointers
/// keep naming the source: a copy must not outlive the object it was copied
/// from while its button is in the host. A copy has not run.
class ZOVA_API CommandBase {
public:
    /// Warns (log, and a box in debug mode) when the host already has a
    /// definition with this id; goes on in any case.
    CommandBase(std::string commandId, CommandDefinition commandDefinition);
    /// A copy that shares the handlers (see the class notes) and has not run.
    CommandBase(const CommandBase& other);
    /// Stops this command (as its destruction does) before it takes the other's
    /// id, definition and handlers.
    CommandBase& operator=(const CommandBase& other);
    /// Stops the command: the button passes to another running command with
    /// the same id, or leaves the host with the last command that showed it
    /// (also after a stop() that failed while the host could not be reached).
    /// A command that does not own the button leaves it alone. Whatever stays
    /// in the host keeps no registration of a handler freed here.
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

    /// Shows the button in toolbarPanelID (made in toolbarTabID when missing),
    /// serving this command, unless it belongs to a document that is not the
    /// active one. Failures end in a box "Error in CommandBase::run(): <text>".
    void run();
    /// When this command owns the button: hands it to another running command
    /// with the same id that should own it, or deletes the control and the
    /// host definition; a panel that is gone leaves both alone. Failures end in
    /// a box "Error in CommandBase::stop(): <text>".
    void stop();

    /// The id of the host command definition and of the toolbar control.
    const std::string& getCommandId() const { return commandId; }
    /// The button as given to the constructor.
    const CommandDefinition& getCommandDefinition() const { return commandDefinition; }

private:
    friend class CommandCreatedHandler;
    friend class CommandDestroyHandler;
    friend struct SharedButtonAccess;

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
};

}  // namespace ZOVA
