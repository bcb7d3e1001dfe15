#include "zova/core/document_identity.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <mutex>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/module.h"
#include "zova/util/utf.h"

namespace ZOVA {

namespace {

const char* const kAttributeGroup = "ZOVA";
const char* const kAttributeName = "DocumentUUID";
const char* const kCAMProductType = "CAMProductType";

using velmora::core::Ptr;

// The document's attribute collection; a document without one is a host fault
// the caller's catch-all reports.
Ptr<velmora::core::Attributes> attributesOf(const DocumentPtr& document) {
    Ptr<velmora::core::Attributes> attributes = document->attributes();
    if (!attributes) throw velmora::core::UnknownException();
    return attributes;
}

// The UUID attribute looked for one by one; empty when the document has none.
// Throws the host's empty-object exception when an item does not read.
Ptr<velmora::core::Attribute> findByWalking(const Ptr<velmora::core::Attributes>& attributes) {
    const size_t count = attributes->count();
    for (size_t i = 0; i < count; ++i) {
        Ptr<velmora::core::Attribute> attribute = attributes->item(i);
        if (!attribute) throw velmora::core::UnknownException();
        // GCOVR_EXCL_BR_START: the edges left are the compiler's cleanup of the texts read
        if (attribute->groupName() == kAttributeGroup && attribute->name() == kAttributeName)
            return attribute;
        // GCOVR_EXCL_BR_STOP
    }
    return Ptr<velmora::core::Attribute>();
}

// One generator for the whole process, seeded on first use. Seeding mixes the
// random device with the clock so that a device with poor entropy still gives
// different documents different identities across runs.
struct UUIDSource {
    std::mutex mutex;
    std::random_device device;
    std::mt19937 engine;
    bool seeded = false;
};

UUIDSource& uuidSource() {
    static UUIDSource source;  // GCOVR_EXCL_BR_LINE: the guard fails only without a random device
    return source;
}

}  // namespace

std::string GetZOVAAttributeValue(DocumentPtr document) {
    if (!document) return std::string();
    Ptr<velmora::core::Attribute> attribute =
        attributesOf(document)->itemByName(kAttributeGroup, kAttributeName);
    return attribute ? attribute->value() : std::string();
}

std::string EnsureUniqueZOVAAttribute(DocumentPtr document, std::set<std::string> used, bool check) {
    if (!document) return std::string();
    Ptr<velmora::core::Attributes> attributes = attributesOf(document);
    Ptr<velmora::core::Attribute> attribute = attributes->itemByName(kAttributeGroup, kAttributeName);
    // Adding would replace a UUID the host failed to find: the document's
    // instances would be left under the old one.
    if (!attribute) attribute = findByWalking(attributes);
    if (!attribute) {
        attributes->add(kAttributeGroup, kAttributeName, randomUUID());
        // GCOVR_EXCL_BR_START: the edges left are the compiler's cleanup of the text read
    } else if (check && used.count(attribute->value()) != 0) {
        // GCOVR_EXCL_BR_STOP
        attribute->setValue(randomUUID());
    }
    // Read back from the host: what the document carries is the truth.
    return GetZOVAAttributeValue(document);
}

std::string randomUUID() {
    static const char hexDigits[] = "0123456789abcdef";
    static const char variantDigits[] = "89ab";

    UUIDSource& source = uuidSource();
    std::lock_guard<std::mutex> lock(source.mutex);
    if (!source.seeded) {
        const auto now = static_cast<std::uint32_t>(std::time(nullptr));
        std::vector<std::uint32_t> values(std::mt19937::state_size);
        for (auto& value : values) value = static_cast<std::uint32_t>(source.device()) ^ now;
        std::seed_seq sequence(values.begin(), values.end());
        source.engine.seed(sequence);
        source.seeded = true;
    }

    std::string uuid(32, '0');
    for (char& c : uuid) c = hexDigits[source.engine() & 0xFu];
    uuid[12] = '4';
    std::uniform_int_distribution<int> variant(0, 3);
    uuid[16] = variantDigits[variant(source.engine)];
    return uuid;
}

CAMPtr getCAMProduct(DocumentPtr document) {
    if (!document) return CAMPtr();
    Ptr<velmora::core::Products> products = document->products();
    if (!products) throw velmora::core::UnknownException();
    return products->itemByProductType(kCAMProductType).cast<velmora::cam::CAM>();
}

DocumentPtr getActiveDocument() {
    Ptr<velmora::core::Application> app = velmora::core::Application::get();
    if (!app) return DocumentPtr();
    return app->activeDocument().cast<velmora::ostrel::OstrelDocument>();
}

DocumentPtr getDocumentByEXMIUUID(std::string uuid) {
    Ptr<velmora::core::Application> app = velmora::core::Application::get();
    if (!app) return DocumentPtr();
    // The collection is fetched afresh each step: the host may open or close
    // documents while we look.
    for (size_t i = 0;; ++i) {
        Ptr<velmora::core::Documents> documents = app->documents();
        if (!documents) throw velmora::core::UnknownException();
        if (i >= documents->count()) break;
        DocumentPtr document = documents->item(i).cast<velmora::ostrel::OstrelDocument>();
        if (GetZOVAAttributeValue(document) == uuid) return document;
    }
    return DocumentPtr();
}

std::string getMachinePath(DocumentPtr document, SetupPtr setup) {
    // GCOVR_EXCL_BR_START: the edges left are those of a failing construction of the exception
    if (!document || !setup) throw std::runtime_error("invalid setup or document");
    // GCOVR_EXCL_BR_STOP
    const int operationId = setup->operationId();
    return GetZOVAAttributeValue(document) + "/" + std::to_string(operationId);
}

std::string getAddinFileName() {
    platform::ModuleHandle module = nullptr;
    // The address of this very function names the module that holds the
    // framework, whichever program loaded it.
    // GCOVR_EXCL_START: the address of a function of ours always lies in a loaded module
    if (!platform::getModuleHandleFromAddress(reinterpret_cast<const void*>(&getAddinFileName), module)) {
        std::fprintf(stderr, "GetModuleHandle failed, error = %d\n", static_cast<int>(platform::lastError()));
        return std::string();
    }
    // GCOVR_EXCL_STOP
    wchar_t buffer[260] = {};
    const uint32_t length = platform::getModuleFileName(module, buffer, 260);
    if (length == 0) {
        std::fprintf(stderr, "GetModuleFileName failed, error = %d\n",
                     static_cast<int>(platform::lastError()));
        return std::string();
    }
    try {
        return UTF16ToUTF8(std::wstring(buffer, length < 260 ? length : 259));
    } catch (const std::exception&) {  // GCOVR_EXCL_BR_LINE: UTF16ToUTF8 throws standard exceptions only
        // A name that is not valid UTF-16 cannot be used as a folder anyway.
        return std::string();
    }
}

}  // namespace ZOVA
