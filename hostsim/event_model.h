// The host's events: an ordered list of handler pointers per event. The host
// never owns a handler. Delivery walks a copy of the list but asks before each
// call whether the handler is still attached, so a handler removed during a
// delivery is not called again, not even later in that delivery.
// [main-thread] except where noted.
#pragma once

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/events.h"
#include "hostsim/host_calls.h"
#include "hostsim/host_texts.h"
#include "hostsim/view.h"

namespace hostsim {

// What every event shares, so the host can count handlers per event key.
class EventCore {
public:
    explicit EventCore(std::string key) : key_(std::move(key)) {}
    virtual ~EventCore() = default;
    const std::string& key() const { return key_; }
    virtual size_t handlerCount() const = 0;
    // Handlers attached, per add-in that attached them.
    virtual std::map<std::string, size_t> handlerCountsByAddIn() const = 0;
    // Detaches every handler without calling it.
    virtual void detachAll() = 0;

private:
    std::string key_;
};

// Reports a handler that let an exception escape; the host carries on.
void reportHandlerFailure(const std::string& eventKey, const char* what);
// How many handlers let an exception escape since the last reset (`reset`
// true answers the count and sets it to zero). [any-thread]
size_t handlerFailureCount(bool reset = false);
// Counts one handler call, and answers how many there were since the last
// reset (`reset` true sets the count to zero). [any-thread]
void noteHandlerCall();
size_t handlerCallCount(bool reset = false);

// The add-in whose code runs now ("" when unknown), so that whatever it
// makes (handlers, command definitions, controls) is recorded as its own.
// ostrel-sim names the add-in around its run and stop; while a handler runs,
// the add-in that attached it is the current one.
const std::string& currentAddIn();

class CurrentAddInScope {
public:
    explicit CurrentAddInScope(const std::string& addIn);
    ~CurrentAddInScope();
    CurrentAddInScope(const CurrentAddInScope&) = delete;
    CurrentAddInScope& operator=(const CurrentAddInScope&) = delete;

private:
    std::string previous_;
};

template <class Handler>
class EventModel final : public EventCore {
public:
    using EventCore::EventCore;

    bool add(Handler* handler) {
        if (!handler || attached(handler)) return false;
        handlers_.push_back({handler, currentAddIn()});
        return true;
    }
    bool remove(Handler* handler) {
        auto it = find(handler);
        if (it == handlers_.end()) return false;
        handlers_.erase(it);
        return true;
    }
    bool attached(Handler* handler) const { return find(handler) != handlers_.end(); }
    size_t handlerCount() const override { return handlers_.size(); }
    std::map<std::string, size_t> handlerCountsByAddIn() const override {
        std::map<std::string, size_t> counts;
        for (const auto& entry : handlers_) ++counts[entry.addIn];
        return counts;
    }
    void detachAll() override { handlers_.clear(); }

    // Calls every attached handler in order with `args`. The caller keeps this
    // event alive for the whole delivery (a handler may delete its owner).
    template <class Args>
    void raise(const velmora::core::Ptr<Args>& args) {
        const std::vector<Entry> snapshot = handlers_;
        for (const Entry& entry : snapshot) {
            Handler* handler = entry.handler;
            if (!attached(handler)) continue;
            const CurrentAddInScope running(entry.addIn);
            noteHandlerCall();
            try {
                handler->notify(args);
            } catch (const std::exception& e) {
                reportHandlerFailure(key(), e.what());
            } catch (...) {
                reportHandlerFailure(key(), "unknown exception");
            }
        }
    }

private:
    struct Entry {
        Handler* handler;
        std::string addIn;
    };
    typename std::vector<Entry>::const_iterator find(Handler* handler) const {
        return std::find_if(handlers_.begin(), handlers_.end(),
                            [handler](const Entry& entry) { return entry.handler == handler; });
    }

    std::vector<Entry> handlers_;
};

// The host calls of an event class: Event<H>'s add, remove and nameText go
// by the concrete event's name ("SetupEvent.add").
template <class Interface>
struct EventCalls;

#define HOSTSIM_EVENT_CALLS(Interface, Name)                                \
    template <>                                                             \
    struct EventCalls<Interface> {                                          \
        static constexpr size_t add = hostCallIndex(Name ".add");           \
        static constexpr size_t remove = hostCallIndex(Name ".remove");     \
        static constexpr size_t nameText = hostCallIndex(Name ".nameText"); \
    }
HOSTSIM_EVENT_CALLS(velmora::core::DocumentEvent, "DocumentEvent");
HOSTSIM_EVENT_CALLS(velmora::core::WorkspaceEvent, "WorkspaceEvent");
HOSTSIM_EVENT_CALLS(velmora::core::CommandCreatedEvent, "CommandCreatedEvent");
HOSTSIM_EVENT_CALLS(velmora::core::CommandEvent, "CommandEvent");
HOSTSIM_EVENT_CALLS(velmora::core::InputChangedEvent, "InputChangedEvent");
HOSTSIM_EVENT_CALLS(velmora::cam::SetupEvent, "SetupEvent");
HOSTSIM_EVENT_CALLS(velmora::cam::SetupChangeEvent, "SetupChangeEvent");
#undef HOSTSIM_EVENT_CALLS

// The view of an event as the add-in sees it.
template <class Interface, class Handler>
class EventView final : public View<Interface> {
public:
    explicit EventView(std::shared_ptr<EventModel<Handler>> model) : model_(std::move(model)) {}
    bool add(Handler* handler) override {
        if (shouldFail(EventCalls<Interface>::add)) return false;
        return model_->add(handler);
    }
    bool remove(Handler* handler) override {
        if (shouldFail(EventCalls<Interface>::remove)) return false;
        return model_->remove(handler);
    }
    char* nameText() override {
        if (shouldFail(EventCalls<Interface>::nameText)) return nullptr;
        return makeHostText(model_->key());
    }
    void* queryInterface(const char* classType) noexcept override {
        return View<Interface>::template match<Interface, velmora::core::Base>(this, classType);
    }

private:
    std::shared_ptr<EventModel<Handler>> model_;
};

template <class Interface, class Handler>
velmora::core::Ptr<Interface> makeEventView(const std::shared_ptr<EventModel<Handler>>& model) {
    return makeView<Interface, EventView<Interface, Handler>>(model);
}

}  // namespace hostsim
