// The machine instance registry's changes to a path it holds nothing under, or
// to an instance it does not hold: each says so and leaves every entry, and
// the heartbeat's flat list of instances, as they were.
#include "zova/machines/machine_instance_registry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/machines/machines_fixture.h"

namespace {

class MachineInstanceRegistryTest : public machinetest::MachinesTest {
protected:
    std::shared_ptr<ZOVA::IExtensibleMachine> makeMachine(int operationId) {
        return std::make_shared<machinetest::RecordingMachine>("ua", operationId,
                                                               machinetest::printerFamily());
    }
};

TEST_F(MachineInstanceRegistryTest, ChangesToWhatIsNotThereSayNoAndChangeNothing) {
    ZOVA::MachineInstanceRegistry registry;
    const auto stored = makeMachine(1);
    const auto stranger = makeMachine(2);
    ASSERT_TRUE(registry.add("ua/1", ZOVA::MachineInstanceEntry{"id-1", "Quelvar", "PLX", {stored}}));
    ASSERT_EQ(registry.allInstances(), std::vector<ZOVA::IExtensibleMachine*>{stored.get()});

    struct Case {
        const char* what;
        std::function<bool()> change;
    };
    const std::vector<Case> cases = {
        {"a second entry under a taken path",
         [&] {
             return registry.add("ua/1", ZOVA::MachineInstanceEntry{"id-2", "Other", "FDM", {stranger}});
         }},
        {"taking from an empty path", [&] { return !registry.take("ua/9").instances.empty(); }},
        {"removing from an empty path", [&] { return registry.removeInstance("ua/9", stored.get()); }},
        {"removing an instance the path does not hold",
         [&] { return registry.removeInstance("ua/1", stranger.get()); }},
        {"adding an instance to an empty path", [&] { return registry.addInstance("ua/9", stranger); }},
        {"recording a machine for an empty path",
         [&] { return registry.recordMachine("ua/9", "id-2", "Other", "FDM"); }},
        {"settling an empty path", [&] { return registry.settle("ua/9", false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.change());
        EXPECT_EQ(registry.size(), 1u);
        EXPECT_EQ(registry.count("ua/9"), 0u);
        const ZOVA::MachineInstanceEntry& entry = registry.at("ua/1");
        EXPECT_EQ(entry.machineId, "id-1");
        EXPECT_EQ(entry.vendor, "Quelvar");
        EXPECT_EQ(entry.technology, "PLX");
        EXPECT_TRUE(entry.settled);
        EXPECT_EQ(registry.allInstances(), std::vector<ZOVA::IExtensibleMachine*>{stored.get()});
    }
}

}  // namespace
