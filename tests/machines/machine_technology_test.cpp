#include <exception>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/machines/machines_fixture.h"
#include "zova/machines/machine_instance_entry.h"
#include "zova/machines/machine_technology.h"

namespace {

using machinetest::machine;
using velmora::core::Ptr;
using velmora::cam::Machine;

std::string repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

class MachineTechnologyTest : public machinetest::MachinesTest {
protected:
    MachineTechnologyTest() { makeDocument("A", "ua"); }

    Ptr<Machine> machineOf(const hostsim::MachineSpec& spec) {
        const int id = host.addSetup("A", std::string("S") + std::to_string(++setups), spec);
        return setup("A", id)->machine();
    }

    hostsim::MachineSpec raw(const std::string& bytes) {
        hostsim::MachineSpec spec = machine("m", "v", std::nullopt);
        spec.rawMachineFile = bytes;
        return spec;
    }

    int setups = 0;
};

TEST_F(MachineTechnologyTest, ReadsTheTechnologyAttributeOfTheAdditiveBlock) {
    const std::string none = ZOVA::kNoAdditiveTechnology;
    hostsim::MachineSpec cannotWrite = machine("m", "v", std::string("PLX"));
    cannotWrite.writeFails = true;
    struct Case {
        const char* what;
        hostsim::MachineSpec spec;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"host file", machine("m", "v", std::string("PLX")), "PLX"},
        {"no additive block", machine("m", "v", std::nullopt), none},
        {"empty attribute", machine("m", "v", std::string("")), ""},
        {"escaped characters", machine("m", "v", std::string("A&B <\"x\"> 'y'")), "A&B <\"x\"> 'y'"},
        {"non-ASCII", machine("m", "v", std::string("Dr\xC3\xBC" "ck")), "Dr\xC3\xBC" "ck"},
        {"byte order mark", raw("\xEF\xBB\xBF<machine><additive technology=\"SLA\"/></machine>"), "SLA"},
        {"no byte order mark", raw("<machine><additive technology=\"SLA\"/></machine>"), "SLA"},
        {"character references", raw("<machine><additive technology=\"&#x50;L&#88;&amp;\"/></machine>"), "PLX&"},
        {"first of each", raw("<?xml version=\"1.0\"?><!-- c --><other/><machine><x/><additive technology=\"T1\" "
                              "technology=\"T2\"/><additive technology=\"T3\"/></machine><machine><additive "
                              "technology=\"T4\"/></machine>"),
         "T1"},
        {"names are case-sensitive", raw("<Machine><additive technology=\"X\"/></Machine>"), none},
        {"attribute name case", raw("<machine><additive Technology=\"X\"/></machine>"), none},
        {"additive not a direct child", raw("<machine><g><additive technology=\"X\"/></g></machine>"), none},
        {"empty file", raw(""), none},
        {"only a byte order mark", raw("\xEF\xBB\xBF"), none},
        {"file not written", cannotWrite, none},
        {"nested deeply, within bounds", raw("<machine><additive technology=\"DEEP\"/>" + repeat("<a>", 200) +
                                             repeat("</a>", 200) + "</machine>"),
         "DEEP"},
        {"tags inside comments, CDATA and attribute values do not nest",
         raw("<machine note=\"a>b<c\"><!-- " + repeat("<a>", 1000) + " --><![CDATA[" + repeat("<b>", 1000) +
             "]]>" + repeat("<e/>", 1000) + "<additive technology=\"C\"/></machine>"),
         "C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZOVA::readMachineTechnology(machineOf(c.spec)), c.expected) << c.what;
        EXPECT_EQ(machineFiles(), std::vector<std::string>()) << c.what;
    }
}

TEST_F(MachineTechnologyTest, MalformedFileRaisesTheParseErrorAndLeavesNoFile) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;  // nullptr: any text
    };
    const std::vector<Case> cases = {
        {"plain text", "no xml here", "expected <"},
        {"byte order mark then text", "\xEF\xBB\xBF" "garbage", "expected <"},
        {"part of a byte order mark", "\xEF\xBB" "<machine/>", "expected <"},
        {"its first byte alone", "\xEF" "<machine/>", "expected <"},
        {"unclosed element", "<machine><additive technology=\"X\"/>", nullptr},
        {"mismatched end tag", "<machine><additive technology=\"X\"></machine>", nullptr},
        {"unterminated attribute", "<machine><additive technology=\"X/></machine>", nullptr},
        // The parser descends once per level on the host's stack: refused
        // before it could run out of stack.
        {"nested beyond any machine file", "<machine>" + repeat("<a>", 100000), "element nesting too deep"},
    };
    for (const auto& c : cases) {
        const auto theMachine = machineOf(raw(c.bytes));
        try {
            ZOVA::readMachineTechnology(theMachine);
            ADD_FAILURE() << c.what << ": no parse error";
        } catch (const std::exception& error) {
            if (c.error) {
                EXPECT_STREQ(error.what(), c.error) << c.what;
            }
        }
        EXPECT_EQ(machineFiles(), std::vector<std::string>()) << c.what;
    }
}

TEST_F(MachineTechnologyTest, NullMachineFailsWithTheHostException) {
    EXPECT_THROW(ZOVA::readMachineTechnology(Ptr<Machine>()), velmora::core::UnknownException);
}

// Without "TMP" the file goes into the system's temporary folder ("TEMP"
// next), never at the root.
TEST_F(MachineTechnologyTest, MachineFileGoesIntoTheTemporaryVelmoraFolder) {
    struct Case {
        std::optional<std::string> tmp;
        std::optional<std::string> temp;
        std::string expected;
    };
#ifdef _WIN32
    // The system names its temporary folder by a full path of its own.
    const std::string other = "C:\\other";
#else
    const std::string other = "/other";
#endif
    const Case cases[] = {
        {std::string("/some/tmp"), other, "/some/tmp/Velmora//abc.machine"},
        {std::string(""), other, other + "/Velmora//abc.machine"},
        {std::nullopt, other + "/", other + "/Velmora//abc.machine"},
        {std::nullopt, std::string("C:\\Users\\u\\Temp\\"), "C:\\Users\\u\\Temp/Velmora//abc.machine"},
    };
    for (const auto& c : cases) {
        sandbox.setEnv("TMP", c.tmp);
        sandbox.setEnv("TEMP", c.temp);
        EXPECT_EQ(ZOVA::machineFilePath("abc"), c.expected) << c.tmp.value_or("(unset)");
    }
}

TEST_F(MachineTechnologyTest, ATemporaryFolderThatIsTheRootGivesNoMachineFile) {
#ifdef _WIN32
    GTEST_SKIP() << "the system names its temporary folder";
#endif
    const auto theMachine = machineOf(machine("m", "v", std::string("PLX")));
    const std::string temp = sandbox.temp().string();
    const bool velmoraAtRoot = std::filesystem::exists("/Velmora");
    sandbox.setEnv("TMP", std::nullopt);
    sandbox.setEnv("TEMP", std::string("/"));
    const std::string path = ZOVA::machineFilePath("abc");
    // Nowhere to have the file written: the technology is unknown, and nothing
    // lands at the root.
    const std::string technology = ZOVA::readMachineTechnology(theMachine);
    const bool velmoraAtRootAfter = std::filesystem::exists("/Velmora");
    // Back before the host is reset, which makes its folder under TEMP.
    sandbox.setEnv("TEMP", temp);
    EXPECT_EQ(path, "");
    EXPECT_EQ(technology, ZOVA::kNoAdditiveTechnology);
    EXPECT_EQ(velmoraAtRootAfter, velmoraAtRoot);
}

TEST_F(MachineTechnologyTest, WithoutTMPTheProbeStillLeavesNoFile) {
    const auto rootMachineFiles = [] {
        std::set<std::string> found;
        std::error_code error;
        for (std::filesystem::directory_iterator it("/", error), end; !error && it != end; it.increment(error))
            if (it->path().extension() == ".machine") found.insert(it->path().string());
        return found;
    };
    const auto theMachine = machineOf(machine("m", "v", std::string("PLX")));
    const auto before = rootMachineFiles();
    sandbox.setEnv("TMP", std::nullopt);
    const std::string technology = ZOVA::readMachineTechnology(theMachine);
    // Written into "TEMP" + "/Velmora", where the host's folder is: read, then
    // gone (the fixture checks); never at the root.
    EXPECT_EQ(technology, "PLX");
    EXPECT_EQ(rootMachineFiles(), before);
}

}  // namespace
