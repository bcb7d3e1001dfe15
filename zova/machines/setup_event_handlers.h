// Handlers of one document's CAM product's setup events. Each notify logs,
// guards the work against every standard exception ("Failed ..." report) and
// returns normally; each concrete handler logs the setup and forwards it, with
// the document whose CAM product raised the event, to the machine instance
// registry or the change detection. That document need not be the active one
// (another add-in, a script or a document closing in the background may change
// its setups), and its setups' machine paths are its own.
//
// Ownership: a SetupHandlers bundle owns them; the host holds plain pointers
// between add and remove. They hold a plain back-pointer to the EXMIimpl and a
// host reference to their document. Threads: the host's main thread only.
#pragma once

#include <string>

#include "host/host.h"
#include "zova/core/document_identity.h"

namespace ZOVA {

class EXMIimpl;

class ZOVASetupEventHandler : public velmora::cam::SetupEventHandler {
public:
    ZOVASetupEventHandler(EXMIimpl* owner, std::string name, DocumentPtr document);
    ~ZOVASetupEventHandler() override;

    void notify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
    virtual void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) = 0;
    // From now on notify does nothing: the host refused to let it go, and the
    // framework keeps it (refused_handlers.h).
    void goInert() noexcept { owner = nullptr; }

protected:
    // "<name>::safeNotify", the log source of the concrete handlers.
    std::string source() const;

    std::string name;
    EXMIimpl* owner;
    // The document whose CAM product this handler is attached to.
    DocumentPtr document;
};

class ZOVASetupChangeEventHandler : public velmora::cam::SetupChangeEventHandler {
public:
    ZOVASetupChangeEventHandler(EXMIimpl* owner, DocumentPtr document);
    ~ZOVASetupChangeEventHandler() override;

    void notify(const velmora::core::Ptr<velmora::cam::SetupChangeEventArgs>& eventArgs) override;
    virtual void safeNotify(const velmora::core::Ptr<velmora::cam::SetupChangeEventArgs>& eventArgs) = 0;
    void goInert() noexcept { owner = nullptr; }

protected:
    EXMIimpl* owner;
    // The document whose CAM product this handler is attached to.
    DocumentPtr document;
};

class MySetupCreatedHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupActivatedHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupActivatingHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupDeactivatedHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupDeactivatingHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupDestroyingHandler final : public ZOVASetupEventHandler {
public:
    using ZOVASetupEventHandler::ZOVASetupEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>& eventArgs) override;
};

class MySetupChangedHandler final : public ZOVASetupChangeEventHandler {
public:
    using ZOVASetupChangeEventHandler::ZOVASetupChangeEventHandler;
    void safeNotify(const velmora::core::Ptr<velmora::cam::SetupChangeEventArgs>& eventArgs) override;
};

}  // namespace ZOVA
