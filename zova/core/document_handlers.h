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

#include <memory>

#include "host/host.h"
#include "zova/core/refused_handlers.h"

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
    // Removes this handler from `event` and forgets the remembered one; false
    // when the host still holds it.
    bool detachFrom(const velmora::core::Ptr<velmora::core::DocumentEvent>& event);
    // Removes this handler from the event it was added to, if any; false when
    // the host still holds it. Never throws.
    bool detachQuietly() noexcept;
    // The event it was added to and is still on, if any.
    const velmora::core::Ptr<velmora::core::DocumentEvent>& event() const noexcept { return attachedTo; }
    // From now on notify does nothing and the handler forgets its event: one
    // the host refused to let go of, kept in refused_handlers.h.
    void goInert() noexcept;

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
    bool detachFrom(const velmora::core::Ptr<velmora::core::WorkspaceEvent>& event);
    bool detachQuietly() noexcept;
    const velmora::core::Ptr<velmora::core::WorkspaceEvent>& event() const noexcept { return attachedTo; }
    void goInert() noexcept;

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

// Takes the handler in `slot` off its event and frees it; one the host still
// holds is kept, inert, until it lets it go (refused_handlers.h), and reported
// as `name` once. Never throws.
template <class Handler>
void letGo(std::unique_ptr<Handler>& slot, const char* name) noexcept {
    if (!slot) return;
    if (!slot->detachQuietly()) {
        auto event = slot->event();
        slot->goInert();
        reportRefusedRemoval(name);
        keepRefusedHandler(std::shared_ptr<Handler>(std::move(slot)), event);
    }
    slot.reset();
}

// Takes up the active document when the user enters the CAM workspace.
class CAMWorkspaceActivatedEventHandler final : public ZOVAWorkspaceEventHandler {
public:
    using ZOVAWorkspaceEventHandler::ZOVAWorkspaceEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::core::WorkspaceEventArgs>& eventArgs) override;
};

}  // namespace ZOVA
