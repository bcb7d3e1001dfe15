// The model's reading of a setup's machine: what the add-in can learn from the
// host and the machine file, and whether the Quelvar family claims it.
#include "machine_claim.h"

#include <gtest/gtest.h>

namespace {

using hostsim::MachineSpec;
using productmodel::MachineIdentity;

struct Case {
    const char* label;
    std::optional<MachineSpec> machine;
    bool readable;
    const char* technology;
    bool claimed;
};

MachineSpec spec(const char* id, const char* vendor, const char* technology) {
    MachineSpec machine;
    if (id) machine.id = id;
    if (vendor) machine.vendor = vendor;
    if (technology) machine.technology = technology;
    return machine;
}

MachineSpec raw(const char* text) {
    MachineSpec machine = spec("mill-3", "Millers", nullptr);
    machine.rawMachineFile = text;
    return machine;
}

MachineSpec writeFails(MachineSpec machine) {
    machine.writeFails = true;
    return machine;
}

const Case kCases[] = {
    {"NoMachine", std::nullopt, true, "", false},
    {"QuelvarByEverything", spec("893a0f43-8e63-4afd-ba1f-c6eb4326140d", "Quelvar", "PLX"), true, "PLX",
     true},
    {"IdInCapitals", spec("893A0F43-8E63-4AFD-BA1F-C6EB4326140D", nullptr, nullptr), true,
     "NO-ADDITIVE-TECHNOLOGY", true},
    {"TechnologyAlone", spec("sla-1", "Resinworks", "PLX"), true, "PLX", true},
    {"TechnologyInOtherCase", spec("sla-1", "Resinworks", "plx"), true, "plx", false},
    {"VendorAloneClaimsNothing", spec("x", "Quelvar", "FFF"), true, "FFF", false},
    {"FileNotWrittenHidesTheTechnology", writeFails(spec("sla-1", "Resinworks", "PLX")), true,
     "NO-ADDITIVE-TECHNOLOGY", false},
    {"FileNotWrittenKeepsTheId", writeFails(spec("893a0f43-8e63-4afd-ba1f-c6eb4326140d", "", "PLX")), true,
     "NO-ADDITIVE-TECHNOLOGY", true},
    {"RawFileNamesPLX", raw("<machine><additive technology=\"PLX\"/></machine>"), true, "PLX", true},
    {"EmptyRawFile", raw(""), true, "NO-ADDITIVE-TECHNOLOGY", false},
    {"RawTextIsNoXml", raw("not a machine"), false, "", false},
    {"RawFileCutShort", raw("<machine id=\"x\""), false, "", false},
    {"RawFileUnclosed", raw("<a><b></a>"), false, "", false},
};

class MachineClaim : public ::testing::TestWithParam<Case> {};

TEST_P(MachineClaim, ReadsWhatTheAddInCanRead) {
    const Case& c = GetParam();
    const auto identity = productmodel::readIdentity(c.machine);
    ASSERT_EQ(identity.has_value(), c.readable);
    if (!identity) return;
    EXPECT_EQ(identity->technology, c.technology);
    EXPECT_EQ(productmodel::claimedByQuelvar(*identity), c.claimed);
}

std::string caseName(const ::testing::TestParamInfo<Case>& param) { return param.param.label; }

INSTANTIATE_TEST_SUITE_P(Machines, MachineClaim, ::testing::ValuesIn(kCases), caseName);

TEST(MachineClaim, AMachineIsTheSameWhileItSharesOneOfItsThreeTexts) {
    const MachineIdentity printer{"893a0f43-8e63-4afd-ba1f-c6eb4326140d", "Quelvar", "PLX"};
    EXPECT_TRUE(productmodel::sameMachine(printer, {"other", "Quelvar", "FFF"}));
    EXPECT_TRUE(productmodel::sameMachine(printer, {"893a0f43-8e63-4afd-ba1f-c6eb4326140d", "", ""}));
    // Texts unknown on both sides are nothing in common: a printer known by its
    // technology alone is another machine once the setup has none, and a
    // printer known by its id is another machine than a mill though neither
    // machine file names a technology.
    EXPECT_FALSE(productmodel::sameMachine({"", "", "PLX"}, {"", "", ""}));
    EXPECT_FALSE(
        productmodel::sameMachine({"mill-3", "Millers", "NO-ADDITIVE-TECHNOLOGY"},
                                  {"893a0f43-8e63-4afd-ba1f-c6eb4326140d", "", "NO-ADDITIVE-TECHNOLOGY"}));
    EXPECT_TRUE(productmodel::sameMachine({"mill-3", "Millers", "NO-ADDITIVE-TECHNOLOGY"},
                                          {"mill-4", "Millers", "NO-ADDITIVE-TECHNOLOGY"}));
    // The id is compared exactly here, unlike the definition's claim.
    EXPECT_FALSE(
        productmodel::sameMachine(printer, {"893A0F43-8E63-4AFD-BA1F-C6EB4326140D", "Other", "FFF"}));
}

}  // namespace

namespace {

TEST(MachineClaim, RawOptionsAreReadAsTheScenarioQuotesThem) {
    EXPECT_TRUE(
        productmodel::wellFormedMachineFile("raw=\"<machine><additive technology=\\\"PLX\\\"/></machine>\""));
    EXPECT_TRUE(productmodel::wellFormedMachineFile("raw=\"\""));
    EXPECT_FALSE(productmodel::wellFormedMachineFile("raw=\"not a machine\""));
    EXPECT_FALSE(productmodel::wellFormedMachineFile("raw=\"<a><b></a>\""));
    EXPECT_FALSE(productmodel::wellFormedMachineFile("technology=PLX"));
}

}  // namespace
