// The handlers through which the framework follows the host's documents: one
// each for a document being created, opened, activated, about to be
// deactivated and about to be closed, and one for a workspace being activated.
//
// Ownership: the EXMIimpl makes them (registerDocumentHandlers), keeps them in
// its handler slots and hands the host plain pointers; it detaches each one
// before it lets it go. A handler holds a plain back-pointer to its EXMIimpl
// and never outlives it.
//
// Threads: the host calls notify on its main thread; everything here runs
// there.
#pragma once

#include "host/host.h"

namespace ZOVA {

class EXMIimpl;

// Base of the five document handlers. notify turns every failure into a
// "Failed ..." report; nothing reaches the host.
class ZOVADocumentEventHandler : public velmora::core::DocumentEventHandler {
public:
    explicit ZOVADocumentEventHandler(EXMIimpl* owner);
    // Takes itself off the event it is still attached to, if any.
    ~ZOVADocumentEventHandler() override;

    void notify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
    virtual void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) = 0;

    // Adds this handler to `event` and remembers it, so that the handler can
    // always be taken off again, even when the application is gone.
    void attachTo(const velmora::core::Ptr<velmora::core::DocumentEvent>& event);
    // Removes this handler from `event` and forgets the remembered one.
    void detachFrom(const velmora::core::Ptr<velmora::core::DocumentEvent>& event);
    // Removes this handler from the event it was added to, if any; never throws.
    void detachQuietly() noexcept;

protected:
    EXMIimpl* owner;

private:
    velmora::core::Ptr<velmora::core::DocumentEvent> attachedTo;
};

// Base of the workspace handler; the same guard as ZOVADocumentEventHandler.
class ZOVAWorkspaceEventHandler : public velmora::core::WorkspaceEventHandler {
public:
    explicit ZOVAWorkspaceEventHandler(EXMIimpl* owner);
    // Takes itself off the event it is still attached to, if any.
    ~ZOVAWorkspaceEventHandler() override;

    void notify(const velmora::core::Ptr<velmora::core::WorkspaceEventArgs>& eventArgs) override;
    virtual void safeNotify(const velmora::core::Ptr<velmora::core::WorkspaceEventArgs>& eventArgs) = 0;

    void attachTo(const velmora::core::Ptr<velmora::core::WorkspaceEvent>& event);
    void detachFrom(const velmora::core::Ptr<velmora::core::WorkspaceEvent>& event);
    void detachQuietly() noexcept;

protected:
    EXMIimpl* owner;

private:
    velmora::core::Ptr<velmora::core::WorkspaceEvent> attachedTo;
};

class DocumentActivatedHandler final : public ZOVADocumentEventHandler {
public:
    using ZOVADocumentEventHandler::ZOVADocumentEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
};

class DocumentDeactivatingHandler final : public ZOVADocumentEventHandler {
public:
    using ZOVADocumentEventHandler::ZOVADocumentEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
};

class DocumentCreatedHandler final : public ZOVADocumentEventHandler {
public:
    using ZOVADocumentEventHandler::ZOVADocumentEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
};

class DocumentOpenedHandler final : public ZOVADocumentEventHandler {
public:
    using ZOVADocumentEventHandler::ZOVADocumentEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
};

class DocumentClosingHandler final : public ZOVADocumentEventHandler {
public:
    using ZOVADocumentEventHandler::ZOVADocumentEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>& eventArgs) override;
};

// Takes up the active document when the user enters the CAM workspace.
class CAMWorkspaceActivatedEventHandler final : public ZOVAWorkspaceEventHandler {
public:
    using ZOVAWorkspaceEventHandler::ZOVAWorkspaceEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::WorkspaceEventArgs>& eventArgs) override;
};

}  // namespace ZOVA
