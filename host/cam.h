/// @file
/// The CAM product of a design document: setups, their machines and the CAM
/// events (host CAM library). [main-thread] for every call.
#pragma once

#include "host/documents.h"
#include "host/events.h"

namespace velmora::cam {

using velmora::core::Ptr;

/// The machine chosen for a setup: what it is (id, vendor, model, description)
/// and its definition as a file.
class Machine : public velmora::core::Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::Machine"; }
    /// Each may come back null (reads as empty through the helpers below).
    virtual char* idText() = 0;
    /// The vendor as a host text: the caller owns it and frees it with deallocateArray() (vendor() does
    /// both).
    virtual char* vendorText() = 0;
    /// The model as a host text: the caller owns it and frees it with deallocateArray() (model() does both).
    virtual char* modelText() = 0;
    /// The description as a host text: the caller owns it and frees it with deallocateArray() (description()
    /// does both).
    virtual char* descriptionText() = 0;
    /// Writes the machine's definition to `path` (UTF-8). Format 4 is the XML
    /// form: root element "machine", whose child "additive" carries the attribute
    /// "technology" for additive machines. Answers false when nothing was written.
    virtual bool writeToFile(int format, const std::string& path) = 0;

    /// The id, copied out of idText(), which it frees.
    std::string id() { return velmora::core::adoptHostText(idText()); }
    /// The vendor, copied out of vendorText(), which it frees.
    std::string vendor() { return velmora::core::adoptHostText(vendorText()); }
    /// The model, copied out of modelText(), which it frees.
    std::string model() { return velmora::core::adoptHostText(modelText()); }
    /// The description, copied out of descriptionText(), which it frees.
    std::string description() { return velmora::core::adoptHostText(descriptionText()); }

protected:
    ~Machine() = default;
};

/// A CAM setup of a design document: one job for one machine.
class Setup : public velmora::core::Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::Setup"; }
    /// The name as a host text: the caller owns it and frees it with deallocateArray() (name() does both).
    virtual char* nameText() = 0;
    /// Unique within its document, never reused while the document is open.
    virtual int operationId() = 0;
    /// Whether the setup is the active one of its document.
    virtual bool isActive() = 0;
    /// Empty when no machine is chosen for the setup.
    virtual Ptr<Machine> machine() = 0;

    /// The name, copied out of nameText(), which it frees.
    std::string name() { return velmora::core::adoptHostText(nameText()); }

protected:
    ~Setup() = default;
};

/// The setups of one CAM product, in the host's order.
class Setups : public velmora::core::Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::Setups"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<Setup> item(size_t index) = 0;
    /// The setup with this operation id; empty when there is none.
    virtual Ptr<Setup> itemByOperationId(int operationId) = 0;

protected:
    ~Setups() = default;
};

/// The CAM product of a design document (product type "CAMProductType"): its
/// setups, the events about them, and the 3MF export.
class CAM : public velmora::core::Product {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::cam::CAM"; }
    /// The document's setups.
    virtual Ptr<Setups> setups() = 0;

    /// @{
    /// The setup events of this document: a setup was made (setupCreated), is
    /// about to be deleted (setupDestroying), is about to become and became the
    /// active one (setupActivating, setupActivated), is about to stop and
    /// stopped being it (setupDeactivating, setupDeactivated). Each handler
    /// gets the setup concerned.
    virtual Ptr<SetupEvent> setupCreated() = 0;
    virtual Ptr<SetupEvent> setupDestroying() = 0;
    virtual Ptr<SetupEvent> setupActivated() = 0;
    virtual Ptr<SetupEvent> setupActivating() = 0;
    virtual Ptr<SetupEvent> setupDeactivated() = 0;
    virtual Ptr<SetupEvent> setupDeactivating() = 0;
    /// @}
    /// A setup changed: its name, or its machine (chosen, changed or removed).
    virtual Ptr<SetupChangeEvent> setupChanged() = 0;

    /// Writes the document's bodies as a 3MF package to `filePath` (UTF-8).
    /// `setupName` limits the export to one setup's models (empty: all);
    /// `options` is a host option text (empty: defaults); `includeSupports`
    /// adds generated support structures; `openInViewer` shows the result in
    /// the host's own viewer. Answers true when the file was written.
    virtual bool export3MF(const std::string& filePath, const std::string& setupName,
                           const std::string& options, bool includeSupports, bool openInViewer) = 0;

protected:
    ~CAM() = default;
};

}  // namespace velmora::cam
