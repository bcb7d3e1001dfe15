/// @file
/// Handlers whose removal the host refused. The host may go on calling such a
/// handler, so it must never be freed while the host can still hold it: the
/// framework keeps it here, inert (it does nothing when called), and asks the
/// host again at each next chance (a run or stop of the framework, the next
/// document, workspace or setup event, the module's unload) until the host lets
/// it go. The list is the module's own and outlives every ZOVA object.
///
/// Main thread only.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "host/base.h"
#include "zova/export.h"

namespace ZOVA {

/// Takes `handler` off `event`; true once the host no longer holds it. The
/// host answers false both when it refuses and when it holds no such handler
/// (it dropped it with the object the event belongs to); an add the host
/// accepts tells the two apart, and the remove that follows takes the handler
/// off again. Never throws: a host that cannot be asked holds it still.
template <class Handler, class Event>
bool removeFromHost(const velmora::core::Ptr<Event>& event, Handler* handler) noexcept {
    try {
        // GCOVR_EXCL_BR_START: callers pass the event the handler is on, never an empty one
        if (!event) return false;
        if (event->remove(handler)) return true;
        if (!event->add(handler)) return false;
        return event->remove(handler);
        // GCOVR_EXCL_BR_STOP
    } catch (...) {  // GCOVR_EXCL_START: the event is checked and its add and remove answer false
        return false;
    }  // GCOVR_EXCL_STOP
}

/// The one "Failed ..." line of a refused removal: "Failed to remove
/// <handlerName>: the host still holds it; it is kept and removed later".
ZOVA_API void reportRefusedRemoval(const std::string& handlerName) noexcept;

/// A handler the host still holds, with what it takes to ask again.
class ZOVA_API RefusedHandler {
public:
    virtual ~RefusedHandler();
    /// Asks the host once more; true once it holds the handler no longer.
    virtual bool tryRemove() noexcept = 0;
};

/// Keeps `handler` until tryRemove() succeeds. The caller has made it inert
/// and reported the refusal already.
ZOVA_API void keepRefusedHandler(std::unique_ptr<RefusedHandler> handler) noexcept;

/// Keeps a handler that the host still holds on `event`.
template <class Handler, class Event>
void keepRefusedHandler(std::shared_ptr<Handler> handler, velmora::core::Ptr<Event> event) noexcept {
    struct OnEvent final : RefusedHandler {
        std::shared_ptr<Handler> handler;
        velmora::core::Ptr<Event> event;
        bool tryRemove() noexcept override { return removeFromHost(event, handler.get()); }
    };
    try {
        // GCOVR_EXCL_BR_START: only memory exhaustion throws here
        auto kept = std::make_unique<OnEvent>();
        // GCOVR_EXCL_BR_STOP
        kept->handler = std::move(handler);
        kept->event = std::move(event);
        keepRefusedHandler(std::move(kept));
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion throws here
        // Out of memory: the handler is let go of rather than freed.
        new (std::nothrow) std::shared_ptr<Handler>(std::move(handler));
    }  // GCOVR_EXCL_STOP
}

/// Asks the host again for every kept handler and frees those it let go of.
/// Costs one test when nothing is kept. Never throws.
ZOVA_API void retryRefusedRemovals() noexcept;

/// How many handlers are kept now.
ZOVA_API std::size_t refusedHandlersKept() noexcept;

}  // namespace ZOVA
