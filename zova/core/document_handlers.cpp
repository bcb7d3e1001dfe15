// The document and workspace handlers, and their subscription to the host.
#include "zova/core/document_handlers.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "zova/commands/shared_buttons.h"
#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

using velmora::core::Application;
using velmora::core::DocumentEvent;
using velmora::core::DocumentEventArgs;
using velmora::core::Ptr;
using velmora::core::UnknownException;
using velmora::core::WorkspaceEventArgs;
using velmora::ostrel::OstrelDocument;

namespace {

using DocumentEventGetter = Ptr<DocumentEvent> (Application::*)();

template <class Handler>
void subscribe(std::unique_ptr<Handler>& slot, const char* name, EXMIimpl* owner, const Ptr<Application>& app,
               DocumentEventGetter getEvent) {
    // A second run must not free a handler that the host still holds.
    letGo(slot, name);
    slot = std::make_unique<Handler>(owner);
    if (!app) throw UnknownException();
    auto event = (app.get()->*getEvent)();
    if (!event) throw UnknownException();
    slot->attachTo(event);
    // Refused: the framework's next event attaches it again.
    if (!slot->event()) owner->documentHandlersPending = true;
}

// Attaches `slot` again when the host refused its add; false while it still does.
template <class Handler>
bool reattach(const std::unique_ptr<Handler>& slot, const Ptr<Application>& app,
              DocumentEventGetter getEvent) {
    if (!slot || slot->event()) return true;
    auto event = (app.get()->*getEvent)();
    if (!event) return false;
    slot->attachTo(event);
    return static_cast<bool>(slot->event());
}

template <class Handler>
void unsubscribe(std::unique_ptr<Handler>& slot, const char* name, const Ptr<Application>& app,
                 DocumentEventGetter getEvent) {
    if (!slot) return;
    if (!app) throw UnknownException();
    auto event = (app.get()->*getEvent)();
    if (!event) throw UnknownException();
    if (!slot->detachFrom(event)) {
        // Still on the event it was added to: the host may call it, so it is
        // kept, and does nothing.
        auto held = slot->event();
        slot->goInert();
        reportRefusedRemoval(name);
        keepRefusedHandler(std::shared_ptr<Handler>(std::move(slot)), held);
    }
    slot.reset();
}

// Removes `handler` from `event`; false when the host still holds it. Before
// any add (`held` empty) a false answer is the expected one.
template <class Handler, class Event>
bool takeOff(Handler* handler, const Ptr<Event>& event, const Ptr<Event>& held) {
    if (event->remove(handler)) return true;
    if (!held) return true;
    // The host answers false also for a handler it dropped itself; an add it
    // accepts proves that, and the remove that follows undoes it.
    return removeFromHost(held, handler);
}

// The event's document, or empty after logging `message` under `source` when
// the host passed none.
Ptr<velmora::core::Document> eventDocument(const Ptr<DocumentEventArgs>& eventArgs,
                                           const std::string& message, const std::string& source) {
    // Empty arguments throw the host's empty-object exception here.
    auto document = eventArgs->document();
    if (!document) log(message, source);
    return document;
}

// The frame both bases share: empty arguments refused, no exception of any
// kind back into the host, and a button the host missed set right after.
template <class Args, class Work>
void guardedNotify(const char* source, const char* invalidArguments, const Ptr<Args>& eventArgs, Work work) {
    // Handlers the host refused to let go of are asked for again.
    retryRefusedRemovals();
    try {
        if (!eventArgs) throw std::runtime_error(invalidArguments);
        work();
    } catch (const std::exception& e) {
        Message(std::string("Failed ") + e.what(), source, false, velmora::core::WarningIconType);
    } catch (...) {
        // A machine implementation may throw anything; the host must not see it.
        Message(std::string("Failed ") + velmora::core::UnknownException().what(), source, false,
                velmora::core::WarningIconType);
    }
    settleSharedButtons();
}

}  // namespace

// --- bases -------------------------------------------------------------------

ZOVADocumentEventHandler::ZOVADocumentEventHandler(EXMIimpl* ownerImpl) : owner(ownerImpl) {}
ZOVADocumentEventHandler::~ZOVADocumentEventHandler() { detachQuietly(); }

void ZOVADocumentEventHandler::notify(const Ptr<DocumentEventArgs>& eventArgs) {
    if (!owner) return;
    owner->catchUp();
    guardedNotify("ZOVADocumentEventHandler::notify", "Invalid DocumentEventArgs", eventArgs,
                  [&] { safeNotify(eventArgs); });
}

void ZOVADocumentEventHandler::attachTo(const Ptr<DocumentEvent>& event) {
    // An add the host refused attached nothing: there is nothing to take off.
    if (event->add(this)) attachedTo = event;
}

bool ZOVADocumentEventHandler::detachFrom(const Ptr<DocumentEvent>& event) {
    if (!takeOff(this, event, attachedTo)) return false;
    attachedTo.reset();
    return true;
}

bool ZOVADocumentEventHandler::detachQuietly() noexcept {
    if (!attachedTo) return true;
    if (!removeFromHost(attachedTo, this)) return false;
    attachedTo.reset();
    return true;
}

void ZOVADocumentEventHandler::goInert() noexcept {
    owner = nullptr;
    attachedTo.reset();
}

ZOVAWorkspaceEventHandler::ZOVAWorkspaceEventHandler(EXMIimpl* ownerImpl) : owner(ownerImpl) {}
ZOVAWorkspaceEventHandler::~ZOVAWorkspaceEventHandler() { detachQuietly(); }

void ZOVAWorkspaceEventHandler::notify(const Ptr<WorkspaceEventArgs>& eventArgs) {
    if (!owner) return;
    owner->catchUp();
    guardedNotify("ZOVAWorkspaceEventHandler::notify", "Invalid WorkspaceEventArgs", eventArgs,
                  [&] { safeNotify(eventArgs); });
}

void ZOVAWorkspaceEventHandler::attachTo(const Ptr<velmora::core::WorkspaceEvent>& event) {
    // An add the host refused attached nothing: there is nothing to take off.
    if (event->add(this)) attachedTo = event;
}

bool ZOVAWorkspaceEventHandler::detachFrom(const Ptr<velmora::core::WorkspaceEvent>& event) {
    if (!takeOff(this, event, attachedTo)) return false;
    attachedTo.reset();
    return true;
}

bool ZOVAWorkspaceEventHandler::detachQuietly() noexcept {
    if (!attachedTo) return true;
    if (!removeFromHost(attachedTo, this)) return false;
    attachedTo.reset();
    return true;
}

void ZOVAWorkspaceEventHandler::goInert() noexcept {
    owner = nullptr;
    attachedTo.reset();
}

// --- the handlers --------------------------------------------------------------

void DocumentOpenedHandler::safeNotify(const Ptr<DocumentEventArgs>& eventArgs) {
    const std::string source = "DocumentOpenedHandler::safeNotify";
    auto document = eventDocument(eventArgs, "Invalid document.", source);
    if (!document) return;
    auto design = document.cast<OstrelDocument>();
    // Opening keeps the UUID the document was saved with.
    std::string uuid = EnsureUniqueZOVAAttribute(design, owner->registeredDocumentUUIDs(), false);
    log("Document opened: " + document->name() + "; ZOVA-UUID=" + uuid, source);
    owner->registerSetupHandlers(design);
    owner->ensureExtensibleMachineInstances(design);
}

void DocumentCreatedHandler::safeNotify(const Ptr<DocumentEventArgs>& eventArgs) {
    const std::string source = "DocumentCreatedHandler::safeNotify";
    auto document = eventDocument(eventArgs, "", "Document created");
    if (!document) return;
    auto design = document.cast<OstrelDocument>();
    // A new document (a copy of a watched one, say) must not share its UUID.
    std::string uuid = EnsureUniqueZOVAAttribute(design, owner->registeredDocumentUUIDs(), true);
    log("Document created: " + document->name() + "; ZOVA-UUID=" + uuid, source);
    owner->registerSetupHandlers(design);
}

void DocumentActivatedHandler::safeNotify(const Ptr<DocumentEventArgs>& eventArgs) {
    const std::string source = "DocumentActivatedHandler::safeNotify";
    auto document = eventDocument(eventArgs, "Invalid document.", source);
    if (!document) return;
    auto design = document.cast<OstrelDocument>();
    std::string uuid = GetZOVAAttributeValue(design);
    if (uuid.empty()) {
        // A document without a UUID is not taken up on activation.
        log("Document activated: " + document->name(), source);
        return;
    }
    log("Document activated: " + document->name() + "; ZOVA-UUID=" + uuid, source);
    owner->registerSetupHandlers(design);
    owner->ensureExtensibleMachineInstances(design);
    owner->activateExtensibleMachineInstances(design, SetupPtr());
}

void DocumentDeactivatingHandler::safeNotify(const Ptr<DocumentEventArgs>& eventArgs) {
    const std::string source = "DocumentDeactivatingHandler::safeNotify";
    auto document = eventDocument(eventArgs, "Invalid document.", source);
    if (!document) return;
    log("Document deactivating: " + document->name(), source);
    owner->deactivateExtensibleMachineInstances(document.cast<OstrelDocument>(), SetupPtr());
}

void DocumentClosingHandler::safeNotify(const Ptr<DocumentEventArgs>& eventArgs) {
    const std::string source = "DocumentClosingHandler::safeNotify";
    // A closing document is asked for once more: which one closes cannot be
    // worked out while it is still open.
    // GCOVR_EXCL_BR_START: guardedNotify refuses empty arguments before
    auto document = eventArgs ? eventArgs->document() : Ptr<velmora::core::Document>();
    // GCOVR_EXCL_BR_STOP
    if (!document) document = eventDocument(eventArgs, "Invalid document.", source);
    if (!document) {
        // What it left is ended once it is gone, at the next event.
        owner->unnamedDocumentClosed = true;
        return;
    }
    const std::string name = document->name();
    log("Document closing: " + name, source);
    auto design = document.cast<OstrelDocument>();
    // Whatever the host answers, a closed document's instances must not live
    // on: what the walks could not reach is ended by what the framework knows.
    std::string uuid;
    try {
        uuid = GetZOVAAttributeValue(design);
        owner->unregisterSetupHandlers(design);
        owner->destroyExtensibleMachineInstances(design, SetupPtr());
    } catch (...) {
        if (design) owner->endClosedDocument(name, uuid);
        throw;
    }
    if (design) owner->endClosedDocument(name, uuid);
}

void CAMWorkspaceActivatedEventHandler::safeNotify(const Ptr<WorkspaceEventArgs>& eventArgs) {
    const std::string source = "CAMWorkspaceActivatedEventHandler::safeNotify";
    if (!eventArgs) return;  // GCOVR_EXCL_BR_LINE: guardedNotify refuses empty arguments before
    auto workspace = eventArgs->workspace();
    if (!workspace) return;
    const std::string workspaceId = workspace->id();
    if (workspaceId != "CAMEnvironment") return;

    auto document = getActiveDocument();
    if (!document) {
        log("Invalid document.", source);
        return;
    }
    std::string uuid = EnsureUniqueZOVAAttribute(document, owner->registeredDocumentUUIDs(), false);
    log("CAMWorksacpe Activated: Workspace = " + workspaceId + "; ZOVA-UUID=" + uuid, source);
    owner->registerSetupHandlers(document);
    owner->ensureExtensibleMachineInstances(document);
}

// --- subscription ---------------------------------------------------------------

void EXMIimpl::registerDocumentHandlers() {
    log("Start", "EXMIimpl::registerDocumentHandlers");
    auto app = Application::get();
    subscribe(documentActivatedHandler, "DocumentActivatedHandler", this, app,
              &Application::documentActivated);
    subscribe(documentClosingHandler, "DocumentClosingHandler", this, app, &Application::documentClosing);
    subscribe(documentDeactivatingHandler, "DocumentDeactivatingHandler", this, app,
              &Application::documentDeactivating);
    subscribe(documentOpenedHandler, "DocumentOpenedHandler", this, app, &Application::documentOpened);
    subscribe(documentCreatedHandler, "DocumentCreatedHandler", this, app, &Application::documentCreated);

    if (auto ui = getUI()) {
        letGo(workspaceActivatedHandler, "CAMWorkspaceActivatedEventHandler");
        workspaceActivatedHandler = std::make_unique<CAMWorkspaceActivatedEventHandler>(this);
        auto event = ui->workspaceActivated();
        if (!event) throw UnknownException();
        workspaceActivatedHandler->attachTo(event);
        if (!workspaceActivatedHandler->event()) documentHandlersPending = true;
    }
    log("End", "EXMIimpl::registerDocumentHandlers");
}

void EXMIimpl::attachPendingDocumentHandlers() noexcept {
    if (!documentHandlersPending) return;
    bool all = true;
    try {
        auto app = Application::get();
        if (!app) {
            all = false;
        } else {
            all = reattach(documentActivatedHandler, app, &Application::documentActivated) && all;
            all = reattach(documentClosingHandler, app, &Application::documentClosing) && all;
            all = reattach(documentDeactivatingHandler, app, &Application::documentDeactivating) && all;
            all = reattach(documentOpenedHandler, app, &Application::documentOpened) && all;
            all = reattach(documentCreatedHandler, app, &Application::documentCreated) && all;
        }
        if (workspaceActivatedHandler && !workspaceActivatedHandler->event()) {
            auto ui = getUI();
            auto event = ui ? ui->workspaceActivated() : Ptr<velmora::core::WorkspaceEvent>();
            if (event) workspaceActivatedHandler->attachTo(event);
            all = static_cast<bool>(workspaceActivatedHandler->event()) && all;
        }
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion throws here: failures come as empty objects
        all = false;
    }  // GCOVR_EXCL_STOP
    documentHandlersPending = !all;
}

void EXMIimpl::unregisterDocumentHandlers() {
    log("Unregister DocumentHandlers", "unregisterDocumentHandlers");
    documentHandlersPending = false;
    auto app = Application::get();
    unsubscribe(documentActivatedHandler, "DocumentActivatedHandler", app, &Application::documentActivated);
    unsubscribe(documentClosingHandler, "DocumentClosingHandler", app, &Application::documentClosing);
    unsubscribe(documentDeactivatingHandler, "DocumentDeactivatingHandler", app,
                &Application::documentDeactivating);
    unsubscribe(documentOpenedHandler, "DocumentOpenedHandler", app, &Application::documentOpened);
    unsubscribe(documentCreatedHandler, "DocumentCreatedHandler", app, &Application::documentCreated);

    auto ui = getUI();
    if (ui && workspaceActivatedHandler) {
        auto event = ui->workspaceActivated();
        if (!event) throw UnknownException();
        if (!workspaceActivatedHandler->detachFrom(event)) {
            auto held = workspaceActivatedHandler->event();
            workspaceActivatedHandler->goInert();
            reportRefusedRemoval("CAMWorkspaceActivatedEventHandler");
            keepRefusedHandler(
                std::shared_ptr<CAMWorkspaceActivatedEventHandler>(std::move(workspaceActivatedHandler)),
                held);
        }
        workspaceActivatedHandler.reset();
    }
}

}  // namespace ZOVA
