// The framework object's life: construction, start, stop and teardown.
#include "zova/core/exmi_impl.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "zova/commands/shared_buttons.h"
#include "zova/core/refused_handlers.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

using velmora::core::Application;
using velmora::core::Document;
using velmora::core::Ptr;
using velmora::core::UnknownException;

void report(const std::string& message, const std::string& source) {
    Message(message, source, false, velmora::core::WarningIconType);
}

// The document at `index`, fetching the collection afresh so that documents
// the host adds meanwhile are seen; empty past the end. A missing collection
// is a failure.
bool hasDocumentAt(const Ptr<Application>& app, size_t index) {
    auto documents = app->documents();
    if (!documents) throw UnknownException();
    return index < documents->count();
}

Ptr<Document> documentAt(const Ptr<Application>& app, size_t index) {
    auto documents = app->documents();
    if (!documents) throw UnknownException();
    return documents->item(index);
}

}  // namespace

EXMIimpl::EXMIimpl(std::string name, std::vector<MachineDefinition> machineDefinitions)
    : addinName(std::move(name)), definitions(std::move(machineDefinitions)), heartBeat(this) {
    log("---", "ZOVA::ZOVA");
}

EXMIimpl::~EXMIimpl() {
    log("---", "ZOVA::~ZOVA");
    // A stop that failed part-way, or never came, leaves things attached to the
    // host. Take them all off first, so that the host never calls into a freed
    // handler and no timing thread outlives us.
    heartBeat.shutdownQuietly();
    for (auto& entry : setupHandlers) {
        if (entry.second) entry.second->detachQuietly();
    }
    // One the host still holds is kept, inert, beyond this object.
    letGo(workspaceActivatedHandler, "CAMWorkspaceActivatedEventHandler");
    letGo(documentClosingHandler, "DocumentClosingHandler");
    letGo(documentOpenedHandler, "DocumentOpenedHandler");
    letGo(documentCreatedHandler, "DocumentCreatedHandler");
    letGo(documentDeactivatingHandler, "DocumentDeactivatingHandler");
    letGo(documentActivatedHandler, "DocumentActivatedHandler");
    // A stop that failed never reached the buttons its commands left behind.
    removeLeftoverButtons();
}

void EXMIimpl::run() {
    try {
        log("============", "========");
        log("============", "========");
        report("=== Run ZOVA Addin ===", "ZOVA AddIn: " + addinName);

        auto app = Application::get();
        if (!app) throw std::runtime_error("No App available");
        // Handlers an earlier stop could not take off.
        retryRefusedRemovals();

        registerDocumentHandlers();

        for (size_t i = 0; hasDocumentAt(app, i); ++i) {
            auto document = documentAt(app, i);
            auto designDocument = document.cast<velmora::ostrel::OstrelDocument>();
            std::string uuid = EnsureUniqueZOVAAttribute(designDocument, registeredDocumentUUIDs(), false);
            if (!document) throw UnknownException();
            report("Handle Existing Document\ndocument " + document->name() + ", ZOVA-UUID = " + uuid,
                   "Startup");
            registerSetupHandlers(designDocument);
            ensureExtensibleMachineInstances(designDocument);
        }

        heartBeat.start();
        // A button the host missed on the way is set right now.
        settleSharedButtons();
        log("Started ZOVA AddIn: " + addinName, "ZOVA");
    } catch (const std::exception& e) {
        report(std::string("Failed ") + e.what(), "ZOVA::run");
    } catch (...) {
        report(std::string("Failed ") + UnknownException().what(), "ZOVA::run");
    }
}

namespace {

// The stop is the host's last chance to let go of what the add-in put into it:
// handlers it refused to give up during the walks are asked for once more, and
// the buttons and command definitions that no running command serves go, also
// when a part of the stop failed.
void finishStop() noexcept {
    retryRefusedRemovals();
    settleSharedButtons();
    removeLeftoverButtons();
}

}  // namespace

void EXMIimpl::stop() {
    bool finished = false;
    try {
        log("Stopping ZOVA AddIn: " + addinName, "ZOVA");
        retryRefusedRemovals();
        endUnnamedClosedDocuments();
        heartBeat.stop();

        auto app = Application::get();
        if (!app) throw std::runtime_error("No App available");

        for (size_t i = 0; hasDocumentAt(app, i); ++i) {
            auto document = documentAt(app, i);
            auto designDocument = document.cast<velmora::ostrel::OstrelDocument>();
            // Stopping never gives a document a UUID; one without is only reported.
            std::string uuid = GetZOVAAttributeValue(designDocument);
            if (!document) throw UnknownException();
            report("stop\ndocument " + document->name() + ", ZOVA-UUID = " + uuid, "Stop");
            if (!uuid.empty()) {
                unregisterSetupHandlers(designDocument);
                destroyExtensibleMachineInstances(designDocument, SetupPtr());
            }
        }

        unregisterDocumentHandlers();
        finished = true;
        finishStop();
        report("=== Stop ZOVA Addin ===", "ZOVA AddIn: " + addinName);
    } catch (const std::exception& e) {
        report(std::string("Failed ") + e.what(), "ZOVA::stop");
    } catch (...) {
        report(std::string("Failed ") + UnknownException().what(), "ZOVA::stop");
    }
    if (!finished) finishStop();
    log("============", "========");
    log("============", "========");
}

std::set<std::string> EXMIimpl::registeredDocumentUUIDs() const {
    std::set<std::string> uuids;
    for (const auto& entry : setupHandlers) uuids.insert(entry.first);
    return uuids;
}

}  // namespace ZOVA
