// The heartbeat: its custom event, its handler and its timing thread.
#include "zova/machines/heartbeat.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "zova/commands/shared_buttons.h"
#include "zova/core/exmi_impl.h"
#include "zova/core/refused_handlers.h"
#include "zova/machines/leftover_custom_events.h"
#include "zova/util/log.h"

namespace ZOVA {

using velmora::core::Application;
using velmora::core::UnknownException;

MyHeartBeatEventHandler::MyHeartBeatEventHandler(EXMIimpl* ownerImpl) : owner(ownerImpl) {}

void MyHeartBeatEventHandler::notify(const velmora::core::Ptr<velmora::core::CustomEventArgs>&) {
    if (!owner) return;
    owner->catchUp();
    try {
        owner->onHeartBeat();
    } catch (const std::exception& e) {
        Message(std::string("Failed ") + e.what(), "MyHeartBeatEventHandler::notify", false,
                velmora::core::WarningIconType);
    } catch (...) {
        // A machine implementation may throw anything; the host must not see it.
        Message(std::string("Failed ") + UnknownException().what(), "MyHeartBeatEventHandler::notify", false,
                velmora::core::WarningIconType);
    }
    settleSharedButtons();
}

namespace {

// Takes `handler` off `event` and frees it; one the host still holds is kept,
// inert, until it lets it go. Never throws.
void letGo(std::unique_ptr<MyHeartBeatEventHandler>& handler,
           const velmora::core::Ptr<velmora::core::CustomEvent>& event) noexcept {
    if (!handler) return;
    if (event && !removeFromHost(event, handler.get())) {
        handler->goInert();
        reportRefusedRemoval("MyHeartBeatEventHandler");
        keepRefusedHandler(std::shared_ptr<MyHeartBeatEventHandler>(std::move(handler)), event);
    }
    handler.reset();
}

// Nothing may leave the timing thread: an exception there ends the process.
void reportThreadFailure(const char* what) noexcept {
    try {
        log(std::string("Failed ") + what, "heartBeatThreadFunc");
    } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here: log itself never throws
    }
}

}  // namespace

HeartBeat::HeartBeat(EXMIimpl* ownerImpl)
    : owner(ownerImpl), eventId(owner->addinName + "/" + randomUUID()) {}

HeartBeat::~HeartBeat() {
    // Destroying a running std::thread would end the process.
    shutdownQuietly();
}

void HeartBeat::start() {
    log("start", "HeartBeat::start");
    // A second start while the timing thread runs would replace a running
    // thread (which ends the process) and free a handler the host still holds.
    // A thread that a failed stop already told to end is only waited for: the
    // stop woke it, so it is leaving its loop.
    if (thread.joinable()) {
        if (!timer.stopRequested()) throw std::logic_error("Heart beat is already running");
        thread.join();
    }

    auto app = Application::get();
    if (!app) throw UnknownException();
    // Events of heartbeats that went while the application was out of reach.
    unregisterLeftoverCustomEvents();
    // A start that failed after attaching left its handler on the event; it
    // comes off before it is replaced.
    letGo(handler, customEvent);
    customEvent = app->registerCustomEvent(eventId);
    registered = static_cast<bool>(customEvent);
    handler = std::make_unique<MyHeartBeatEventHandler>(owner);
    if (!customEvent) throw UnknownException();
    customEvent->add(handler.get());
    timer.arm();
    thread = std::thread(heartBeatThreadFunc, &timer, eventId);
    log("done", "HeartBeat::start");
}

void HeartBeat::stop() {
    log("Stopping Heart Beat", "HeartBeat::stop");
    if (handler) {
        if (!customEvent) throw UnknownException();
        letGo(handler, customEvent);
    }
    timer.requestStop();
    auto app = Application::get();
    if (!app) throw UnknownException();
    // An unregistration the host refused is tried again at the next chance
    // (right below, among others).
    if (!app->unregisterCustomEvent(eventId)) rememberLeftoverCustomEvent(eventId);
    registered = false;
    unregisterLeftoverCustomEvents();
    thread.join();
    log("Stopped Heart Beat", "HeartBeat::stop");
}

void HeartBeat::shutdownQuietly() noexcept {
    letGo(handler, customEvent);
    timer.requestStop();
    if (registered) {
        try {
            if (auto app = Application::get()) {
                if (!app->unregisterCustomEvent(eventId)) rememberLeftoverCustomEvent(eventId);
                registered = false;
            } else {
                // The event must not outlive the add-in: it goes at the next
                // chance this module gets.
                rememberLeftoverCustomEvent(eventId);
            }
        } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here
        }
    }
    if (thread.joinable()) {
        try {
            thread.join();
        } catch (...) {  // GCOVR_EXCL_START: joining fails only on the timing thread, which never gets here
            // Joining can only fail from the timing thread itself; never end the
            // process over it.
            thread.detach();
        }  // GCOVR_EXCL_STOP
    }
}

void heartBeatThreadFunc(BeatTimer* timer, std::string eventId) {
    try {
        // While the application cannot be reached no event is fired; the
        // outage is logged once, and the beat resumes when it is back.
        bool outage = false;
        while (!timer->stopRequested()) {
            if (auto app = Application::get()) {
                outage = false;
                app->fireCustomEvent(eventId, "");
            } else if (!outage) {
                outage = true;
                reportThreadFailure("No App available");
            }
            // The period counts from after the fire, as the beat always has;
            // a stop request ends the sleep at once.
            if (timer->sleepFrom(BeatTimer::Clock::now())) break;
        }
        // GCOVR_EXCL_START: host calls answer failures as values: only memory exhaustion throws here
    } catch (const std::exception& e) {
        reportThreadFailure(e.what());
    } catch (...) {
        reportThreadFailure(UnknownException().what());
    }  // GCOVR_EXCL_STOP
    try {
        log("DONE", "heartBeatThreadFunc");
    } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here: log itself never throws
        // Building the line can only fail for want of memory; the thread ends
        // all the same.
    }
}

void EXMIimpl::onHeartBeat() {
    log("", "EXMIimpl::onHeartBeat");
    // Walk a snapshot: an instance's hook may reach back into the framework,
    // and the registry must not change under the walk. The snapshot holds
    // plain pointers (a beat must not cost two atomic operations per
    // instance); instances that a hook takes out of the registry are kept
    // alive by keepUntilBeatEnds until the outermost beat ends, so none dies
    // inside its own hook and each still gets this beat.
    std::vector<IExtensibleMachine*> instances;
    instances.swap(heartBeatSnapshot);  // a beat inside a hook starts from empty storage
    const std::vector<IExtensibleMachine*>& registered = machineInstances.allInstances();
    instances.assign(registered.begin(), registered.end());

    struct EndOfBeat {
        EXMIimpl& impl;
        std::vector<IExtensibleMachine*>& snapshot;
        ~EndOfBeat() {
            snapshot.clear();
            if (impl.heartBeatSnapshot.capacity() < snapshot.capacity())
                impl.heartBeatSnapshot.swap(snapshot);
            if (--impl.heartBeatsUnderWay == 0) {
                // Moved out first: a dying instance may reach back into the
                // framework.
                const auto retired = std::move(impl.retiredDuringBeat);
                impl.retiredDuringBeat.clear();
            }
        }
    };
    ++heartBeatsUnderWay;
    const EndOfBeat endOfBeat{*this, instances};
    for (IExtensibleMachine* instance : instances) {
        if (instance) instance->onHeartBeat();  // GCOVR_EXCL_BR_LINE: defensive: the registry holds no null
    }
}

void EXMIimpl::keepUntilBeatEnds(const std::shared_ptr<IExtensibleMachine>& instance) {
    // GCOVR_EXCL_BR_START: defensive: the registry holds no null instance
    if (heartBeatsUnderWay > 0 && instance) retiredDuringBeat.push_back(instance);
    // GCOVR_EXCL_BR_STOP
}

}  // namespace ZOVA
