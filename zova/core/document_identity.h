/// @file
/// The add-in's own identity of a design document (a UUID kept in the document
/// attribute "ZOVA" / "DocumentUUID") and the host lookups the framework shares.
/// Main thread, except randomUUID (any thread).
#pragma once

#include <set>
#include <string>

#include "host/host.h"
#include "zova/export.h"

namespace ZOVA {

/// A counted reference to a design document.
using DocumentPtr = velmora::core::Ptr<velmora::ostrel::OstrelDocument>;
/// A counted reference to a CAM setup.
using SetupPtr = velmora::core::Ptr<velmora::cam::Setup>;
/// A counted reference to a document's CAM product.
using CAMPtr = velmora::core::Ptr<velmora::cam::CAM>;

/// The document's UUID, or "" (also for a null document).
ZOVA_API std::string GetZOVAAttributeValue(DocumentPtr document);
/// Gives the document a UUID when it has none; with `check`, also replaces one
/// that is in `used`. Returns the UUID after the call ("" for a null document).
ZOVA_API std::string EnsureUniqueZOVAAttribute(DocumentPtr document, std::set<std::string> used, bool check);
/// 32 lower-case hex digits, version 4 layout, no hyphens. [any-thread]
ZOVA_API std::string randomUUID();
/// The document's CAM product; empty for a null document or one without CAM
/// data. Throws the host's empty-object exception when the host gives no
/// product list.
ZOVA_API CAMPtr getCAMProduct(DocumentPtr document);
/// The host's active document as a design document; empty when there is no
/// application, no active document, or the active one is not a design
/// document.
ZOVA_API DocumentPtr getActiveDocument();
/// The open document whose UUID is `uuid`; empty when none is open (or there
/// is no application). Throws the host's empty-object exception when the host
/// gives no document list.
ZOVA_API DocumentPtr getDocumentByEXMIUUID(std::string uuid);
/// UUID + "/" + operation id; throws std::runtime_error("invalid setup or
/// document") for a null document or setup.
ZOVA_API std::string getMachinePath(DocumentPtr document, SetupPtr setup);
/// Full path of the add-in module file, or "".
ZOVA_API std::string getAddinFileName();

}  // namespace ZOVA
