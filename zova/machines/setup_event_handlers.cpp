// The setup event handlers: guarded notify, and the per-event work.
#include "zova/machines/setup_event_handlers.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "zova/commands/shared_buttons.h"
#include "zova/core/exmi_impl.h"
#include "zova/core/refused_handlers.h"
#include "zova/machines/setup_handlers.h"
#include "zova/util/log.h"

namespace ZOVA {

using velmora::cam::SetupChangeEventArgs;
using velmora::cam::SetupEventArgs;
using velmora::core::Ptr;
using velmora::core::UnknownException;

namespace {

const char* const kInvalidSetup = "Invalid setupToDestroy.";
const char* const kInvalidDocument = "Invalid document.";

void reportFailure(const std::exception& e, const std::string& source) {
    Message(std::string("Failed ") + e.what(), source, false, velmora::core::WarningIconType);
}

// The frame both bases share: a trace line, empty arguments refused, no
// exception of any kind back into the host, and a button the host missed set
// right after.
template <class Args, class Work>
void guardedNotify(const std::string& source, const Ptr<Args>& eventArgs, Work work) {
    // Handlers the host refused to let go of are asked for again.
    retryRefusedRemovals();
    try {
        log("starting", source);
        if (!eventArgs) throw std::runtime_error("Invalid SetupEventArgs");
        work();
    } catch (const std::exception& e) {
        reportFailure(e, source);
    } catch (...) {
        // A machine implementation may throw anything; the host must not see it.
        reportFailure(UnknownException(), source);
    }
    settleSharedButtons();
}

template <class Args>
SetupPtr eventSetup(const Ptr<Args>& eventArgs) {
    // GCOVR_EXCL_BR_START: defensive: notify refuses empty arguments before it gets here
    if (!eventArgs) throw UnknownException();
    // GCOVR_EXCL_BR_STOP
    return eventArgs->setup();
}

std::string setupLine(const SetupPtr& setup) {
    return "Setup: \"" + setup->name() + "\";operationId = " + std::to_string(setup->operationId());
}

// The handler's own document while it is still open, which every forwarding
// handler passes on; logs "Invalid document." under the handler's source when
// it is not. Where the host cannot tell (no application, or the document's
// UUID does not read), the event, which came from the document's own CAM
// product, vouches for it: the operations then refuse what they cannot do.
DocumentPtr ownDocumentFor(const DocumentPtr& document, const std::string& source) {
    bool open = static_cast<bool>(document);
    if (open && velmora::core::Application::get()) {
        const std::string uuid = GetZOVAAttributeValue(document);
        if (!uuid.empty()) open = static_cast<bool>(getDocumentByEXMIUUID(uuid));
    }
    if (open) return document;
    log(kInvalidDocument, source);
    return DocumentPtr();
}

// Empty when the setup has no machine.
std::string machineDescription(const SetupPtr& setup) {
    auto machine = setup->machine();
    if (!machine) return std::string();
    return "vendor = \"" + machine->vendor() + "\"; model = \"" + machine->model() + "\"; description = \"" +
           machine->description() + "\"; id = \"" + machine->id() + "\"";
}

}  // namespace

// --- bases -------------------------------------------------------------------

ZOVASetupEventHandler::ZOVASetupEventHandler(EXMIimpl* ownerImpl, std::string handlerName,
                                             DocumentPtr ownDocument)
    : name(std::move(handlerName)), owner(ownerImpl), document(std::move(ownDocument)) {}
ZOVASetupEventHandler::~ZOVASetupEventHandler() = default;

void ZOVASetupEventHandler::notify(const Ptr<SetupEventArgs>& eventArgs) {
    if (!owner) return;
    owner->catchUp();
    guardedNotify("ZOVASetupEventHandler::notify", eventArgs, [&] { safeNotify(eventArgs); });
}

std::string ZOVASetupEventHandler::source() const { return name + "::safeNotify"; }

ZOVASetupChangeEventHandler::ZOVASetupChangeEventHandler(EXMIimpl* ownerImpl, DocumentPtr ownDocument)
    : owner(ownerImpl), document(std::move(ownDocument)) {}
ZOVASetupChangeEventHandler::~ZOVASetupChangeEventHandler() = default;

void ZOVASetupChangeEventHandler::notify(const Ptr<SetupChangeEventArgs>& eventArgs) {
    if (!owner) return;
    owner->catchUp();
    guardedNotify("ZOVASetupChangeEventHandler::notify", eventArgs, [&] { safeNotify(eventArgs); });
}

// --- the handlers ----------------------------------------------------------------
// The document passed on is always the handler's own: the one whose CAM
// product raised the event.

void MySetupCreatedHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    if (!setup) {
        log(kInvalidSetup, source());
        return;
    }
    auto own = ownDocumentFor(document, source());
    if (!own) return;
    log(setupLine(setup), source());
    owner->handlePotentialNewMachine(own, setup);
}

void MySetupActivatedHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    // Without a setup the registry activates the document's active setup.
    if (!setup)
        log(kInvalidSetup, source());
    else
        log(setupLine(setup) + " Machine = " + machineDescription(setup), source());
    auto own = ownDocumentFor(document, source());
    if (!own) return;
    owner->activateExtensibleMachineInstances(own, setup);
}

void MySetupActivatingHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    log(setup ? setupLine(setup) : std::string(kInvalidSetup), source());
}

void MySetupDeactivatedHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    log(setup ? setupLine(setup) : std::string(kInvalidSetup), source());
}

void MySetupDeactivatingHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    // Without a setup the registry deactivates every setup of the document.
    log(setup ? setupLine(setup) : std::string(kInvalidSetup), source());
    auto own = ownDocumentFor(document, source());
    if (!own) return;
    owner->deactivateExtensibleMachineInstances(own, setup);
}

void MySetupDestroyingHandler::safeNotify(const Ptr<SetupEventArgs>& eventArgs) {
    auto setup = eventSetup(eventArgs);
    // Without a setup the registry destroys the instances of every setup.
    log(setup ? setupLine(setup) : std::string(kInvalidSetup), source());
    auto own = ownDocumentFor(document, source());
    if (!own) return;
    owner->destroyExtensibleMachineInstances(own, setup);
}

void MySetupChangedHandler::safeNotify(const Ptr<SetupChangeEventArgs>& eventArgs) {
    const std::string source = std::string(kMySetupChangedHandler) + "::safeNotify";
    auto setup = eventSetup(eventArgs);
    if (!setup) {
        log(kInvalidSetup, source);
        return;
    }
    log(setupLine(setup) + " Machine = " + machineDescription(setup), source);
    auto own = ownDocumentFor(document, source);
    if (!own) return;
    // First let new machines get their instances, then tell those that remain.
    owner->handlePotentialNewMachine(own, setup);
    owner->handleChangeEvent(own, setup);
}

}  // namespace ZOVA
