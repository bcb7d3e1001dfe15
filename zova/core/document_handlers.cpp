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
void subscribe(std::unique_ptr<Handler>& slot, EXMIimpl* owner, const Ptr<Application>& app,
               DocumentEventGetter getEvent) {
    // A second run must not free a handler that the host still holds.
    if (slot) slot->detachQuietly();
    slot = std::make_unique<Handler>(owner);
    if (!app) throw UnknownException();
    auto event = (app.get()->*getEvent)();
    if (!event) throw UnknownException();
    slot->attachTo(event);
}

template <class Handler>
void unsubscribe(std::unique_ptr<Handler>& slot, const Ptr<Application>& app, DocumentEventGetter getEvent) {
    if (!slot) return;
    if (!app) throw UnknownException();
    auto event = (app.get()->*getEvent)();
    if (!event) throw UnknownException();
    slot->detachFrom(event);
    slot.reset();
}

// The event's document, or empty after logging `message` under `source` when
// the host passed none.
Ptr<velmora::core::Document> eventDocument(const Ptr<DocumentEventArgs>& eventArgs, const std::string& message,
                                           const std::string& source) {
    if (!eventArgs) throw UnknownException();
    auto document = eventArgs->document();
    if (!document) log(message, source);
    return document;
}

// The frame both bases share: empty arguments refused, no exception of any
// kind back into the host, and a button the host missed set right after.
template <class Args, class Work>
void guardedNotify(const char* source, const char* invalidArguments, const Ptr<Args>& eventArgs, Work work) {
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
    guardedNotify("ZOVADocumentEventHandler::notify", "Invalid DocumentEventArgs", eventArgs,
                  [&] { safeNotify(eventArgs); });
}

void ZOVADocumentEventHandler::attachTo(const Ptr<DocumentEvent>& event) {
    event->add(this);
    attachedTo = event;
}

void ZOVADocumentEventHandler::detachFrom(const Ptr<DocumentEvent>& event) {
    event->remove(this);
    attachedTo.reset();
}

void ZOVADocumentEventHandler::detachQuietly() noexcept {
    try {
        if (attachedTo) attachedTo->remove(this);
    } catch (...) {
    }
    attachedTo.reset();
}

ZOVAWorkspaceEventHandler::ZOVAWorkspaceEventHandler(EXMIimpl* ownerImpl) : owner(ownerImpl) {}
ZOVAWorkspaceEventHandler::~ZOVAWorkspaceEventHandler() { detachQuietly(); }

void ZOVAWorkspaceEventHandler::notify(const Ptr<WorkspaceEventArgs>& eventArgs) {
    guardedNotify("ZOVAWorkspaceEventHandler::notify", "Invalid WorkspaceEventArgs", eventArgs,
                  [&] { safeNotify(eventArgs); });
}

void ZOVAWorkspaceEventHandler::attachTo(const Ptr<velmora::core::WorkspaceEvent>& event) {
    event->add(this);
    attachedTo = event;
}

void ZOVAWorkspaceEventHandler::detachFrom(const Ptr<velmora::core::WorkspaceEvent>& event) {
    event->remove(this);
    attachedTo.reset();
}

void ZOVAWorkspaceEventHandler::detachQuietly() noexcept {
    try {
        if (attachedTo) attachedTo->remove(this);
    } catch (...) {
    }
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
    auto document = eventDocument(eventArgs, "Invalid document.", source);
    if (!document) return;
    log("Document closing: " + document->name(), source);
    auto design = document.cast<OstrelDocument>();
    owner->unregisterSetupHandlers(design);
    owner->destroyExtensibleMachineInstances(design, SetupPtr());
}

void CAMWorkspaceActivatedEventHandler::safeNotify(const Ptr<WorkspaceEventArgs>& eventArgs) {
    const std::string source = "CAMWorkspaceActivatedEventHandler::safeNotify";
    if (!eventArgs) return;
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
    subscribe(documentActivatedHandler, this, app, &Application::documentActivated);
    subscribe(documentClosingHandler, this, app, &Application::documentClosing);
    subscribe(documentDeactivatingHandler, this, app, &Application::documentDeactivating);
    subscribe(documentOpenedHandler, this, app, &Application::documentOpened);
    subscribe(documentCreatedHandler, this, app, &Application::documentCreated);

    if (auto ui = getUI()) {
        if (workspaceActivatedHandler) workspaceActivatedHandler->detachQuietly();
        workspaceActivatedHandler = std::make_unique<CAMWorkspaceActivatedEventHandler>(this);
        auto event = ui->workspaceActivated();
        if (!event) throw UnknownException();
        workspaceActivatedHandler->attachTo(event);
    }
    log("End", "EXMIimpl::registerDocumentHandlers");
}

void EXMIimpl::unregisterDocumentHandlers() {
    log("Unregister DocumentHandlers", "unregisterDocumentHandlers");
    auto app = Application::get();
    unsubscribe(documentActivatedHandler, app, &Application::documentActivated);
    unsubscribe(documentClosingHandler, app, &Application::documentClosing);
    unsubscribe(documentDeactivatingHandler, app, &Application::documentDeactivating);
    unsubscribe(documentOpenedHandler, app, &Application::documentOpened);
    unsubscribe(documentCreatedHandler, app, &Application::documentCreated);

    auto ui = getUI();
    if (ui && workspaceActivatedHandler) {
        auto event = ui->workspaceActivated();
        if (!event) throw UnknownException();
        workspaceActivatedHandler->detachFrom(event);
        workspaceActivatedHandler.reset();
    }
}

}  // namespace ZOVA
