// The nesting guard in front of the machine file's parser. Whatever the
// bytes, a file the guard lets through must not make RapidXML descend into
// more elements at once than the limit: for a file the parser accepts, the
// parsed document is no deeper than the limit. A file the parser refuses
// after descending far beyond the limit overflows the stack, which the
// fuzzer reports as a crash (run it with a -max_len large enough for deep
// files). A small limit keeps the inputs that matter short; the property
// holds for any limit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <rapidxml/rapidxml.hpp>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "zova/machines/xml_nesting.h"

namespace {

constexpr std::size_t kLimit = 16;

// Elements open at once; called only on documents the guard let through, so
// the recursion is bounded by the property under test (or fails it first).
std::size_t depthOf(const rapidxml::xml_node<char>* node, std::size_t above) {
    FUZZ_CHECK(above <= kLimit, "the parser descended deeper than the guard allows");
    std::size_t deepest = 0;
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element)
            deepest = std::max(deepest, 1 + depthOf(child, above + 1));
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    try {
        ZOVA::checkXmlNesting(text.data(), kLimit);
    } catch (const rapidxml::parse_error& error) {
        FUZZ_CHECK(std::string(error.what()) == "element nesting too deep",
                   "the guard failed for another reason");
        return 0;
    }
    rapidxml::xml_document<char> document;
    try {
        document.parse<rapidxml::parse_default>(text.data());
    } catch (const rapidxml::parse_error&) {
        return 0;
    }
    FUZZ_CHECK(depthOf(&document, 0) <= kLimit, "the parser descended deeper than the guard allows");
    return 0;
}
