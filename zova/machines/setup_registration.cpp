// Attaching and detaching the seven setup event handlers of one document.
#include <exception>
#include <memory>

#include "zova/core/exmi_impl.h"
#include "zova/core/refused_handlers.h"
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
    std::shared_ptr<ZOVASetupEventHandler> (*make)(EXMIimpl* owner, const char* name,
                                                   const DocumentPtr& document);
};

template <class Handler>
std::shared_ptr<ZOVASetupEventHandler> makeHandler(EXMIimpl* owner, const char* name,
                                                   const DocumentPtr& document) {
    return std::make_shared<Handler>(owner, name, document);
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

void SetupHandlers::attach(const char* name, std::shared_ptr<ZOVASetupEventHandler> handler,
                           const Ptr<SetupEvent>& event) {
    if (!event) throw velmora::core::UnknownException();
    handlers[name] = handler;
    // An add the host refused attached nothing: there is nothing to take off.
    // It is asked once more, and then at the framework's next events.
    if (event->add(handler.get()) || event->add(handler.get())) {
        events[name] = event;
    } else {
        refusedAdds[name] = event;
    }
}

void SetupHandlers::attachChangeHandler(std::shared_ptr<ZOVASetupChangeEventHandler> handler,
                                        const Ptr<velmora::cam::SetupChangeEvent>& event) {
    if (!event) throw velmora::core::UnknownException();
    changeHandler = handler;
    if (event->add(handler.get()) || event->add(handler.get())) {
        changeEvent = event;
    } else {
        refusedChange = event;
    }
}

bool SetupHandlers::attachRefused() noexcept {
    try {
        for (auto refused = refusedAdds.begin(); refused != refusedAdds.end();) {
            // attach() keeps the handler before it records a refused add.
            if (refused->second->add(handlers.at(refused->first).get())) {
                events[refused->first] = refused->second;
                refused = refusedAdds.erase(refused);
            } else {
                ++refused;
            }
        }
        if (refusedChange && refusedChange->add(changeHandler.get())) {
            changeEvent = refusedChange;
            refusedChange.reset();
        }
    } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here
        // The host cannot be asked now: the next event asks again.
    }
    return !pending();
}

void SetupHandlers::detachQuietly() noexcept {
    // What the host never took has nothing to take off.
    refusedAdds.clear();
    refusedChange.reset();
    // The events themselves are kept: asking the CAM product for them again
    // could find none (a host fault, a closed document), and a handler left
    // on an event must never be freed.
    for (const auto& slot : kSetupEventSlots) {
        auto event = events.find(slot.name);
        if (event == events.end()) continue;
        auto& handler = handlers[slot.name];
        if (!removeFromHost(event->second, handler.get())) {
            // The host may still call it: kept, doing nothing, until it lets
            // it go; this bundle no longer has it.
            handler->goInert();
            reportRefusedRemoval(slot.name);
            keepRefusedHandler(handler, event->second);
            handler.reset();
        }
        events.erase(event);
    }
    if (changeEvent && !removeFromHost(changeEvent, changeHandler.get())) {
        changeHandler->goInert();
        reportRefusedRemoval(kMySetupChangedHandler);
        keepRefusedHandler(changeHandler, changeEvent);
        changeHandler.reset();
    }
    changeEvent.reset();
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
    if (uuid.empty()) {
        // Its UUID could not be stored or read back: under "" it would share
        // its watch with every other such document.
        log("Failed to register SetupHandlers: document " + name + " has no ZOVA-UUID", source);
        return;
    }
    if (setupHandlers.count(uuid) != 0) {
        log("registerSetupHandlers skipped as " + name + " is already registered", source);
        return;
    }

    auto bundle = std::make_shared<SetupHandlers>();
    try {
        for (const auto& slot : kSetupEventSlots)
            bundle->attach(slot.name, slot.make(this, slot.name, document), (cam.get()->*slot.event)());
        bundle->attachChangeHandler(std::make_shared<MySetupChangedHandler>(this, document),
                                    cam->setupChanged());
    } catch (...) {
        // The bundle is not stored, so nobody could detach what got attached.
        bundle->detachQuietly();
        throw;
    }
    setupHandlers[uuid] = bundle;
    if (bundle->pending()) setupHandlersPending = true;
    log("Registration successfull", source);
}

void EXMIimpl::attachRefusedSetupHandlers() noexcept {
    if (!setupHandlersPending) return;
    bool all = true;
    for (auto& entry : setupHandlers)
        if (entry.second && !entry.second->attachRefused()) all = false;
    setupHandlersPending = !all;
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
    // They come off the very events they were added to: those of another open
    // document with the same UUID (a copy opened before the start), if that is
    // where they were attached, and whatever this CAM product answers now.
    std::shared_ptr<SetupHandlers> bundle = found->second;
    bundle->detachQuietly();
    setupHandlers.erase(found);
    log("Un-Registration successfull", source);
}

}  // namespace ZOVA
