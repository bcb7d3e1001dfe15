// The CAM product of a design document: setups, their machines and the CAM
// events (host CAM library). [main-thread] for every call.
#pragma once

#include "host/documents.h"
#include "host/events.h"

namespace velmora::cam {

using velmora::core::Ptr;

class Machine : public velmora::core::Base {
public:
    static const char* classType() { return "velmora::cam::Machine"; }
    // Each may come back null (reads as empty through the helpers below).
    virtual char* idText() = 0;
    virtual char* vendorText() = 0;
    virtual char* modelText() = 0;
    virtual char* descriptionText() = 0;
    // Writes the machine's definition to `path` (UTF-8). Format 4 is the XML
    // form: root element "machine", whose child "additive" carries the attribute
    // "technology" for additive machines. Answers false when nothing was written.
    virtual bool writeToFile(int format, const std::string& path) = 0;

    std::string id() { return velmora::core::adoptHostText(idText()); }
    std::string vendor() { return velmora::core::adoptHostText(vendorText()); }
    std::string model() { return velmora::core::adoptHostText(modelText()); }
    std::string description() { return velmora::core::adoptHostText(descriptionText()); }

protected:
    ~Machine() = default;
};

class Setup : public velmora::core::Base {
public:
    static const char* classType() { return "velmora::cam::Setup"; }
    virtual char* nameText() = 0;
    // Unique within its document, never reused while the document is open.
    virtual int operationId() = 0;
    virtual bool isActive() = 0;
    // Empty when no machine is chosen for the setup.
    virtual Ptr<Machine> machine() = 0;

    std::string name() { return velmora::core::adoptHostText(nameText()); }

protected:
    ~Setup() = default;
};

class Setups : public velmora::core::Base {
public:
    static const char* classType() { return "velmora::cam::Setups"; }
    virtual size_t count() = 0;
    virtual Ptr<Setup> item(size_t index) = 0;
    virtual Ptr<Setup> itemByOperationId(int operationId) = 0;

protected:
    ~Setups() = default;
};

class CAM : public velmora::core::Product {
public:
    static const char* classType() { return "velmora::cam::CAM"; }
    virtual Ptr<Setups> setups() = 0;

    virtual Ptr<SetupEvent> setupCreated() = 0;
    virtual Ptr<SetupEvent> setupDestroying() = 0;
    virtual Ptr<SetupEvent> setupActivated() = 0;
    virtual Ptr<SetupEvent> setupActivating() = 0;
    virtual Ptr<SetupEvent> setupDeactivated() = 0;
    virtual Ptr<SetupEvent> setupDeactivating() = 0;
    virtual Ptr<SetupChangeEvent> setupChanged() = 0;

    // Writes the document's bodies as a 3MF package to `filePath` (UTF-8).
    // `setupName` limits the export to one setup's models (empty: all);
    // `options` is a host option text (empty: defaults); `includeSupports`
    // adds generated support structures; `openInViewer` shows the result in
    // the host's own viewer. Answers true when the file was written.
    virtual bool export3MF(const std::string& filePath, const std::string& setupName,
                           const std::string& options, bool includeSupports,
                           bool openInViewer) = 0;

protected:
    ~CAM() = default;
};

}  // namespace velmora::cam
