// Ending what a closing document leaves tracked when the host cannot say which
// of the tracked documents it is (its UUID or its CAM product does not read).
// A closed document's instances must not live on: the UUIDs that no other open
// document carries belong to the closing one, or to no open document at all.
// When that cannot be told either (another document does not read), nothing is
// guessed: once the document is gone, the next event the framework handles
// ends what no open document carries.
#include <exception>
#include <optional>
#include <set>
#include <string>

#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

using velmora::core::Application;
using velmora::core::UnknownException;

const char* const kSource = "DocumentClosingHandler::safeNotify";

// The UUIDs the framework tracks: of the setup-handler bundles and of the
// registry's machine paths ("<uuid>/<operation id>").
std::set<std::string> trackedUUIDs(const EXMIimpl& impl) {
    std::set<std::string> uuids = impl.registeredDocumentUUIDs();
    for (const auto& entry : impl.machineInstances) {
        const std::string& path = entry.first;
        const auto slash = path.find('/');
        // GCOVR_EXCL_BR_START: machine paths are "<uuid>/<operation id>", never without a UUID
        if (slash != std::string::npos && slash > 0) uuids.insert(path.substr(0, slash));
        // GCOVR_EXCL_BR_STOP
    }
    return uuids;
}

// The UUIDs that the open documents carry, leaving out the one named
// `closing` (none when it is empty). Null when a document cannot be read or
// the closing one is not told apart by its name: then nothing is guessed.
std::optional<std::set<std::string>> carriedByOthers(const std::string& closing) {
    auto app = Application::get();
    if (!app) throw std::runtime_error("No App available");
    auto documents = app->documents();
    if (!documents) throw UnknownException();
    std::set<std::string> carried;
    int closingSeen = 0;
    for (size_t i = 0; i < documents->count(); ++i) {
        auto document = documents->item(i);
        if (!document) throw UnknownException();
        if (!closing.empty() && document->name() == closing) {
            ++closingSeen;
            continue;
        }
        auto attributes = document->attributes();
        if (!attributes) throw UnknownException();
        auto attribute = attributes->itemByName("ZOVA", "DocumentUUID");
        if (attribute) {
            const std::string uuid = attribute->value();
            // An attribute that does not read might be any tracked UUID.
            if (uuid.empty()) throw UnknownException();
            carried.insert(uuid);
        }
    }
    // Two open documents of that name: which closes cannot be told.
    if (!closing.empty() && closingSeen != 1) return std::nullopt;
    return carried;
}

void end(EXMIimpl& impl, const std::string& uuid) {
    auto bundle = impl.setupHandlers.find(uuid);
    if (bundle != impl.setupHandlers.end()) {
        // Held until the end, so the handlers outlive their removal.
        std::shared_ptr<SetupHandlers> held = bundle->second;
        if (held) held->detachQuietly();
        impl.setupHandlers.erase(bundle);
    }
    impl.destroyDocumentInstances(uuid);
}

// Ends every tracked UUID that no open document other than `closing` carries.
void endOrphans(EXMIimpl& impl, const std::string& closing) {
    const std::set<std::string> tracked = trackedUUIDs(impl);
    if (tracked.empty()) return;
    const auto carried = carriedByOthers(closing);
    if (!carried) {
        log("Failed to end the instances of document " + closing + ": it is not told apart from another",
            kSource);
        return;
    }
    for (const std::string& uuid : tracked)
        if (!carried->count(uuid)) end(impl, uuid);
}

}  // namespace

void EXMIimpl::endClosedDocument(const std::string& name, const std::string& uuid) noexcept {
    try {
        if (!uuid.empty()) {
            // Known: whatever its walks left goes (nothing, when they ran).
            end(*this, uuid);
            return;
        }
        if (name.empty()) {
            log("Failed to end the instances of a closing document: it has no name", kSource);
            return;
        }
        endOrphans(*this, name);
    } catch (const std::exception& e) {
        log(std::string("Failed to end the instances of document ") + name + ": " + e.what(), kSource);
        unnamedDocumentClosed = true;
    } catch (...) {
        log("Failed to end the instances of document " + name + ": " + UnknownException().what(), kSource);
        unnamedDocumentClosed = true;
    }
}

void EXMIimpl::endUnnamedClosedDocuments() noexcept {
    if (!unnamedDocumentClosed) return;
    unnamedDocumentClosed = false;
    try {
        endOrphans(*this, std::string());
    } catch (const std::exception& e) {
        log(std::string("Failed to end the instances of a closed document: ") + e.what(), kSource);
        unnamedDocumentClosed = true;
    } catch (...) {
        log(std::string("Failed to end the instances of a closed document: ") + UnknownException().what(),
            kSource);
        unnamedDocumentClosed = true;
    }
}

}  // namespace ZOVA
