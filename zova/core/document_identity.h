// The add-in's own identity of a design document (a UUID kept in the document
// attribute "ZOVA" / "DocumentUUID") and the host lookups the framework shares.
// Main thread, except randomUUID (any thread).
#pragma once

#include <set>
#include <string>

#include "host/host.h"
#include "zova/export.h"

namespace ZOVA {

using DocumentPtr = velmora::core::Ptr<velmora::ostrel::OstrelDocument>;
using SetupPtr = velmora::core::Ptr<velmora::cam::Setup>;
using CAMPtr = velmora::core::Ptr<velmora::cam::CAM>;

// The document's UUID, or "" (also for a null document).
ZOVA_API std::string GetZOVAAttributeValue(DocumentPtr document);
// Gives the document a UUID when it has none; with `check`, also replaces one
// that is in `used`. Returns the UUID after the call ("" for a null document).
ZOVA_API std::string EnsureUniqueZOVAAttribute(DocumentPtr document, std::set<std::string> used, bool check);
// 32 lower-case hex digits, version 4 layout, no hyphens. [any-thread]
ZOVA_API std::string randomUUID();
ZOVA_API CAMPtr getCAMProduct(DocumentPtr document);
ZOVA_API DocumentPtr getActiveDocument();
ZOVA_API DocumentPtr getDocumentByEXMIUUID(std::string uuid);
// UUID + "/" + operation id; throws std::runtime_error("invalid setup or
// document") for a null document or setup.
ZOVA_API std::string getMachinePath(DocumentPtr document, SetupPtr setup);
// Full path of the add-in module file, or "".
ZOVA_API std::string getAddinFileName();

}  // namespace ZOVA
