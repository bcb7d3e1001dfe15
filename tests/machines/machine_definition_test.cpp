#include "zova/machines/machine_definition.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/machines/machines_fixture.h"
#include "zova/zova.h"

namespace {

using machinetest::family;
using machinetest::kPrinterId;
using ZOVA::MachineDefinition;

struct SupportsCase {
    const char* what;
    std::string machineId;
    std::string vendor;
    std::string technology;
    bool expected;
};

// One definition claiming an id, a vendor and a technology.
MachineDefinition claimingAll() { return family("All", {kPrinterId, "Caf\xC3\xA9-X"}, {"Quelvar"}, {"PLX"}); }

TEST(MachineDefinitionTest, SupportsMatchesIdsWithoutCaseAndVendorsAndTechnologiesExactly) {
    const std::vector<SupportsCase> cases = {
        {"id exact", kPrinterId, "Other", "FDM", true},
        {"id in capitals", "893A0F43-8E63-4AFD-BA1F-C6EB4326140D", "", "", true},
        {"id with a prefix", "x" + kPrinterId, "", "", false},
        {"id with a trailing blank", kPrinterId + " ", "", "", false},
        {"non-ASCII letter in other case", "CAF\xC3\x89-X", "", "", false},
        {"ASCII letters folded, non-ASCII unchanged", "CAF\xC3\xA9-x", "", "", true},
        {"vendor exact", "unknown", "Quelvar", "FDM", true},
        {"vendor in other case", "unknown", "quelvar", "FDM", false},
        {"technology exact", "unknown", "Other", "PLX", true},
        {"technology in lower case", "unknown", "Other", "plx", false},
        {"nothing matches", "unknown", "Other", "FDM", false},
        {"three empty strings", "", "", "", false},
    };
    const MachineDefinition definition = claimingAll();
    for (const auto& c : cases)
        EXPECT_EQ(definition.supports(c.machineId, c.vendor, c.technology), c.expected) << c.what;
}

TEST(MachineDefinitionTest, EmptyListsSupportNothingAndEmptyEntriesMatchEmptyArguments) {
    const MachineDefinition empty;
    EXPECT_FALSE(empty.supports("", "", ""));
    EXPECT_FALSE(empty.supports(kPrinterId, "Quelvar", "PLX"));

    EXPECT_TRUE(family("E", {}, {""}, {}).supports("x", "", "y"));
    EXPECT_TRUE(family("E", {""}, {}, {}).supports("", "v", "t"));
    EXPECT_TRUE(family("E", {}, {}, {""}).supports("x", "v", ""));
}

TEST(MachineDefinitionTest, CopyAnswersAndBuildsLikeTheOriginal) {
    testsupport::Sandbox sandbox;  // the machines made below write to the log
    const MachineDefinition original = claimingAll();
    MachineDefinition copy(original);
    MachineDefinition assigned;
    assigned = original;
    for (const MachineDefinition* d : {&copy, &assigned}) {
        EXPECT_EQ(d->name, "All");
        EXPECT_TRUE(d->supports("893A0F43-8E63-4AFD-BA1F-C6EB4326140D", "", ""));
        EXPECT_FALSE(d->supports("unknown", "Other", "plx"));
        std::unique_ptr<ZOVA::IExtensibleMachine> made(d->factory("u", 7, *d));
        EXPECT_NE(dynamic_cast<machinetest::RecordingMachine*>(made.get()), nullptr);
        EXPECT_EQ(made->machinePath(), "u/7");
    }
}

bool isEmpty(const MachineDefinition& definition) {
    return definition.name.empty() && definition.machineIds.empty() && definition.vendors.empty() &&
           definition.technologies.empty() && !definition.factory;
}

TEST(MachineDefinitionTest, MoveTakesEverythingOverAndLeavesTheSourceEmpty) {
    MachineDefinition source = claimingAll();
    MachineDefinition constructed(std::move(source));
    EXPECT_TRUE(isEmpty(source));
    EXPECT_EQ(constructed.machineIds.size(), 2u);
    EXPECT_TRUE(constructed.supports("", "Quelvar", ""));
    EXPECT_TRUE(static_cast<bool>(constructed.factory));

    MachineDefinition assigned = family("Old", {"old"}, {}, {});
    assigned = std::move(constructed);
    EXPECT_TRUE(isEmpty(constructed));
    EXPECT_EQ(assigned.name, "All");
    EXPECT_TRUE(assigned.supports("", "", "PLX"));
    EXPECT_FALSE(assigned.supports("old", "", ""));
    EXPECT_TRUE(static_cast<bool>(assigned.factory));
}

TEST(MachineDefinitionTest, AssigningADefinitionToItselfChangesNothing) {
    MachineDefinition definition = claimingAll();
    MachineDefinition& self = definition;
    definition = self;
    definition = std::move(self);
    EXPECT_EQ(definition.name, "All");
    EXPECT_EQ(definition.machineIds.size(), 2u);
    EXPECT_EQ(definition.vendors, std::vector<std::string>{"Quelvar"});
    EXPECT_EQ(definition.technologies, std::vector<std::string>{"PLX"});
    EXPECT_TRUE(static_cast<bool>(definition.factory));
}

TEST(MachineDefinitionTest, FactoryOfAnEmptyDefinitionThrowsBadFunctionCall) {
    const MachineDefinition empty;
    EXPECT_THROW(empty.factory("u", 1, empty), std::bad_function_call);
}

}  // namespace

// Any one list that names something is a claim: only a definition whose three
// lists are all empty is reported when the framework is made.
class MachineDefinitionClaimTest : public machinetest::MachinesTest {};

TEST_F(MachineDefinitionClaimTest, OneListThatNamesSomethingIsAClaim) {
    const std::vector<MachineDefinition> definitions = {
        family("By Id", {kPrinterId}, {}, {}),
        family("By Vendor", {}, {"Quelvar"}, {}),
        family("By Technology", {}, {}, {"PLX"}),
        family("Nothing", {}, {}, {}),
    };
    log.mark();
    const auto made = ZOVA::ZOVA::make("Test", definitions);
    EXPECT_EQ(log.messagesFrom("ZOVA::make"),
              (std::vector<std::string>{
                  "Creating ZOVA",
                  "Machine definition \"Nothing\" claims no machine: it has no id, vendor or technology"}));
}
