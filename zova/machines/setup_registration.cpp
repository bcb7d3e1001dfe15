// Attaching and detaching the seven setup event handlers of one document.
#include <exception>
#include <memory>

#include "zova/core/exmi_impl.h"
#include "zova/machines/setup_handlers.h"
#include "zova/util/log.h"

namespace ZOVA {

using velmora::cam::CAM;
using velmora::cam::SetupEvent;
using velmora::core::Ptr;

namespace {

struct SetupEventSlot {
    const char* name;
    Ptr<SetupEvent> (CAM::*event)();
    std::shared_ptr<ZOVASetupEventHandler> (*make)(EXMIimpl* owner, const char* name);
};

template <class Handler>
std::shared_ptr<ZOVASetupEventHandler> makeHandler(EXMIimpl* owner, const char* name) {
    return std::make_shared<Handler>(owner, name);
}

// The six setup events, in the order their handlers are attached and detached.
const SetupEventSlot kSetupEventSlots[] = {
    {kMySetupCreatedHandler, &CAM::setupCreated, &makeHandler<MySetupCreatedHandler>},
    {kMySetupDestroyingHandler, &CAM::setupDestroying, &makeHandler<MySetupDestroyingHandler>},
    {kMySetupActivatedHandler, &CAM::setupActivated, &makeHandler<MySetupActivatedHandler>},
    {kMySetupActivatingHandler, &CAM::setupActivating, &makeHandler<MySetupActivatingHandler>},
    {kMySetupDeactivatedHandler, &CAM::setupDeactivated, &makeHandler<MySetupDeactivatedHandler>},
    {kMySetupDeactivatingHandler, &CAM::setupDeactivating, &makeHandler<MySetupDeactivatingHandler>},
};

}  // namespace

SetupHandlers::~SetupHandlers() { detachQuietly(); }

void SetupHandlers::detachQuietly() noexcept {
    if (!cam) return;
    // Removing a handler that is not attached changes nothing, so every slot
    // can be tried, whatever state a failed call left behind.
    for (const auto& slot : kSetupEventSlots) {
        try {
            auto found = handlers.find(slot.name);
            if (found != handlers.end() && found->second) (cam.get()->*slot.event)()->remove(found->second.get());
        } catch (...) {
        }
    }
    try {
        if (changeHandler) cam->setupChanged()->remove(changeHandler.get());
    } catch (...) {
    }
    cam.reset();
}

void EXMIimpl::registerSetupHandlers(DocumentPtr document) {
    if (!document) return;
    const std::string uuid = GetZOVAAttributeValue(document);
    const std::string name = document->name();
    log("Register SetupHandlers for document= " + name + ", EXMIUUID=" + uuid, "registerSetupHandlers");

    const std::string source = "EXMIimpl::registerSetupHandlers";
    auto cam = getCAMProduct(document);
    if (!cam) {
        log("Can not register as there is no CAM product", source);
        return;
    }
    if (setupHandlers.count(uuid) != 0) {
        log("registerSetupHandlers skipped as " + name + " is already registered", source);
        return;
    }

    auto bundle = std::make_shared<SetupHandlers>();
    bundle->cam = cam;
    try {
        for (const auto& slot : kSetupEventSlots) {
            auto handler = slot.make(this, slot.name);
            bundle->handlers[slot.name] = handler;
            (cam.get()->*slot.event)()->add(handler.get());
        }
        bundle->changeHandler = std::make_shared<MySetupChangedHandler>(this);
        cam->setupChanged()->add(bundle->changeHandler.get());
    } catch (...) {
        // The bundle is not stored, so nobody could detach what got attached.
        bundle->detachQuietly();
        throw;
    }
    setupHandlers[uuid] = bundle;
    log("Registration successfull", source);
}

void EXMIimpl::unregisterSetupHandlers(DocumentPtr document) {
    if (!document) return;
    const std::string uuid = GetZOVAAttributeValue(document);
    const std::string name = document->name();
    const std::string source = "EXMIimpl::unregisterSetupHandlers";
    log("Unregister SetupHandlers for document= " + name + ", EXMIUUID=" + uuid, source);

    auto cam = getCAMProduct(document);
    if (!cam) {
        log("Can not unregister as there is no CAM product", source);
        return;
    }
    auto found = setupHandlers.find(uuid);
    if (found == setupHandlers.end()) {
        log("unregisterSetupHandlers skipped as " + name + " does not have setupToDestroy handlers", source);
        return;
    }
    // Held until the end, so the handlers outlive their removal from the host.
    std::shared_ptr<SetupHandlers> bundle = found->second;
    for (const auto& slot : kSetupEventSlots) {
        (cam.get()->*slot.event)()->remove(bundle->handlers[slot.name].get());
    }
    cam->setupChanged()->remove(bundle->changeHandler.get());
    // Two open documents can carry the same UUID (a copy opened before the
    // start), and then the bundle may have been attached through the other
    // one. Take the handlers off the CAM product they were attached to as
    // well, so that none is freed while the host still holds it.
    bundle->detachQuietly();
    setupHandlers.erase(found);
    log("Un-Registration successfull", source);
}

}  // namespace ZOVA
