/// @file
/// Event arguments, handler bases and event types of the host's core, design and
/// CAM libraries.
///
/// Every handler base has one operation, notify(args), which the host calls on
/// its main thread while the handler is attached. `args` may be empty when the
/// host has nothing to pass; handlers must test it. A handler must not let an
/// exception escape notify.
#pragma once

#include "host/base.h"

namespace velmora::core {

class Document;
class Workspace;
class Command;

/// The arguments of a document event.
class DocumentEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::DocumentEventArgs"; }
    /// The document concerned; may be empty.
    virtual Ptr<Document> document() = 0;

protected:
    ~DocumentEventArgs() = default;
};

/// Base of a handler of document events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class DocumentEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<DocumentEventArgs>& eventArgs) = 0;
};

/// A host event that calls DocumentEventHandler objects (see Event).
class DocumentEvent : public Event<DocumentEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::DocumentEvent"; }

protected:
    ~DocumentEvent() = default;
};

/// The arguments of a workspace event.
class WorkspaceEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::WorkspaceEventArgs"; }
    /// The workspace concerned; may be empty.
    virtual Ptr<Workspace> workspace() = 0;

protected:
    ~WorkspaceEventArgs() = default;
};

/// Base of a handler of workspace events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class WorkspaceEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<WorkspaceEventArgs>& eventArgs) = 0;
};

/// A host event that calls WorkspaceEventHandler objects (see Event).
class WorkspaceEvent : public Event<WorkspaceEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::WorkspaceEvent"; }

protected:
    ~WorkspaceEvent() = default;
};

/// The arguments of a custom event.
class CustomEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CustomEventArgs"; }
    /// The text passed when the event was fired.
    virtual char* additionalInfoText() = 0;
    /// The additional info, copied out of additionalInfoText(), which it frees.
    std::string additionalInfo() { return adoptHostText(additionalInfoText()); }

protected:
    ~CustomEventArgs() = default;
};

/// Base of a handler of custom events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class CustomEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<CustomEventArgs>& eventArgs) = 0;
};

/// An event registered by an add-in under an id of its own. Fired from any
/// thread through Application::fireCustomEvent; delivered on the main thread.
class CustomEvent : public Event<CustomEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CustomEvent"; }
    /// The event id as a host text: the caller owns it and frees it with deallocateArray() (eventId() does
    /// both).
    virtual char* eventIdText() = 0;
    /// The event id, copied out of eventIdText(), which it frees.
    std::string eventId() { return adoptHostText(eventIdText()); }

protected:
    ~CustomEvent() = default;
};

/// The arguments of a command-created event.
class CommandCreatedEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandCreatedEventArgs"; }
    /// The command the host has just created for a command definition.
    virtual Ptr<Command> command() = 0;

protected:
    ~CommandCreatedEventArgs() = default;
};

/// Base of a handler of command-created events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class CommandCreatedEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<CommandCreatedEventArgs>& eventArgs) = 0;
};

/// A host event that calls CommandCreatedEventHandler objects (see Event).
class CommandCreatedEvent : public Event<CommandCreatedEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandCreatedEvent"; }

protected:
    ~CommandCreatedEvent() = default;
};

/// The arguments of a command event.
class CommandEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandEventArgs"; }
    /// The command concerned.
    virtual Ptr<Command> command() = 0;

protected:
    ~CommandEventArgs() = default;
};

/// Base of a handler of command events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class CommandEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<CommandEventArgs>& eventArgs) = 0;
};

/// A host event that calls CommandEventHandler objects (see Event).
class CommandEvent : public Event<CommandEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandEvent"; }

protected:
    ~CommandEvent() = default;
};

/// The arguments of a input-changed event.
class InputChangedEventArgs : public EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::InputChangedEventArgs"; }
    /// The command concerned.
    virtual Ptr<Command> command() = 0;
    /// Id of the command input whose value changed.
    virtual char* inputIdText() = 0;
    /// The input id, copied out of inputIdText(), which it frees.
    std::string inputId() { return adoptHostText(inputIdText()); }

protected:
    ~InputChangedEventArgs() = default;
};

/// Base of a handler of input-changed events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class InputChangedEventHandler : public EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<InputChangedEventArgs>& eventArgs) = 0;
};

/// A host event that calls InputChangedEventHandler objects (see Event).
class InputChangedEvent : public Event<InputChangedEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::InputChangedEvent"; }

protected:
    ~InputChangedEvent() = default;
};

}  // namespace velmora::core

namespace velmora::cam {

class Setup;
using velmora::core::Ptr;

/// The arguments of a setup event.
class SetupEventArgs : public velmora::core::EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::SetupEventArgs"; }
    /// The setup concerned; may be empty.
    virtual Ptr<Setup> setup() = 0;

protected:
    ~SetupEventArgs() = default;
};

/// Base of a handler of setup events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class SetupEventHandler : public velmora::core::EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<SetupEventArgs>& eventArgs) = 0;
};

/// A host event that calls SetupEventHandler objects (see Event).
class SetupEvent : public velmora::core::Event<SetupEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::SetupEvent"; }

protected:
    ~SetupEvent() = default;
};

/// The arguments of a setup-changed event.
class SetupChangeEventArgs : public velmora::core::EventArgs {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::SetupChangeEventArgs"; }
    /// The setup that changed; may be empty.
    virtual Ptr<Setup> setup() = 0;

protected:
    ~SetupChangeEventArgs() = default;
};

/// Base of a handler of setup-changed events: derive from it, override notify() and
/// add the handler to the event (Event::add). The add-in owns it.
class SetupChangeEventHandler : public velmora::core::EventHandler {
public:
    /// [main-thread] Called by the host for each event while this handler is attached. `eventArgs` may be
    /// empty; nothing may be thrown out of it.
    virtual void notify(const Ptr<SetupChangeEventArgs>& eventArgs) = 0;
};

/// A host event that calls SetupChangeEventHandler objects (see Event).
class SetupChangeEvent : public velmora::core::Event<SetupChangeEventHandler> {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::SetupChangeEvent"; }

protected:
    ~SetupChangeEvent() = default;
};

}  // namespace velmora::cam
