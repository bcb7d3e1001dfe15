#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/machines/machines_fixture.h"

namespace {

using machinetest::kPrinterId;
using machinetest::machine;
using testsupport::Entry;
using ZOVA::DocumentPtr;
using ZOVA::SetupPtr;

const char* const kEnsure = "EXMIimpl::ensureExtensibleMachineInstances";
const char* const kActivate = "EXMIimpl::activateExtensibleMachineInstances";
const char* const kDeactivate = "EXMIimpl::deactivateExtensibleMachineInstances";
const char* const kDestroy = "EXMIimpl::destroyExtensibleMachineInstances";

Entry activated(const std::string& path) {
    return {"IExtensibleMachine::activate", "ExtensibleMachine \"" + path + "\" is being activated"};
}
Entry deactivated(const std::string& path) {
    return {"IExtensibleMachine::deactivate", "ExtensibleMachine \"" + path + "\" is being deactivated"};
}
Entry destroyed(const std::string& path) {
    return {"IExtensibleMachine::~IExtensibleMachine", "ExtensibleMachine \"" + path + "\" is being destroyed"};
}

class MachineRegistryTest : public machinetest::RegistryTest {
protected:
    // Document "A" (UUID "ua") with `printers` printer setups (operation ids
    // 1..n, named S1..Sn), all scanned.
    void documentWithPrinters(int printers) {
        makeDocument("A", "ua");
        for (int i = 1; i <= printers; ++i)
            host.addSetup("A", "S" + std::to_string(i), machine(kPrinterId, "Quelvar", std::string("PLX")));
        impl->ensureExtensibleMachineInstances(document("A"));
        takeJournal();
        log.mark();
    }

    void activateDirectly(const std::string& path) {
        for (auto& instance : impl->machineInstances.at(path).instances) instance->activate();
        takeJournal();
        log.mark();
    }
};

TEST_F(MachineRegistryTest, EnsureScansEverySetupAndKeepsOnlySupportedOnes) {
    makeDocument("A", "ua");
    host.addSetup("A", std::string("Printer"), machine(kPrinterId, "Quelvar", std::string("PLX")));
    host.addSetup("A", std::string("Mill"), machine("mill-1", "Acme", std::nullopt));
    host.addSetup("A", std::string("Empty"), std::nullopt);
    log.mark();
    impl->ensureExtensibleMachineInstances(document("A"));
    EXPECT_EQ(log.messagesFrom(kEnsure), std::vector<std::string>{"Document \"A\" has 3 setups.."});
    EXPECT_EQ(log.count("EXMIimpl::handlePotentialNewMachine", ""), 3u);
    EXPECT_EQ(registryKeys(), std::vector<std::string>{"ua/1"});
    EXPECT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Printer"});
    EXPECT_TRUE(takeJournal().empty()) << "no setup is active, so nothing is activated";
}

TEST_F(MachineRegistryTest, EnsureWithoutSetupsOrCAMOrDocumentMakesNothing) {
    makeDocument("A", "ua");
    makeDocument("NoCAM", "un", false);
    log.mark();
    impl->ensureExtensibleMachineInstances(document("A"));
    impl->ensureExtensibleMachineInstances(document("NoCAM"));
    impl->ensureExtensibleMachineInstances(DocumentPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kEnsure, "Document \"A\" has 0 setups.."},
                                                 {kEnsure, "Document \"NoCAM\" has no CAM product"}}));
    EXPECT_TRUE(impl->machineInstances.empty());
}

TEST_F(MachineRegistryTest, ActivatingASetupFirstDeactivatesTheOthersInIndexOrder) {
    documentWithPrinters(3);
    activateDirectly("ua/1");
    activateDirectly("ua/2");
    impl->activateExtensibleMachineInstances(document("A"), setup("A", 3));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kActivate, ""},
                                                 {kDeactivate, ""},
                                                 deactivated("ua/1"),
                                                 {kDeactivate, ""},
                                                 deactivated("ua/2"),
                                                 activated("ua/3")}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:onDeactivate:ua/1", "Printer:onDeactivate:ua/2",
                                                       "Printer:onActivate:ua/3"}));
}

TEST_F(MachineRegistryTest, ActivatingWithoutASetupTakesTheActiveSetupAndDeactivatesNothing) {
    documentWithPrinters(3);
    activateDirectly("ua/1");
    host.activateSetup("A", "S2");
    log.mark();
    impl->activateExtensibleMachineInstances(document("A"), SetupPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kActivate, ""}, activated("ua/2")}));
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onActivate:ua/2"});

    host.deactivateSetup("A", "S2");
    log.mark();
    impl->activateExtensibleMachineInstances(document("A"), SetupPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kActivate, ""}}));
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(MachineRegistryTest, ActivatingInADocumentWithoutCAMOrWithoutADocument) {
    makeDocument("NoCAM", "un", false);
    log.mark();
    impl->activateExtensibleMachineInstances(document("NoCAM"), SetupPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kActivate, ""}, {kActivate, "Document \"NoCAM\" has no CAM product"}}));
    EXPECT_THROW(impl->activateExtensibleMachineInstances(DocumentPtr(), SetupPtr()), velmora::core::UnknownException);
}

TEST_F(MachineRegistryTest, DeactivatingADocumentWalksEverySetup) {
    documentWithPrinters(2);
    activateDirectly("ua/2");
    impl->deactivateExtensibleMachineInstances(document("A"), SetupPtr());
    EXPECT_EQ(log.entries(),
              (std::vector<Entry>{{kDeactivate, ""}, {kDeactivate, ""}, {kDeactivate, ""}, deactivated("ua/2")}));
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onDeactivate:ua/2"});
}

TEST_F(MachineRegistryTest, DeactivatingWithoutCAMOrDocument) {
    makeDocument("NoCAM", "un", false);
    log.mark();
    impl->deactivateExtensibleMachineInstances(document("NoCAM"), SetupPtr());
    impl->deactivateExtensibleMachineInstances(DocumentPtr(), SetupPtr());
    const Entry noCAM{kDeactivate, "Can not deactivate as there is no CAM product"};
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kDeactivate, ""}, noCAM, {kDeactivate, ""}, noCAM}));

    makeDocument("A", "ua");
    const int id = host.addSetup("A", std::string("S"), std::nullopt);
    try {
        impl->deactivateExtensibleMachineInstances(DocumentPtr(), setup("A", id));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "invalid setup or document");
    }
}

TEST_F(MachineRegistryTest, DestroyingASetupCallsBeforeDestroyThenReleasesItsInstances) {
    documentWithPrinters(2);
    activateDirectly("ua/1");
    impl->destroyExtensibleMachineInstances(document("A"), setup("A", 1));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kDestroy, ""}, destroyed("ua/1")}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:beforeDestroy:ua/1", "Printer:destroyed:ua/1"}))
        << "no onDeactivate: the destroy path does not deactivate";
    EXPECT_EQ(registryKeys(), std::vector<std::string>{"ua/2"});
}

TEST_F(MachineRegistryTest, DestroyingASetupWithoutEntryOnlyLogs) {
    makeDocument("A", "ua");
    const int id = host.addSetup("A", std::string("Mill"), machine("mill-1", "Acme", std::nullopt));
    impl->ensureExtensibleMachineInstances(document("A"));
    log.mark();
    impl->destroyExtensibleMachineInstances(document("A"), setup("A", id));
    impl->destroyExtensibleMachineInstances(DocumentPtr(), setup("A", id));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kDestroy, ""}, {kDestroy, ""}}));
}

TEST_F(MachineRegistryTest, DestroyingADocumentVisitsEachSetupOnceAndAllowsANewScan) {
    makeDocument("A", "ua");
    host.addSetup("A", std::string("Printer"), machine(kPrinterId, "Quelvar", std::string("PLX")));
    host.addSetup("A", std::string("Mill"), machine("mill-1", "Acme", std::nullopt));
    makeDocument("B", "ub");
    host.addSetup("B", std::string("Printer"), machine(kPrinterId, "Quelvar", std::string("PLX")));
    impl->ensureExtensibleMachineInstances(document("A"));
    impl->ensureExtensibleMachineInstances(document("B"));
    takeJournal();
    log.mark();

    impl->destroyExtensibleMachineInstances(document("A"), SetupPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kDestroy, ""}, {kDestroy, ""}, destroyed("ua/1"), {kDestroy, ""}}));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:beforeDestroy:ua/1", "Printer:destroyed:ua/1"}));
    EXPECT_EQ(registryKeys(), std::vector<std::string>{"ub/1"});

    impl->ensureExtensibleMachineInstances(document("A"));
    EXPECT_EQ(registryKeys(), (std::vector<std::string>{"ua/1", "ub/1"}));
}

TEST_F(MachineRegistryTest, DestroyingADocumentWithoutCAM) {
    makeDocument("NoCAM", "un", false);
    log.mark();
    impl->destroyExtensibleMachineInstances(document("NoCAM"), SetupPtr());
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{kDestroy, ""}, {kDestroy, "Document \"NoCAM\" has no CAM product"}}));
}

// A machine whose activation hook asks the registry to destroy its own
// setup: the instance must survive its own hook.
class SelfDestroying : public machinetest::RecordingMachine {
public:
    using RecordingMachine::RecordingMachine;
    void onActivate() override {
        RecordingMachine::onActivate();
        owner->destroyExtensibleMachineInstances(doc, set);
        machinetest::journal().push_back("still alive:" + machinePath());
    }
    static ZOVA::EXMIimpl* owner;
    static DocumentPtr doc;
    static SetupPtr set;
};
ZOVA::EXMIimpl* SelfDestroying::owner = nullptr;
DocumentPtr SelfDestroying::doc;
SetupPtr SelfDestroying::set;

TEST_F(MachineRegistryTest, AnInstanceOutlivesItsOwnHookEvenWhenItsEntryGoes) {
    auto definition = machinetest::printerFamily();
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new SelfDestroying(std::move(uuid), operationId, std::move(self));
    };
    build({definition});
    documentWithPrinters(1);
    SelfDestroying::owner = impl.get();
    SelfDestroying::doc = document("A");
    SelfDestroying::set = setup("A", 1);
    impl->activateExtensibleMachineInstances(document("A"), setup("A", 1));
    SelfDestroying::doc.reset();
    SelfDestroying::set.reset();
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:onActivate:ua/1", "Printer:beforeDestroy:ua/1",
                                                       "still alive:ua/1", "Printer:destroyed:ua/1"}));
    EXPECT_TRUE(impl->machineInstances.empty());
}

// A hook may activate another setup's instance in the middle of a walk that
// deactivates all setups but one; the walk must still leave only the chosen
// setup active.
class ActivatesAnother : public machinetest::RecordingMachine {
public:
    using RecordingMachine::RecordingMachine;
    void onDeactivate() override {
        RecordingMachine::onDeactivate();
        if (machinePath() == "ua/1")
            for (auto& instance : owner->machineInstances.at("ua/3").instances) instance->activate();
    }
    static ZOVA::EXMIimpl* owner;
};
ZOVA::EXMIimpl* ActivatesAnother::owner = nullptr;

TEST_F(MachineRegistryTest, AnInstanceActivatedByAHookDuringTheWalkIsDeactivatedInItsTurn) {
    auto definition = machinetest::printerFamily();
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new ActivatesAnother(std::move(uuid), operationId, std::move(self));
    };
    build({definition});
    ActivatesAnother::owner = impl.get();
    documentWithPrinters(4);
    activateDirectly("ua/1");
    impl->activateExtensibleMachineInstances(document("A"), setup("A", 4));
    ActivatesAnother::owner = nullptr;
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:onDeactivate:ua/1", "Printer:onActivate:ua/3",
                                                       "Printer:onDeactivate:ua/3", "Printer:onActivate:ua/4"}));
    for (const char* path : {"ua/1", "ua/2", "ua/3"})
        EXPECT_FALSE(impl->machineInstances.at(path).instances.at(0)->isActive()) << path;
    EXPECT_TRUE(impl->machineInstances.at("ua/4").instances.at(0)->isActive());
}

}  // namespace
