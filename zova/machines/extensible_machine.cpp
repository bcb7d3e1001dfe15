#include "zova/machines/extensible_machine.h"

#include <utility>

#include "zova/commands/shared_buttons.h"
#include "zova/core/document_identity.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace {

std::string lifecycleLine(const std::string& machinePath, const char* what) {
    return "ExtensibleMachine \"" + machinePath + "\" is being " + what;
}

}  // namespace

IExtensibleMachine::IExtensibleMachine(std::string documentUUID_, int operationId_, MachineDefinition definition_)
    : operationId(operationId_), definition(std::move(definition_)), documentUUID(std::move(documentUUID_)),
      active(false) {
    log(lifecycleLine(machinePath(), "created"), "IExtensibleMachine::IExtensibleMachine");
}

IExtensibleMachine::~IExtensibleMachine() {
    log(lifecycleLine(machinePath(), "destroyed"), "IExtensibleMachine::~IExtensibleMachine");
}

void IExtensibleMachine::onCreate() { log(machinePath(), "IExtensibleMachine::onCreate"); }
void IExtensibleMachine::onActivate() { log(machinePath(), "IExtensibleMachine::onActivate"); }
void IExtensibleMachine::onDeactivate() { log(machinePath(), "IExtensibleMachine::onDeactivate"); }
void IExtensibleMachine::beforeDestroy() { log(machinePath(), "IExtensibleMachine::beforeDestroy"); }
void IExtensibleMachine::onChange() { log(machinePath(), "IExtensibleMachine::onChange"); }
// Runs every second for every instance: logging here would flood the log.
void IExtensibleMachine::onHeartBeat() {}

MachineDefinition& IExtensibleMachine::machineDefinition() { return definition; }

std::string IExtensibleMachine::machinePath() const { return documentUUID + "/" + std::to_string(operationId); }

bool IExtensibleMachine::isActive() const { return active; }

void IExtensibleMachine::activate() {
    // Commands that the hook runs belong to this instance's document, so that
    // a button several instances share follows the active document.
    const ButtonDocumentScope commandsOfThisDocument(documentUUID);
    if (active) {
        log(lifecycleLine(machinePath(), "activated"), "IExtensibleMachine::activate");
        // Its document may have become the active one since the hook ran (an
        // opened document's instances are activated before the document is).
        claimSharedButtons(documentUUID);
        return;
    }
    // The flag changes first so that the hook already sees the new state.
    active = true;
    log(lifecycleLine(machinePath(), "activated"), "IExtensibleMachine::activate");
    onActivate();
}

void IExtensibleMachine::deactivate() {
    if (!active) return;
    active = false;
    log(lifecycleLine(machinePath(), "deactivated"), "IExtensibleMachine::deactivate");
    onDeactivate();
}

velmora::core::Ptr<velmora::cam::Setup> IExtensibleMachine::setup() const {
    // No setup pointer is kept: the document may have been closed or the setup
    // deleted since the last call, and the host is the only one who knows.
    try {
        DocumentPtr document = getDocumentByEXMIUUID(documentUUID);
        if (!document) return SetupPtr();
        CAMPtr cam = getCAMProduct(document);
        if (!cam) return SetupPtr();
        velmora::core::Ptr<velmora::cam::Setups> setups = cam->setups();
        if (!setups) return SetupPtr();
        return setups->itemByOperationId(operationId);
    } catch (...) {
        return SetupPtr();
    }
}

}  // namespace ZOVA
