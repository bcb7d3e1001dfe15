/*
 * Exercises IExtensibleMachine alone with the printer family's definition. The tests cover how the
 * machine path joins a document UUID and an operation id, which lifecycle calls log and which
 * reach the overridable hooks, and what the destructor and copy constructor do. They also show
 * that setup() asks the host afresh on each call. After log.mark(), entries() and count() see only
 * what follows.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/machines/machines_fixture.h"
#include "zova/machines/extensible_machine.h"

namespace {

using machinetest::RecordingMachine;
using testsupport::Entry;
using ZOVA::IExtensibleMachine;

class ExtensibleMachineTest : public machinetest::MachinesTest {
protected:
    ZOVA::MachineDefinition definition = machinetest::printerFamily();
};

TEST_F(ExtensibleMachineTest, MachinePathJoinsDocumentUUIDAndOperationId) {
    struct Case {
        std::string uuid;
        int operationId;
        std::string path;
    };
    const std::vector<Case> cases = {{"d1", 12, "d1/12"}, {"d1", -3, "d1/-3"}, {"", 12, "/12"}, {"d1", 0, "d1/0"}};
    for (const auto& c : cases) {
        IExtensibleMachine instance(c.uuid, c.operationId, definition);
        EXPECT_EQ(instance.machinePath(), c.path);
    }
}

// The constructor and destructor do not call onCreate or beforeDestroy, so the test calls them
// itself. Default onHeartBeat adds no log entry, which is why it is absent from the expected list.
TEST_F(ExtensibleMachineTest, DefaultHooksLogTheirMachinePathAndTheLifecycleIsLogged) {
    {
        IExtensibleMachine instance("d1", 12, definition);
        EXPECT_FALSE(instance.isActive());
        instance.onCreate();
        instance.activate();
        instance.onChange();
        instance.onHeartBeat();
        instance.deactivate();
        instance.beforeDestroy();
    }
    const std::vector<Entry> expected = {
        {"IExtensibleMachine::IExtensibleMachine", "ExtensibleMachine \"d1/12\" is being created"},
        {"IExtensibleMachine::onCreate", "d1/12"},
        {"IExtensibleMachine::activate", "ExtensibleMachine \"d1/12\" is being activated"},
        {"IExtensibleMachine::onActivate", "d1/12"},
        {"IExtensibleMachine::onChange", "d1/12"},
        {"IExtensibleMachine::deactivate", "ExtensibleMachine \"d1/12\" is being deactivated"},
        {"IExtensibleMachine::onDeactivate", "d1/12"},
        {"IExtensibleMachine::beforeDestroy", "d1/12"},
        {"IExtensibleMachine::~IExtensibleMachine", "ExtensibleMachine \"d1/12\" is being destroyed"},
    };
    EXPECT_EQ(log.entries(), expected);
}

// A hook that reports what the instance says about itself while it runs.
class StateProbe : public IExtensibleMachine {
public:
    using IExtensibleMachine::IExtensibleMachine;
    // The recorded strings show isActive() already true inside onActivate and already false inside
    // onDeactivate.
    void onActivate() override { seen.push_back(std::string("onActivate:") + (isActive() ? "active" : "inactive")); }
    void onDeactivate() override {
        seen.push_back(std::string("onDeactivate:") + (isActive() ? "active" : "inactive"));
    }
    std::vector<std::string> seen;
};

// Every activate call logs, but onActivate runs only on a change from inactive. Deactivate on an
// inactive instance logs nothing. So three activate calls give three log lines, while three
// deactivate calls give one line and one hook.
TEST_F(ExtensibleMachineTest, HooksRunOnlyOnRealTransitionsAndSeeTheNewState) {
    StateProbe instance("d1", 5, definition);
    log.mark();
    instance.deactivate();  // inactive already: silent
    EXPECT_TRUE(log.entries().empty());
    instance.activate();
    instance.activate();  // logged again, no hook
    instance.deactivate();
    instance.deactivate();  // silent
    instance.activate();
    EXPECT_EQ(instance.seen,
              (std::vector<std::string>{"onActivate:active", "onDeactivate:inactive", "onActivate:active"}));
    EXPECT_EQ(log.count("IExtensibleMachine::activate", "ExtensibleMachine \"d1/5\" is being activated"), 3u);
    EXPECT_EQ(log.count("IExtensibleMachine::deactivate", "ExtensibleMachine \"d1/5\" is being deactivated"), 1u);
    EXPECT_TRUE(instance.isActive());
}

// Destroying an active instance skips onDeactivate and beforeDestroy. The journal is emptied
// first, so only the destruction entry is compared.
TEST_F(ExtensibleMachineTest, DeletingAnActiveInstanceCallsNoHook) {
    auto instance = std::make_unique<RecordingMachine>("d1", 3, definition);
    instance->activate();
    takeJournal();
    log.mark();
    instance.reset();
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:destroyed:d1/3"});
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"IExtensibleMachine::~IExtensibleMachine",
                                                   "ExtensibleMachine \"d1/3\" is being destroyed"}}));
}

// A copy carries the path, the active flag and the definition, yet logs no creation line as a
// constructed instance does.
TEST_F(ExtensibleMachineTest, CopyKeepsPathStateAndDefinitionAndLogsNothing) {
    IExtensibleMachine original("d1", 4, definition);
    original.activate();
    log.mark();
    IExtensibleMachine copy(original);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(copy.machinePath(), "d1/4");
    EXPECT_TRUE(copy.isActive());
    EXPECT_EQ(copy.machineDefinition().name, "Printer");
}

// setup() resolves the setup from the document UUID and operation id on each call. Deleting S1, or
// closing A, empties later answers. These lookups add nothing to the log.
TEST_F(ExtensibleMachineTest, SetupFindsItsSetupUntilTheSetupOrDocumentGoes) {
    makeDocument("A", "uuid-a");
    const int first = host.addSetup("A", std::string("S1"), std::nullopt);
    const int second = host.addSetup("A", std::string("S2"), std::nullopt);
    IExtensibleMachine ofFirst("uuid-a", first, definition);
    IExtensibleMachine ofSecond("uuid-a", second, definition);
    IExtensibleMachine unknown("no-such-document", first, definition);

    ASSERT_TRUE(ofFirst.setup());
    EXPECT_EQ(ofFirst.setup()->name(), "S1");
    EXPECT_FALSE(unknown.setup());

    host.deleteSetup("A", "S1");
    log.mark();
    EXPECT_FALSE(ofFirst.setup());
    ASSERT_TRUE(ofSecond.setup());
    host.closeDocument("A");
    EXPECT_FALSE(ofSecond.setup());
    EXPECT_TRUE(log.entries().empty());
}

// setup() is empty both when the document lacks a CAM product and when the host reports no
// application.
TEST_F(ExtensibleMachineTest, SetupIsEmptyWhenTheDocumentHasNoCAMProductOrNoHost) {
    makeDocument("A", "uuid-a", false);
    IExtensibleMachine instance("uuid-a", 1, definition);
    EXPECT_FALSE(instance.setup());
    host.setApplicationAvailable(false);
    EXPECT_FALSE(instance.setup());
}

}  // namespace
