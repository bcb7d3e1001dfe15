// The heartbeat: every machine instance gets onHeartBeat() about once per
// second on the host's main thread.
//
// A timing thread only asks the host to fire a custom event of this add-in; the
// host delivers it on its main thread to MyHeartBeatEventHandler, which calls
// EXMIimpl::onHeartBeat. So no framework data is touched off the main thread.
//
// Ownership: the EXMIimpl owns its HeartBeat by value; the HeartBeat owns its
// handler and its thread and holds a plain back-pointer to the EXMIimpl.
// Threads: start, stop and the destructor on the main thread only. The timing
// thread shares nothing with them but the BeatTimer (its stop flag and the
// condition it sleeps on).
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "host/host.h"
#include "zova/machines/beat_timer.h"

namespace ZOVA {

class EXMIimpl;

// Attached to the heartbeat's custom event; called by the host on its main
// thread for each beat.
class MyHeartBeatEventHandler : public velmora::core::CustomEventHandler {
public:
    explicit MyHeartBeatEventHandler(EXMIimpl* owner);
    void notify(const velmora::core::Ptr<velmora::core::CustomEventArgs>& eventArgs) override;
    // From now on notify does nothing: the host refused to let it go, and the
    // framework keeps it (refused_handlers.h).
    void goInert() noexcept { owner = nullptr; }

private:
    EXMIimpl* owner;
};

class HeartBeat {
public:
    // The event id is the owner's add-in name, "/" and a fresh random UUID; it
    // stays the same across restarts.
    explicit HeartBeat(EXMIimpl* owner);
    // Stops and joins a timing thread that is still running (quietly).
    virtual ~HeartBeat();

    HeartBeat(const HeartBeat&) = delete;
    HeartBeat& operator=(const HeartBeat&) = delete;

    // Registers the custom event, attaches the handler and starts the timing
    // thread, which fires the first beat at once. Throws on host failures, and
    // std::logic_error("Heart beat is already running") while a started thread
    // has not been stopped (a second run of the same framework object).
    void start();
    // Detaches the handler, wakes the timing thread from its sleep and waits
    // for it to end. Throws on host failures, and at the join when the
    // heartbeat was never started.
    void stop();
    // Takes down whatever is still up (handler, event, thread) and logs
    // nothing; never throws. For teardown paths that must not fail. An event
    // it cannot unregister (no application) is left to the module's next
    // chance (leftover_custom_events.h).
    void shutdownQuietly() noexcept;

    const std::string& eventIdentifier() const { return eventId; }

private:
    EXMIimpl* owner;
    velmora::core::Ptr<velmora::core::CustomEvent> customEvent;
    std::thread thread;
    std::unique_ptr<MyHeartBeatEventHandler> handler;
    BeatTimer timer;
    std::string eventId;
    // Whether eventId is registered with the host and not yet unregistered, so
    // that teardown can drop an event that a failed stop left behind.
    bool registered = false;
};

// The timing thread: fires `eventId` at once and then once per period of
// `timer` (one second for the HeartBeat) until a stop is requested, which also
// cuts its current sleep short. While the host application is missing it fires
// nothing and logs that once per outage, then beats again once the application
// is back. Any other failure is logged and ends the thread; it never ends the
// process.
void heartBeatThreadFunc(BeatTimer* timer, std::string eventId);

}  // namespace ZOVA
