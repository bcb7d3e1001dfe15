// Document attribute values as the framework uses them: as a document's UUID,
// to find the document again, and in the machine path of its setups. The
// input holds two attribute values separated by a NUL byte, the first four
// bytes being a setup's operation id. In the simulated host: the value reads
// back as stored (up to a NUL, where host texts end), the machine path is
// that value, "/" and the operation id, the document is found by its value,
// and a second document carrying a value already in use gets a fresh UUID.
#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "hostsim/control.h"
#include "zova/core/document_identity.h"

namespace {

using velmora::core::Application;

ZOVA::DocumentPtr documentNamed(const std::string& name) {
    auto documents = Application::get()->documents();
    for (size_t i = 0; i < documents->count(); ++i) {
        auto document = documents->item(i);
        if (document->name() == name) return document.cast<velmora::ostrel::OstrelDocument>();
    }
    return ZOVA::DocumentPtr();
}

bool isFreshUUID(const std::string& text) {
    if (text.size() != 32) return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    int32_t operationId = 0;
    std::memcpy(&operationId, data, 4);
    const std::string rest = fuzzsupport::bytesOf(data + 4, size - 4);
    const size_t split = rest.find('\0');
    const std::string first = rest.substr(0, split);
    const std::string second = split == std::string::npos ? std::string() : rest.substr(split + 1);
    const std::string secondStored = second.substr(0, second.find('\0'));

    hostsim::Host& host = hostsim::Host::instance();
    host.reset();
    host.createDocument("A");
    host.setAttribute("A", "ZOVA", "DocumentUUID", first);
    host.createDocument("B");
    host.setAttribute("B", "ZOVA", "DocumentUUID", second);
    host.addSetup("A", std::string("S"), std::nullopt, operationId);

    const ZOVA::DocumentPtr a = documentNamed("A");
    const ZOVA::DocumentPtr b = documentNamed("B");
    FUZZ_CHECK(a && b, "the documents are not there");
    FUZZ_CHECK(ZOVA::GetZOVAAttributeValue(a) == first, "the value does not read back as stored");
    FUZZ_CHECK(ZOVA::GetZOVAAttributeValue(b) == secondStored,
               "the second value does not read back as stored");

    auto setup = ZOVA::getCAMProduct(a)->setups()->itemByOperationId(operationId);
    FUZZ_CHECK(setup, "the setup is not found by its operation id");
    FUZZ_CHECK(ZOVA::getMachinePath(a, setup) == first + "/" + std::to_string(operationId),
               "the machine path is not the value, \"/\" and the operation id");

    const ZOVA::DocumentPtr found = ZOVA::getDocumentByEXMIUUID(first);
    FUZZ_CHECK(found && ZOVA::GetZOVAAttributeValue(found) == first,
               "the document is not found by its value");

    const std::string ensured = ZOVA::EnsureUniqueZOVAAttribute(b, std::set<std::string>{first}, true);
    FUZZ_CHECK(ensured == ZOVA::GetZOVAAttributeValue(b),
               "the value returned is not the one the document carries");
    if (secondStored == first) {
        FUZZ_CHECK(isFreshUUID(ensured), "a value in use was not replaced by a fresh UUID");
    } else {
        FUZZ_CHECK(ensured == secondStored, "a value not in use was changed");
    }
    host.reset();
    return 0;
}
