/*
 * Tests how EXMIimpl reacts to a setup's machine, through handlePotentialNewMachine and
 * handleChangeEvent. For each machine definition that claims the machine, an instance is created
 * in machineInstances; on a machine change it is kept, dropped or remade, and a failed parse or
 * factory leaves the registry as it was. ChangeDetectionTest makes document A with UUID "ua", so
 * each setup's registry key is "ua/<operationId>". scanned adds a setup and takes the first look
 * at it; change swaps the setup's machine and looks again. Instances report their hooks to a
 * journal as "<family>:<hook>:<key>", which takeJournal drains, and log checks see only entries
 * after the latest log.mark.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/machines/machines_fixture.h"

namespace {

using machinetest::family;
using machinetest::kPrinterId;
using machinetest::machine;
using machinetest::printerFamily;
using testsupport::Entry;
using ZOVA::DocumentPtr;
using ZOVA::SetupPtr;

// The logger name under which handlePotentialNewMachine writes. Tests filter and count log entries
// by it.
const char* const kHandle = "EXMIimpl::handlePotentialNewMachine";
// The technology text logged for a machine that has no additive block.
const std::string kNone = "NO-ADDITIVE-TECHNOLOGY";

// printer() is claimed by printerFamily. mill() is claimed by no definition the fixture builds by
// default, so scanning it stores nothing.
hostsim::MachineSpec printer() { return machine(kPrinterId, "Quelvar", std::string("PLX")); }
hostsim::MachineSpec mill() { return machine("mill-1", "Acme", std::string("FDM")); }

// Builds the machine part of a log line the way the handler writes it. Each field is quoted and an
// absent field shows as an empty string, so expected log text can be compared whole.
std::string described(const hostsim::MachineSpec& spec) {
    return "vendor = \"" + spec.vendor.value_or("") + "\"; model = \"" + spec.model.value_or("") +
           "\"; description = \"" + spec.description.value_or("") + "\"; id = \"" + spec.id.value_or("") + "\"";
}

class ChangeDetectionTest : public machinetest::RegistryTest {
protected:
    // Document A with UUID "ua" exists before any test body runs, so the first setup's key is
    // "ua/1".
    ChangeDetectionTest() { makeDocument("A", "ua"); }

    // Adds setup S<n> with `spec` to document A and scans it.
    int scanned(const std::optional<hostsim::MachineSpec>& spec, bool active = false) {
        // Setups are named S1, S2 and so on from the counter. The returned id is the host's
        // operation id, which for S1 in A is 1, as the logged "operationId = 1" and key "ua/1"
        // show.
        const std::string name = "S" + std::to_string(++setups);
        const int id = host.addSetup("A", name, spec);
        // Activating the setup before the scan lets the scan activate the new instance, provided A
        // is the active document.
        if (active) host.activateSetup("A", name);
        log.mark();
        impl->handlePotentialNewMachine(document("A"), setup("A", id));
        return id;
    }

    void change(int id, const std::optional<hostsim::MachineSpec>& spec) {
        // The setup is addressed as "#" plus its operation id. Emptying the journal beforehand
        // means tests see only the hooks this look causes.
        host.changeMachine("A", "#" + std::to_string(id), spec);
        takeJournal();
        log.mark();
        impl->handlePotentialNewMachine(document("A"), setup("A", id));
    }

    // Counts setups made through scanned(). A test that adds setups by hand resets it.
    int setups = 0;
};

// On the first look at a printer setup, the handler logs the setup and machine line, then the miss
// for "ua/1", then the creation. It stores the machine's identity with one instance, which is
// inactive because S1 was never activated.
TEST_F(ChangeDetectionTest, NewSupportedMachineIsStoredWithItsIdentityAndLogged) {
    scanned(printer());
    const std::vector<Entry> expected = {
        {kHandle, ""},
        {kHandle, "Setup \"S1\"; operationId = 1; Machine: " + described(printer()) + "; Technology = \"PLX\""},
        {kHandle, "we don't have instances for this machinePath: ua/1"},
        {kHandle, "Creating new ExtensibleMachine-Instance"},
        {"IExtensibleMachine::IExtensibleMachine", "ExtensibleMachine \"ua/1\" is being created"},
    };
    EXPECT_EQ(log.entries(), expected);
    const auto& entry = impl->machineInstances.at("ua/1");
    EXPECT_EQ(entry.machineId, kPrinterId);
    EXPECT_EQ(entry.vendor, "Quelvar");
    EXPECT_EQ(entry.technology, "PLX");
    ASSERT_EQ(entry.instances.size(), 1u);
    EXPECT_FALSE(entry.instances[0]->isActive());
    EXPECT_EQ(entry.instances[0]->machinePath(), "ua/1");
}

// Printer and a definition claiming vendor Quelvar are built. An id matches regardless of case,
// technology and vendor each match, and a machine claimed by both gets one instance from each in
// definition order. Vendor and technology in lower case claim nothing. Each scan marks the log, so
// the creation count covers that scan alone.
TEST_F(ChangeDetectionTest, DefinitionsClaimByIdWithoutCaseByVendorOrByTechnology) {
    build({printerFamily(), family("ByVendor", {}, {"Quelvar"}, {})});
    struct Case {
        const char* what;
        std::optional<hostsim::MachineSpec> spec;
        std::vector<std::string> families;
    };
    const std::vector<Case> cases = {
        {"id in capitals", machine("893A0F43-8E63-4AFD-BA1F-C6EB4326140D", "Acme", std::string("FDM")), {"Printer"}},
        {"technology", machine("other", "Acme", std::string("PLX")), {"Printer"}},
        {"vendor", machine("other", "Quelvar", std::nullopt), {"ByVendor"}},
        {"all three, in definition order", printer(), {"Printer", "ByVendor"}},
        {"vendor in other case", machine("other", "quelvar", std::string("plx")), {}},
        {"no machine", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        const int id = scanned(c.spec);
        EXPECT_EQ(familiesAt("ua/" + std::to_string(id)), c.families) << c.what;
        EXPECT_EQ(log.count(kHandle, "Creating new ExtensibleMachine-Instance"), c.families.size()) << c.what;
    }
}

// No definition claims the mill, so nothing is stored. The second look therefore takes the same
// "we don't have instances" path again.
TEST_F(ChangeDetectionTest, UnsupportedMachineStoresNothingSoEveryScanLooksAgain) {
    const int id = scanned(mill());
    EXPECT_TRUE(log.contains(kHandle, "we don't have instances for this machinePath: ua/1"));
    EXPECT_FALSE(log.contains(kHandle, "Creating new ExtensibleMachine-Instance"));
    EXPECT_TRUE(impl->machineInstances.empty());

    log.mark();
    impl->handlePotentialNewMachine(document("A"), setup("A", id));
    EXPECT_TRUE(log.contains(kHandle, "we don't have instances for this machinePath: ua/1"));
    EXPECT_TRUE(impl->machineInstances.empty());
}

TEST_F(ChangeDetectionTest, MachineWithoutAdditiveBlockIsLoggedWithTheDefaultTechnology) {
    const auto spec = machine("mill-2", "Acme", std::nullopt);
    scanned(spec);
    EXPECT_TRUE(log.contains(kHandle, "Setup \"S1\"; operationId = 1; Machine: " + described(spec) +
                                          "; Technology = \"" + kNone + "\""));
}

TEST_F(ChangeDetectionTest, SetupWithoutMachineIsLoggedWithAnEmptyMachinePart) {
    scanned(std::nullopt);
    EXPECT_TRUE(log.contains(kHandle, "Setup \"S1\"; operationId = 1; Machine: "));
}

// Only the active document's setups have active instances: an active setup
// of a document in the background gets its instance, which is activated when
// its document is.
TEST_F(ChangeDetectionTest, NewActiveSetupInADocumentInTheBackgroundWaitsForItsDocument) {
    // Other becomes the active document, so A's active setup is scanned while A is in the
    // background.
    makeDocument("Other", "uo");  // now the active document
    setups = 0;
    const int id = host.addSetup("A", std::string("S1"), printer());
    host.activateSetup("A", "S1");
    // The instance is made but gets no onActivate. The journal stays empty until A is active and
    // its instances are activated with a null setup, which covers all of A's setups.
    impl->handlePotentialNewMachine(document("A"), setup("A", id));
    EXPECT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Printer"});
    EXPECT_TRUE(takeJournal().empty());

    host.activateDocument("A");
    impl->activateExtensibleMachineInstances(document("A"), SetupPtr());
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onActivate:ua/1"});
}

// A machine change whose factory fails (the user interface out of reach, say)
// is taken up again at the next look at the setup: the setup is not taken for
// served by the machine put on record.
TEST_F(ChangeDetectionTest, AMachineChangeWhoseFactoryFailedIsTakenUpAgainAtTheNextLook) {
    // `failing` switches the wrapped printer factory between throwing and delegating to the
    // original factory.
    bool failing = false;
    auto printers = printerFamily();
    const auto make = printers.factory;
    printers.factory = [&](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        if (failing) throw std::runtime_error("no user interface");
        return make(std::move(uuid), operationId, std::move(self));
    };
    build({printers});
    // The setup starts active with the printer. Changing it to the mill drops the Printer
    // instance, leaving the entry empty.
    const int id = scanned(printer(), true);
    change(id, mill());
    ASSERT_TRUE(familiesAt("ua/1").empty());

    failing = true;
    // The change back throws from the factory, and the entry stays without instances.
    EXPECT_THROW(change(id, printer()), std::runtime_error);
    EXPECT_TRUE(familiesAt("ua/1").empty());

    failing = false;
    log.mark();
    // The next look logs a machine with different id or technology again. The failed change left
    // the stored identity unequal to the printer's, so the Printer instance is made and activated
    // now.
    impl->handlePotentialNewMachine(document("A"), setup("A", id));
    EXPECT_TRUE(log.contains(kHandle, "setup has a new machine with different machineId or technology"));
    EXPECT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Printer"});
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onActivate:ua/1"});

    // Settled now: the next look finds the machine it has.
    log.mark();
    // The stored identity now matches the printer, so this look reports no change and creates
    // nothing.
    impl->handlePotentialNewMachine(document("A"), setup("A", id));
    EXPECT_TRUE(log.contains(kHandle, "setup passed is still a machine with id: " + kPrinterId +
                                          ", vendor \"Quelvar\" and technology \"PLX\""));
    EXPECT_EQ(log.count(kHandle, "Creating new ExtensibleMachine-Instance"), 0u);
}

// torvane-2 from Quelvar is still claimed by Printer, so the instances stay as they were with no
// hook called. The stored machineId also stays the printer's, because a change the family keeps
// does not rewrite the identity.
TEST_F(ChangeDetectionTest, ChangeWithinTheFamilyKeepsTheInstancesUntouched) {
    const int id = scanned(printer(), true);
    const auto before = impl->machineInstances.at("ua/1").instances;
    change(id, machine("torvane-2", "Quelvar", std::string("FDM")));
    EXPECT_TRUE(log.contains(kHandle, "We already have/have had instances for machinePath = \"ua/1\""));
    EXPECT_TRUE(
        log.contains(kHandle, "setup passed is still a machine with id: torvane-2, vendor \"Quelvar\" and technology \"FDM\""));
    const auto& entry = impl->machineInstances.at("ua/1");
    EXPECT_EQ(entry.instances, before);
    EXPECT_EQ(entry.machineId, kPrinterId) << "the stored identity stays";
    EXPECT_TRUE(takeJournal().empty());
}

// No definition claims the mill, so the Printer instance gets beforeDestroy then destroyed. The
// entry takes the mill's identity with no instances. Destroying that empty entry afterwards logs
// only its header line, calls no hook and removes the entry.
TEST_F(ChangeDetectionTest, ChangeOutsideTheFamilyDropsTheInstanceButKeepsTheEntry) {
    const int id = scanned(printer(), true);
    change(id, mill());
    EXPECT_TRUE(log.contains(kHandle, "setup has a new machine with different machineId or technology"));
    EXPECT_TRUE(log.contains(kHandle, "New machineid: mill-1, vendor = \"Acme\" and technology = \"FDM\""));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:beforeDestroy:ua/1", "Printer:destroyed:ua/1"}));
    const auto& entry = impl->machineInstances.at("ua/1");
    EXPECT_EQ(entry.machineId, "mill-1");
    EXPECT_EQ(entry.vendor, "Acme");
    EXPECT_EQ(entry.technology, "FDM");
    EXPECT_TRUE(entry.instances.empty());

    log.mark();
    impl->destroyExtensibleMachineInstances(document("A"), setup("A", id));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"EXMIimpl::destroyExtensibleMachineInstances", ""}}));
    EXPECT_TRUE(takeJournal().empty());
    EXPECT_TRUE(impl->machineInstances.empty());
}

// With no machine, the stored identity becomes three empty strings and the Printer instance is
// dropped.
TEST_F(ChangeDetectionTest, ChangeToNoMachineDropsInstancesThatDoNotClaimEmptyStrings) {
    const int id = scanned(printer());
    change(id, std::nullopt);
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Printer:beforeDestroy:ua/1", "Printer:destroyed:ua/1"}));
    const auto& entry = impl->machineInstances.at("ua/1");
    EXPECT_EQ(entry.machineId + entry.vendor + entry.technology, "");
    EXPECT_TRUE(entry.instances.empty());
}

// Mill and back: the printer change creates one instance, and it is activated because S1 is active
// in the active document A. The second round happens while Other is the active document, so the
// new instance stays inactive and no hook is recorded.
TEST_F(ChangeDetectionTest, ChangeBackMakesANewInstanceActivatedOnlyInTheActiveDocument) {
    const int id = scanned(printer(), true);
    change(id, mill());
    change(id, printer());
    EXPECT_EQ(log.count(kHandle, "Creating new ExtensibleMachine-Instance"), 1u);
    EXPECT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Printer"});
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onActivate:ua/1"});

    // The same again while another document is the active one: made, not activated.
    change(id, mill());
    makeDocument("Other", "uo");
    change(id, printer());
    EXPECT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Printer"});
    EXPECT_FALSE(impl->machineInstances.at("ua/1").instances[0]->isActive());
    EXPECT_TRUE(takeJournal().empty());
}

TEST_F(ChangeDetectionTest, AFamilyWhoseInstanceWasKeptGetsNoSecondInstance) {
    // Q claims id q1 and technology PLX, and P claims PLX only. q1 with FDM is claimed by Q alone.
    build({family("Q", {"q1"}, {}, {"PLX"}), family("P", {}, {}, {"PLX"})});
    const int id = scanned(machine("q1", "V1", std::string("FDM")));
    ASSERT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Q"});
    const auto kept = impl->machineInstances.at("ua/1").instances[0];

    // q2 with PLX is claimed by both Q and P. Q's existing instance is kept as the same object,
    // only P's instance is created, and neither receives a hook because S1 is not active.
    change(id, machine("q2", "V2", std::string("PLX")));  // differs in all three, Q still claims it
    EXPECT_EQ(familiesAt("ua/1"), (std::vector<std::string>{"Q", "P"}));
    EXPECT_EQ(impl->machineInstances.at("ua/1").instances[0], kept);
    EXPECT_EQ(log.count(kHandle, "Creating new ExtensibleMachine-Instance"), 1u);
    EXPECT_TRUE(takeJournal().empty());
}

// A factory that, while a machine change is handled, takes the setup's own
// entry away: the new instance has nowhere to go and dies unstored; nothing
// is written into the entry that is gone.
TEST_F(ChangeDetectionTest, AFactoryThatTakesTheEntryAwayDuringAMachineChangeLeavesNothingBehind) {
    // P's factory first destroys A's setup's entry, then builds its instance. setupId is captured
    // by reference and filled in after the first scan.
    auto taking = family("P", {}, {}, {"PLX"});
    const auto make = taking.factory;
    int setupId = 0;
    taking.factory = [&](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        impl->destroyExtensibleMachineInstances(document("A"), setup("A", setupId));
        return make(std::move(uuid), operationId, std::move(self));
    };
    // Q claims only id q1 and P claims technology PLX, so the change to q2 with PLX drops Q and
    // asks P.
    build({family("Q", {"q1"}, {}, {}), taking});
    setupId = scanned(machine("q1", "V1", std::string("FDM")));
    ASSERT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Q"});

    // The journal shows Q dropped and then P's new instance destroyed. P's factory had removed the
    // entry, so its instance was never stored and the registry ends empty.
    change(setupId, machine("q2", "V2", std::string("PLX")));
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Q:beforeDestroy:ua/1", "Q:destroyed:ua/1",
                                                       "P:destroyed:ua/1"}));
    EXPECT_TRUE(impl->machineInstances.empty());
}

// An unparseable machine file makes the first look throw with nothing stored and no machine file
// written. When an existing setup's machine becomes unparseable, the look throws and the entry
// keeps its Printer instance and "PLX" technology.
TEST_F(ChangeDetectionTest, ParseErrorLeavesTheRegistryAsItWasAndNoFile) {
    hostsim::MachineSpec broken = printer();
    broken.rawMachineFile = "this is no machine file";
    const int id = host.addSetup("A", std::string("S1"), broken);
    EXPECT_THROW(impl->handlePotentialNewMachine(document("A"), setup("A", id)), std::exception);
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_EQ(machineFiles(), std::vector<std::string>());

    const int good = scanned(printer());
    host.changeMachine("A", "#" + std::to_string(good), broken);
    EXPECT_THROW(impl->handlePotentialNewMachine(document("A"), setup("A", good)), std::exception);
    EXPECT_EQ(familiesAt("ua/" + std::to_string(good)), std::vector<std::string>{"Printer"});
    EXPECT_EQ(impl->machineInstances.at("ua/" + std::to_string(good)).technology, "PLX");
}

// Printer is built before Failing, and a default-constructed definition comes third. Printer's
// instance is made, then destroyed when Failing throws. The factory's own exception reaches the
// caller, and nothing is stored.
TEST_F(ChangeDetectionTest, FailingFactoryReleasesWhatWasMadeAndStoresNothing) {
    auto failing = family("Failing", {}, {}, {"PLX"});
    failing.factory = [](std::string, int, ZOVA::MachineDefinition) -> ZOVA::IExtensibleMachine* {
        throw std::runtime_error("factory failed");
    };
    build({printerFamily(), failing, ZOVA::MachineDefinition()});
    const int id = host.addSetup("A", std::string("S1"), printer());
    try {
        impl->handlePotentialNewMachine(document("A"), setup("A", id));
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "factory failed");
    }
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:destroyed:ua/1"});
    EXPECT_TRUE(impl->machineInstances.empty());
}

// Each round uses a fresh document D<n> with UUID u<n>, with the faulty definition built before
// Printer.
TEST_F(ChangeDetectionTest, FactoryMakingNothingIsLoggedByNameAndTheOtherFamiliesAndSetupsGoOn) {
    struct Case {
        const char* what;
        std::function<ZOVA::IExtensibleMachine*(std::string, int, ZOVA::MachineDefinition)> factory;
        std::string failure;
    };
    const Case cases[] = {
        {"factory returns null", [](std::string, int, ZOVA::MachineDefinition) { return nullptr; },
         "Failed to create ExtensibleMachine-Instance: the factory of machine definition \"Faulty\" returned no "
         "instance"},
        {"no factory", nullptr,
         "Failed to create ExtensibleMachine-Instance: machine definition \"Faulty\" has no factory"},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "D" + std::to_string(++round);
        const std::string uuid = "u" + std::to_string(round);
        makeDocument(name, uuid);
        auto faulty = family("Faulty", {}, {}, {"PLX"});
        faulty.factory = c.factory;
        build({faulty, printerFamily()});
        const int first = host.addSetup(name, std::string("S1"), printer());
        host.addSetup(name, std::string("S2"), printer());
        host.activateSetup(name, "S1");
        // Drops hooks left over from earlier rounds, so the check below sees only this round's
        // activation.
        takeJournal();

        // Both setups are looked at. Each logs the faulty definition's failure once and still gets
        // its Printer entry, and only the active S1 is activated.
        EXPECT_NO_THROW(impl->ensureExtensibleMachineInstances(document(name)));

        EXPECT_EQ(log.count(kHandle, c.failure), 2u) << "once per setup";
        EXPECT_EQ(registryKeys(), (std::vector<std::string>{uuid + "/1", uuid + "/2"}));
        EXPECT_EQ(familiesAt(uuid + "/1"), std::vector<std::string>{"Printer"});
        EXPECT_EQ(familiesAt(uuid + "/2"), std::vector<std::string>{"Printer"});
        EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onActivate:" + uuid + "/1"});

        // A machine change asks the faulty family again, with the same outcome.
        host.changeMachine(name, "#" + std::to_string(first), mill());
        // The change to the mill and back makes the faulty definition be asked again. It fails
        // once, is logged, and Printer's instance is restored.
        impl->handlePotentialNewMachine(document(name), setup(name, first));
        host.changeMachine(name, "#" + std::to_string(first), printer());
        log.mark();
        EXPECT_NO_THROW(impl->handlePotentialNewMachine(document(name), setup(name, first)));
        EXPECT_EQ(log.count(kHandle, c.failure), 1u);
        EXPECT_EQ(familiesAt(uuid + "/1"), std::vector<std::string>{"Printer"});
        impl->deactivateExtensibleMachineInstances(document(name), setup(name, first));
    }
}

// With the only claiming definition returning no instance, no entry is stored at all, and the
// setup itself is still reachable.
TEST_F(ChangeDetectionTest, FactoryMakingNothingForTheOnlyFamilyStoresNoEntry) {
    auto faulty = family("Faulty", {}, {}, {"PLX"});
    faulty.factory = [](std::string, int, ZOVA::MachineDefinition) { return nullptr; };
    build({faulty});
    const int id = scanned(printer(), true);
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_EQ(setup("A", id)->name(), "S1");
}

TEST_F(ChangeDetectionTest, NullSetupFailsWithTheHostException) {
    // A null setup surfaces as the host's UnknownException from both entry points.
    EXPECT_THROW(impl->handlePotentialNewMachine(document("A"), SetupPtr()), velmora::core::UnknownException);
    EXPECT_THROW(impl->handleChangeEvent(document("A"), SetupPtr()), velmora::core::UnknownException);
}

// A null document fails with the handler's own "invalid setup or document" error before anything
// is stored or any hook is called.
TEST_F(ChangeDetectionTest, NullDocumentFailsAndStoresNothing) {
    const int id = host.addSetup("A", std::string("S1"), printer());
    try {
        impl->handlePotentialNewMachine(DocumentPtr(), setup("A", id));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "invalid setup or document");
    }
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_TRUE(takeJournal().empty());
}

// After a rename, the change event logs the setup line and sends onChange to the instance. Once
// the machine is torvane-2, the stored id is still the printer's, so the ids differ and no
// onChange is sent. A setup with no machine logs an empty machine part and tells nobody.
TEST_F(ChangeDetectionTest, ChangeEventReachesInstancesOnlyWhileTheMachineIdIsTheStoredOne) {
    const int id = scanned(printer());
    takeJournal();
    host.renameSetup("A", "S1", "Renamed");
    log.mark();
    impl->handleChangeEvent(document("A"), setup("A", id));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"EXMIimpl::handleChangeEvent", ""},
                                                 {"EXMIimpl::HandleChangeEvent",
                                                  "Setup \"Renamed\"; operationId = 1; Machine: " + described(printer())}}));
    EXPECT_EQ(takeJournal(), std::vector<std::string>{"Printer:onChange:ua/1"});

    // Same vendor, other id: the entry keeps the old id, so no onChange.
    change(id, machine("torvane-2", "Quelvar", std::string("PLX")));
    impl->handleChangeEvent(document("A"), setup("A", id));
    EXPECT_TRUE(takeJournal().empty());

    host.changeMachine("A", "#" + std::to_string(id), std::nullopt);
    log.mark();
    impl->handleChangeEvent(document("A"), setup("A", id));
    EXPECT_TRUE(log.contains("EXMIimpl::HandleChangeEvent", "Setup \"Renamed\"; operationId = 1; Machine: "));
    EXPECT_TRUE(takeJournal().empty());
}

// The mill gets no registry entry, so its change event reaches no instance.
TEST_F(ChangeDetectionTest, ChangeEventForASetupWithoutEntryTellsNobody) {
    const int id = scanned(mill());
    impl->handleChangeEvent(document("A"), setup("A", id));
    EXPECT_TRUE(takeJournal().empty());
}

}  // namespace

// A machine whose beforeDestroy hook, called because a machine change drops
// it, destroys its own setup's instances: the entry is gone when the hook
// returns, so the change ends there, records nothing and makes nothing.
class DestroysItsSetup : public machinetest::RecordingMachine {
public:
    using RecordingMachine::RecordingMachine;
    // The hook records itself first, then destroys its own setup's instances at most once.
    // std::exchange clears owner before the destroy call, so the second beforeDestroy, which comes
    // from that destroy, finds owner null and does not recurse.
    void beforeDestroy() override {
        RecordingMachine::beforeDestroy();
        if (ZOVA::EXMIimpl* const impl = std::exchange(owner, nullptr))
            impl->destroyExtensibleMachineInstances(doc, set);
    }
    // Set by the test just before the machine change and cleared right after, so no other hook
    // call acts on them.
    static ZOVA::EXMIimpl* owner;
    static DocumentPtr doc;
    static SetupPtr set;
};
ZOVA::EXMIimpl* DestroysItsSetup::owner = nullptr;
DocumentPtr DestroysItsSetup::doc;
SetupPtr DestroysItsSetup::set;

// Q's instance is a DestroysItsSetup. When the change to q2 with PLX drops it, its hook removes
// the entry. The change then stops, and P never creates an instance.
TEST_F(ChangeDetectionTest, AHookThatDestroysItsSetupDuringAMachineChangeEndsTheChange) {
    auto destroying = family("Q", {"q1"}, {}, {});
    destroying.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new DestroysItsSetup(std::move(uuid), operationId, std::move(self));
    };
    build({destroying, family("P", {}, {}, {"PLX"})});
    const int id = scanned(machine("q1", "V1", std::string("FDM")));
    ASSERT_EQ(familiesAt("ua/1"), std::vector<std::string>{"Q"});

    DestroysItsSetup::owner = impl.get();
    DestroysItsSetup::doc = document("A");
    DestroysItsSetup::set = setup("A", id);
    change(id, machine("q2", "V2", std::string("PLX")));
    DestroysItsSetup::owner = nullptr;
    DestroysItsSetup::doc.reset();
    DestroysItsSetup::set.reset();

    // The destroy the hook asked for tells the instance, still stored, once more.
    EXPECT_EQ(takeJournal(), (std::vector<std::string>{"Q:beforeDestroy:ua/1", "Q:beforeDestroy:ua/1",
                                                       "Q:destroyed:ua/1"}));
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_EQ(log.count(kHandle, "Creating new ExtensibleMachine-Instance"), 0u);
}
