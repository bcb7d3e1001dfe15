// The seven setup event handlers attached to one document's CAM product, kept
// together so that exactly those objects can be detached again.
//
// Ownership: the EXMIimpl keeps one bundle per watched document (keyed by its
// document UUID) and hands the host plain pointers to the handlers. A bundle
// must be detached before its handlers go. Main thread only.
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

    // Detaches every handler of the bundle that may still be attached to
    // `cam`'s events, then forgets `cam`; failures are swallowed. For teardown
    // paths that must not fail.
    void detachQuietly() noexcept;

    // The six setup event handlers by name.
    std::map<std::string, std::shared_ptr<ZOVASetupEventHandler>> handlers;
    // The setup change handler.
    std::shared_ptr<ZOVASetupChangeEventHandler> changeHandler;
    // The CAM product whose events the handlers are attached to; empty once
    // they have all been taken off.
    velmora::core::Ptr<velmora::cam::CAM> cam;
};

}  // namespace ZOVA
