// The nesting guard in front of the machine file's parser: whatever a file
// holds, a file the guard lets through never makes the parser descend deeper
// than the limit.
#include "zova/machines/xml_nesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <rapidxml/rapidxml.hpp>
#include <string>
#include <vector>

#include "tests/machines/machines_fixture.h"
#include "zova/machines/machine_technology.h"

namespace {

// Repeats text the given number of times, where zero gives an empty string; the cases build tag
// runs with it, such as four "<a>" followed by four "</a>".
std::string repeat(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

// Elements open at once in the parsed document (the parser's descent).
std::size_t depthOf(const rapidxml::xml_node<char>* node) {
    // Counts element levels below node and ignores text, comments and other node kinds. For
    // "<a><a></a></a>" the document gives 1 + depthOf(outer a), which is 1 + (1 + 0) = 2.
    std::size_t deepest = 0;
    for (auto* child = node->first_node(); child; child = child->next_sibling())
        if (child->type() == rapidxml::node_element) deepest = std::max(deepest, 1 + depthOf(child));
    return deepest;
}

// This is true only when the guard throws rapidxml::parse_error, and then its message must be the
// nesting one. Any other exception escapes and fails the test, and a normal return means the guard
// let the text through.
bool guardRefuses(const std::string& text, std::size_t limit) {
    try {
        ZOVA::checkXmlNesting(text.c_str(), limit);
        return false;
    } catch (const rapidxml::parse_error& error) {
        EXPECT_STREQ(error.what(), "element nesting too deep");
        return true;
    }
}

// Each case checks the guard's verdict. Texts the guard lets through are then parsed by rapidxml
// itself and must not nest deeper than the limit, so a text the guard under-counts fails here even
// if its verdict was expected.
TEST(XmlNesting, TheGuardCountsWhatTheParserDescendsInto) {
    // With a limit of 4, four nested <a> pass and five are refused. A self-closing element inside
    // four open ones counts as a fifth level.
    const std::size_t limit = 4;
    struct Case {
        const char* what;
        std::string text;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"as deep as the limit", repeat("<a>", 4) + repeat("</a>", 4), false},
        {"one deeper", repeat("<a>", 5) + repeat("</a>", 5), true},
        {"a self-closing element one deeper", repeat("<a>", 4) + "<b/>" + repeat("</a>", 4), true},
        {"siblings do not add up", "<r>" + repeat("<a><b/></a>", 50) + "</r>", false},
        {"any other <! declaration ends at its first '>', brackets or not",
         "<![>" + repeat("<a>", 5) + repeat("</a>", 5), true},
        {"a declaration with an open bracket", "<r><!x[y>" + repeat("<a>", 4) + repeat("</a>", 4) + "</r>",
         true},
        {"a quote in an element name opens no attribute value", "<a\"><a><a><a><a>\"</a></a></a></a></a>",
         true},
        {"a quote in data opens nothing", "<r>\"" + repeat("<a>", 4) + repeat("</a>", 4) + "\"</r>", true},
        {"a doctype's internal subset may hold '>'",
         "<!DOCTYPE m [<!ENTITY x \"<a><a><a><a><a>\">]>" + repeat("<a>", 4) + repeat("</a>", 4), false},
        {"tags in comments, CDATA, instructions and attribute values",
         "<r v='<a><a><a><a>'><!--<a><a><a><a>--><![CDATA[<a><a><a><a>]]><?p <a><a><a><a>?></r>", false},
        {"a second byte order mark is skipped like the parser does",
         "\xEF\xBB\xBF" + repeat("<a>", 5) + repeat("</a>", 5), true},
        {"closing tags close whatever is open",
         repeat("<a>", 4) + repeat("</x >", 4) + repeat("<a>", 4) + repeat("</>", 4), false},
        {"after the point the parser fails, every '<' counts", "<r><a =>" + repeat("<a>", 4), true},
        // The parser fails on a doctype that never ends: nothing after it is read.
        {"a doctype that runs to the end", "<!DOCTYPE m SYSTEM 'x'", false},
        {"a doctype's internal subset that runs to the end", "<!DOCTYPE m [" + repeat("<a>", 5), false},
        {"nested brackets in a doctype's internal subset",
         "<!DOCTYPE m [<!ATTLIST a [x]>]>" + repeat("<a>", 5) + repeat("</a>", 5), true},
        {"an unterminated comment hides the rest", "<r><!--" + repeat("<a>", 5), false},
        {"an unterminated instruction hides the rest", "<r><?p " + repeat("<a>", 5), false},
        {"declarations in any case, and instructions that only begin like one",
         "<?XML v?><?xMl v?><?xmL?><?xM?><?X?><?xmlns?><?Xp?>" + repeat("<a>", 4) + repeat("</a>", 4), false},
        {"'<!-' and '<!DOCTYPE' without a space end at their '>'",
         "<r><!-x><!DOCTYPEx>" + repeat("<a>", 3) + repeat("</a>", 3) + "</r>", false},
        {"part of a byte order mark is no byte order mark", "\xEF\xBB" + repeat("<a>", 5), true},
        {"its first byte alone neither", "\xEF" + repeat("<a>", 5), true},
        {"a closing tag with more than a name", repeat("<a>", 4) + "</a b><a>", true},
        {"data that runs to the end", "<r>text", false},
        {"an attribute without '='", "<r b>" + repeat("<a>", 5), true},
        {"an attribute value without quotes", "<r b=c>" + repeat("<a>", 5), true},
        {"an attribute value that runs to the end", "<r b='" + repeat("<a>", 5), false},
        {"a '/' that does not close the element", "<r/x>" + repeat("<a>", 5), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(guardRefuses(c.text, limit), c.refused);
        // For refused texts only the verdict is checked; their parse depth is not measured.
        if (c.refused) continue;
        // rapidxml parses in place, so it needs a writable copy that ends in a null byte, which
        // c_str() does not provide.
        std::vector<char> buffer(c.text.begin(), c.text.end());
        buffer.push_back('\0');
        rapidxml::xml_document<char> document;
        try {
            document.parse<rapidxml::parse_default>(buffer.data());
        } catch (const rapidxml::parse_error&) {
            continue;  // a file the parser refuses is no deeper than where it stopped
        }
        // Measured from the document node, so this is the number of elements open at the deepest
        // point of the parse.
        EXPECT_LE(depthOf(&document), limit);
    }
}

class XmlNestingMachineFile : public machinetest::MachinesTest {};

// This runs the guard through readMachineTechnology on a machine file that the host hands over
// raw. The "<![>" declaration ahead of the nesting must not hide it from the guard at either
// depth.
TEST_F(XmlNestingMachineFile, ADeclarationAheadOfDeepNestingIsRefusedNotParsed) {
    makeDocument("D", "ud");
    for (std::size_t levels : {std::size_t{300}, std::size_t{100000}}) {
        SCOPED_TRACE(levels);
        hostsim::MachineSpec spec = machinetest::machine("m", "v", std::nullopt);
        // Only the 300-level text closes its elements; the 100000-level one stays open. Both must
        // still fail with the nesting message rather than any other parse error.
        spec.rawMachineFile = "<![>" + repeat("<a>", levels) + repeat("</a>", levels == 300 ? 300 : 0);
        // Naming the setup after its level keeps the two iterations' setups apart in the same
        // document.
        const int id = host.addSetup("D", std::string("S") + std::to_string(levels), spec);
        try {
            ZOVA::readMachineTechnology(setup("D", id)->machine());
            // Reaching this line means readMachineTechnology returned without throwing.
            ADD_FAILURE() << "no parse error";
        } catch (const std::exception& error) {
            EXPECT_STREQ(error.what(), "element nesting too deep");
        }
    }
}

}  // namespace
