// The seven setup event handlers attached to one document's CAM product, kept
// together with the events they were added to, so that exactly those objects
// can be taken off exactly those events again, whatever the CAM product
// answers by then.
//
// Ownership: the EXMIimpl keeps one bundle per watched document (keyed by its
// document UUID) and hands the host plain pointers to the handlers. A bundle
// takes its handlers off their events before they go. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "host/host.h"
#include "zova/machines/setup_event_handlers.h"

namespace ZOVA {

// Handler names: the keys of SetupHandlers::handlers and the log names of the
// handlers.
inline const char* const kMySetupCreatedHandler = "MySetupCreatedHandler";
inline const char* const kMySetupDestroyingHandler = "MySetupDestroyingHandler";
inline const char* const kMySetupActivatedHandler = "MySetupActivatedHandler";
inline const char* const kMySetupActivatingHandler = "MySetupActivatingHandler";
inline const char* const kMySetupDeactivatedHandler = "MySetupDeactivatedHandler";
inline const char* const kMySetupDeactivatingHandler = "MySetupDeactivatingHandler";
inline const char* const kMySetupChangedHandler = "MySetupChangedHandler";

class SetupHandlers {
public:
    SetupHandlers() = default;
    // A bundle that goes while attached takes its handlers off first.
    ~SetupHandlers();
    SetupHandlers(const SetupHandlers&) = delete;
    SetupHandlers& operator=(const SetupHandlers&) = delete;

    // Adds the setup event handler `name` to `event` (the CAM product's event
    // of that name) and remembers the event. A null event throws the host's
    // exception for a missing object, and the handler is not kept.
    void attach(const char* name, std::shared_ptr<ZOVASetupEventHandler> handler,
                const velmora::core::Ptr<velmora::cam::SetupEvent>& event);
    void attachChangeHandler(std::shared_ptr<ZOVASetupChangeEventHandler> handler,
                             const velmora::core::Ptr<velmora::cam::SetupChangeEvent>& event);

    // Takes every handler off the event it was added to, in the order of
    // attachment, and forgets the events; failures are swallowed, so that it
    // can serve teardown paths that must not fail.
    void detachQuietly() noexcept;

    // Whether the host refused an add twice; attachRefused() asks again and
    // says whether none is left. Never throws.
    bool pending() const noexcept { return !refusedAdds.empty() || refusedChange; }
    bool attachRefused() noexcept;

    // The six setup event handlers by name.
    std::map<std::string, std::shared_ptr<ZOVASetupEventHandler>> handlers;
    // The setup change handler.
    std::shared_ptr<ZOVASetupChangeEventHandler> changeHandler;

private:
    // The events the handlers were added to, by handler name; emptied as the
    // handlers are taken off.
    std::map<std::string, velmora::core::Ptr<velmora::cam::SetupEvent>> events;
    velmora::core::Ptr<velmora::cam::SetupChangeEvent> changeEvent;
    // The events whose add the host refused, by handler name.
    std::map<std::string, velmora::core::Ptr<velmora::cam::SetupEvent>> refusedAdds;
    velmora::core::Ptr<velmora::cam::SetupChangeEvent> refusedChange;
};

}  // namespace ZOVA
