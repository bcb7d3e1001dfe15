// Event arguments, handler bases and event types of the host's core, design and
// CAM libraries.
//
// Every handler base has one operation, notify(args), which the host calls on
// its main thread while the handler is attached. `args` may be empty when the
// host has nothing to pass; handlers must test it. A handler must not let an
// exception escape notify.
#pragma once

#include "host/base.h"

namespace velmora::core {

class Document;
class Workspace;
class Command;

class DocumentEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::DocumentEventArgs"; }
    // The document concerned; may be empty.
    virtual Ptr<Document> document() = 0;

protected:
    ~DocumentEventArgs() = default;
};

class DocumentEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<DocumentEventArgs>& eventArgs) = 0;
};

class DocumentEvent : public Event<DocumentEventHandler> {
public:
    static const char* classType() { return "velmora::core::DocumentEvent"; }

protected:
    ~DocumentEvent() = default;
};

class WorkspaceEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::WorkspaceEventArgs"; }
    // The workspace concerned; may be empty.
    virtual Ptr<Workspace> workspace() = 0;

protected:
    ~WorkspaceEventArgs() = default;
};

class WorkspaceEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<WorkspaceEventArgs>& eventArgs) = 0;
};

class WorkspaceEvent : public Event<WorkspaceEventHandler> {
public:
    static const char* classType() { return "velmora::core::WorkspaceEvent"; }

protected:
    ~WorkspaceEvent() = default;
};

class CustomEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::CustomEventArgs"; }
    // The text passed when the event was fired.
    virtual char* additionalInfoText() = 0;
    std::string additionalInfo() { return adoptHostText(additionalInfoText()); }

protected:
    ~CustomEventArgs() = default;
};

class CustomEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<CustomEventArgs>& eventArgs) = 0;
};

// An event registered by an add-in under an id of its own. Fired from any
// thread through Application::fireCustomEvent; delivered on the main thread.
class CustomEvent : public Event<CustomEventHandler> {
public:
    static const char* classType() { return "velmora::core::CustomEvent"; }
    virtual char* eventIdText() = 0;
    std::string eventId() { return adoptHostText(eventIdText()); }

protected:
    ~CustomEvent() = default;
};

class CommandCreatedEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::CommandCreatedEventArgs"; }
    // The command the host has just created for a command definition.
    virtual Ptr<Command> command() = 0;

protected:
    ~CommandCreatedEventArgs() = default;
};

class CommandCreatedEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<CommandCreatedEventArgs>& eventArgs) = 0;
};

class CommandCreatedEvent : public Event<CommandCreatedEventHandler> {
public:
    static const char* classType() { return "velmora::core::CommandCreatedEvent"; }

protected:
    ~CommandCreatedEvent() = default;
};

class CommandEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::CommandEventArgs"; }
    virtual Ptr<Command> command() = 0;

protected:
    ~CommandEventArgs() = default;
};

class CommandEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<CommandEventArgs>& eventArgs) = 0;
};

class CommandEvent : public Event<CommandEventHandler> {
public:
    static const char* classType() { return "velmora::core::CommandEvent"; }

protected:
    ~CommandEvent() = default;
};

class InputChangedEventArgs : public EventArgs {
public:
    static const char* classType() { return "velmora::core::InputChangedEventArgs"; }
    virtual Ptr<Command> command() = 0;
    // Id of the command input whose value changed.
    virtual char* inputIdText() = 0;
    std::string inputId() { return adoptHostText(inputIdText()); }

protected:
    ~InputChangedEventArgs() = default;
};

class InputChangedEventHandler : public EventHandler {
public:
    virtual void notify(const Ptr<InputChangedEventArgs>& eventArgs) = 0;
};

class InputChangedEvent : public Event<InputChangedEventHandler> {
public:
    static const char* classType() { return "velmora::core::InputChangedEvent"; }

protected:
    ~InputChangedEvent() = default;
};

}  // namespace velmora::core

namespace velmora::cam {

class Setup;
using velmora::core::Ptr;

class SetupEventArgs : public velmora::core::EventArgs {
public:
    static const char* classType() { return "velmora::cam::SetupEventArgs"; }
    // The setup concerned; may be empty.
    virtual Ptr<Setup> setup() = 0;

protected:
    ~SetupEventArgs() = default;
};

class SetupEventHandler : public velmora::core::EventHandler {
public:
    virtual void notify(const Ptr<SetupEventArgs>& eventArgs) = 0;
};

class SetupEvent : public velmora::core::Event<SetupEventHandler> {
public:
    static const char* classType() { return "velmora::cam::SetupEvent"; }

protected:
    ~SetupEvent() = default;
};

class SetupChangeEventArgs : public velmora::core::EventArgs {
public:
    static const char* classType() { return "velmora::cam::SetupChangeEventArgs"; }
    // The setup that changed; may be empty.
    virtual Ptr<Setup> setup() = 0;

protected:
    ~SetupChangeEventArgs() = default;
};

class SetupChangeEventHandler : public velmora::core::EventHandler {
public:
    virtual void notify(const Ptr<SetupChangeEventArgs>& eventArgs) = 0;
};

class SetupChangeEvent : public velmora::core::Event<SetupChangeEventHandler> {
public:
    static const char* classType() { return "velmora::cam::SetupChangeEvent"; }

protected:
    ~SetupChangeEvent() = default;
};

}  // namespace velmora::cam
