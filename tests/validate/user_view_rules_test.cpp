// The rules on what the user sees, judged by the session checker from the
// host's state and the framework's log: no dead button, the heartbeat lives,
// the instances match the setups. Each is judged only after a step without a
// host fault.
#include <gtest/gtest.h>

#include <functional>

#include "host/application.h"
#include "host/cam.h"
#include "host/user_interface.h"
#include "hostsim/validate/machine_family.h"
#include "tests/validate/checker_fixture.h"

namespace {

using ostrelsim::MachineFamily;

// Handlers that do nothing; only their being attached matters. On commandCreated, one makes a
// button live.
class Listener : public velmora::core::CommandCreatedEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::core::CommandCreatedEventArgs>&) override {}
};

// Attached to setupChanged, one lets the add-in hear the host's setup changes.
class ChangeListener : public velmora::cam::SetupChangeEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::cam::SetupChangeEventArgs>&) override {}
};

// Attached to documentCreated, one lets the add-in hear that a document was made.
class DocumentListener : public velmora::core::DocumentEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>&) override {}
};

// Adds helpers that act as the add-in or the session would, around the checker fixture.
class UserViewTest : public CheckerTest {
public:
    // A button of the add-in's own, as a command makes it.
    velmora::core::Ptr<velmora::core::CommandDefinition> button(const std::string& id) {
        // The button definition uses `id` as both its id and its name. It goes on
        // CAMAdditiveActionPanel, the panel the faulty printers also use. No commandCreated
        // handler is attached, so the button starts out dead.
        auto ui = velmora::core::Application::get()->userInterface();
        auto definition = ui->commandDefinitions()->addButtonDefinition(id, id, "", "");
        ui->allToolbarPanels()
            ->itemById("CAMAdditiveActionPanel")
            ->controls()
            ->addCommand(definition, "", false);
        return definition;
    }
    // One step of the session, with what it does.
    template <class Work>
    void step(Work work) {
        // Work is bracketed between `beginStep(false)` and `endStep`, so the checker judges the
        // host as it is when the step ends. `false` means the step declares no fault of its own.
        checker.beginStep(false);
        work();
        checker.endStep();
    }
    void step() {
        step([] {});
    }
    void run() {
        // Logs the banner the framework writes when the add-in runs. The heartbeat and instance
        // tests begin with it.
        step([&] { line("ZOVA AddIn: Test", "=== Run ZOVA Addin ==="); });
    }
    void uuid(const std::string& document, const std::string& value) {
        // Sets the document identity attribute. Instance paths such as "u/1" begin with this
        // value; the mismatch cases show the part after the slash must name one of the document's
        // setups.
        host.setAttribute(document, "ZOVA", "DocumentUUID", value);
    }
    // A machine spec that the `acme` family below claims.
    static hostsim::MachineSpec printer() {
        hostsim::MachineSpec machine;
        machine.vendor = "Acme";
        machine.id = "acme-1";
        return machine;
    }

    // Passed to `instancesMatch`, so that only setups with Acme machines are owed an instance.
    const std::vector<MachineFamily> acme{MachineFamily("vendor=Acme id=acme-1")};
};

// The first step ends with the button shown and nothing attached to commandCreated, which
// breaches. After the handler is attached, the next step passes.
TEST_F(UserViewTest, AButtonShownWithoutItsHandlerIsDead) {
    auto definition = button("Mine");
    step();
    auto breach = checker.deadButtons();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kDeadButtonInvariant);
    EXPECT_EQ(breach->detail,
              "control \"Mine\" in \"CAMAdditiveActionPanel\" is shown without a commandCreated handler");

    Listener listener;
    definition->commandCreated()->add(&listener);
    step();
    EXPECT_FALSE(checker.deadButtons());
    // The listener lives on the stack, so it is removed before the host can be left holding it.
    definition->commandCreated()->remove(&listener);
}

// In each step here, the host was faulty at the end or the start, or still had a call failure
// pending. After that comes one clean step in which the add-in heard nothing, so the button is
// still not judged.
TEST_F(UserViewTest, ButtonsAreNotJudgedAfterAStepWithAHostFault) {
    button("Mine");
    step([&] { host.setUserInterfaceAvailable(false); });
    EXPECT_FALSE(checker.deadButtons()) << "unreachable at the end";
    step([&] { host.setUserInterfaceAvailable(true); });
    EXPECT_FALSE(checker.deadButtons()) << "unreachable at the start";
    step([&] { host.failCall("Setups.item", 1); });
    EXPECT_FALSE(checker.deadButtons()) << "a failure still pending";
    step([&] { host.endCallFailures(); });
    EXPECT_FALSE(checker.deadButtons()) << "pending at the start";
    step();
    EXPECT_FALSE(checker.deadButtons()) << "the add-in has heard nothing from the host since the fault";

    // Once the host calls one of its handlers, the add-in knows the host is
    // back and could have set its buttons right.
    DocumentListener heard;
    auto created = velmora::core::Application::get()->documentCreated();
    created->add(&heard);
    // Creating a document calls the attached documentCreated handler. From then on the button is
    // judged again, and it is dead.
    step([&] { host.createDocument("Heard"); });
    EXPECT_TRUE(checker.deadButtons());
    created->remove(&heard);
}

// The fresh checker starts after the button already exists, so the button counts as another
// add-in's and is never judged.
TEST_F(UserViewTest, AnotherAddInsButtonIsNotJudged) {
    button("Theirs");
    SessionChecker fresh{host, log};
    fresh.start();  // the button was there before the add-in ran
    fresh.beginStep(false);
    fresh.endStep();
    EXPECT_FALSE(fresh.deadButtons());
}

// Waiting adds up across steps. With one instance alive, 1100 ms alone passes and 1100 + 1100 =
// 2200 ms breaches. A heartbeat line then starts the count again, so the next 1100 ms passes.
TEST_F(UserViewTest, TheHeartbeatMustComeWithinTwoPeriodsOfWaiting) {
    run();
    step([&] { life("created", "u/1"); });
    step([&] { checker.waited(1100); });
    EXPECT_FALSE(checker.heartbeat());
    step([&] { checker.waited(1100); });
    auto breach = checker.heartbeat();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kHeartbeatInvariant);
    EXPECT_EQ(breach->detail, "no beat in 2200 ms of waiting with 1 machine instance(s) alive");
    step([&] {
        checker.waited(1100);
        line("EXMIimpl::onHeartBeat", "");
    });
    EXPECT_FALSE(checker.heartbeat()) << "a beat starts the count again";
}

// One reason for which no heartbeat is owed, given as a step that sets it up.
struct NotOwed {
    const char* name;
    std::function<void(UserViewTest&)> step;  // what makes a beat not owed
};

// gtest prints a parameter through `PrintTo`, and a `std::function` cannot be printed, so the case
// prints only its name.
void PrintTo(const NotOwed& c, std::ostream* out) { *out << c.name; }

class NotOwedTest : public UserViewTest, public ::testing::WithParamInterface<NotOwed> {};

// 3000 ms is more than the 2200 ms that breaches above, yet each case's step means no beat is
// owed.
TEST_P(NotOwedTest, WaitingIsNotCounted) {
    run();
    GetParam().step(*this);
    step([&] { checker.waited(3000); });
    step();
    EXPECT_FALSE(checker.heartbeat());
}

INSTANTIATE_TEST_SUITE_P(Steps, NotOwedTest,
                         ::testing::Values(NotOwed{"NoInstanceAlive", [](UserViewTest& u) { u.step(); }},
                                           NotOwed{"TheRunFailed",
                                                   [](UserViewTest& u) {
                                                       // An instance is alive, but the run logged a
                                                       // failure, so no beat is owed.
                                                       u.step([&] {
                                                           u.life("created", "u/1");
                                                           u.line("ZOVA::run", "Failed No App available");
                                                       });
                                                   }},
                                           NotOwed{"TheAddInStopped",
                                                   [](UserViewTest& u) {
                                                       // An instance is alive, but the stop banner was
                                                       // logged, so no beat is owed.
                                                       u.step([&] {
                                                           u.life("created", "u/1");
                                                           u.line("ZOVA", "Stopping ZOVA AddIn: Test");
                                                       });
                                                   }},
                                           NotOwed{"TheApplicationIsAway",
                                                   [](UserViewTest& u) {
                                                       // An instance is alive, but the application is away,
                                                       // so no beat is owed.
                                                       u.step([&] {
                                                           u.life("created", "u/1");
                                                           u.host.setApplicationAvailable(false);
                                                       });
                                                   }}),
                         [](const ::testing::TestParamInfo<NotOwed>& param) {
                             return std::string(param.param.name);
                         });

// Print has its instance u/1, so the first check passes. Second is then added without an instance,
// and it alone is reported.
TEST_F(UserViewTest, EveryClaimedSetupHasItsInstance) {
    run();
    step([&] {
        host.createDocument("D");
        uuid("D", "u");
        host.addSetup("D", std::string("Print"), UserViewTest::printer());
        life("created", "u/1");
    });
    EXPECT_FALSE(checker.instancesMatch(&acme));
    step([&] { host.addSetup("D", std::string("Second"), UserViewTest::printer()); });
    auto breach = checker.instancesMatch(&acme);
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kInstancesMatchInvariant);
    EXPECT_EQ(breach->detail, "setup \"Second\" of \"D\": no instance alive, 1 expected");
}

// One way the session goes on after Print and u/1 match, with the detail expected or empty.
struct Mismatch {
    const char* name;
    std::function<void(UserViewTest&)> session;
    const char* detail;  // "" when the instances match
};

void PrintTo(const Mismatch& c, std::ostream* out) { *out << c.name; }

class MismatchTest : public UserViewTest, public ::testing::WithParamInterface<Mismatch> {};

// Every case starts from a state that matches: document D, with identity u, setup Print and
// instance u/1.
TEST_P(MismatchTest, IsJudged) {
    run();
    step([&] {
        host.createDocument("D");
        uuid("D", "u");
        host.addSetup("D", std::string("Print"), UserViewTest::printer());
        life("created", "u/1");
    });
    GetParam().session(*this);
    const auto breach = checker.instancesMatch(&acme);
    if (!*GetParam().detail) {
        EXPECT_FALSE(breach) << breach->detail;
    } else {
        ASSERT_TRUE(breach);
        EXPECT_EQ(breach->detail, GetParam().detail);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, MismatchTest,
    ::testing::Values(
        Mismatch{"ClosedDocumentKeepsItsInstance",
                 [](UserViewTest& u) { u.step([&] { u.host.closeDocument("D"); }); },
                 "instance \"u/1\" of a closed document"},
        Mismatch{"DeletedSetupKeepsItsInstance",
                 [](UserViewTest& u) { u.step([&] { u.host.deleteSetup("D", "Print"); }); },
                 "instance \"u/1\" of a deleted setup of \"D\""},
        Mismatch{"MachineGoneInstanceStays",
                 [](UserViewTest& u) { u.step([&] { u.host.changeMachine("D", "Print", std::nullopt); }); },
                 "setup \"Print\" of \"D\": 1 instance(s) alive, 0 expected"},
        Mismatch{"InstanceWithoutDocumentIdentity",
                 [](UserViewTest& u) { u.step([&] { u.life("created", "/1"); }); },
                 "instance \"/1\" belongs to no document identity"},
        Mismatch{"InstanceOfAnotherDocumentsSetup",
                 [](UserViewTest& u) { u.step([&] { u.life("created", "u/7"); }); },
                 "instance \"u/7\" names no setup of \"D\""},
        Mismatch{"InstanceAfterTheStop",
                 [](UserViewTest& u) { u.step([&] { u.line("ZOVA", "Stopping ZOVA AddIn: Test"); }); },
                 "instance \"u/1\" alive while the add-in is stopped"},
        Mismatch{"SetupChangedUnderAFaultIsNotJudged",
                 [](UserViewTest& u) {
                     // Second is added while the UI is away, and the add-in has no handler to hear
                     // the host come back. So even a later clean step leaves Second unjudged.
                     u.step([&] {
                         u.host.setUserInterfaceAvailable(false);
                         u.host.addSetup("D", std::string("Second"), UserViewTest::printer());
                     });
                     u.step([&] { u.host.setUserInterfaceAvailable(true); });
                     u.step();
                 },
                 ""},
        Mismatch{"ItsNextCleanChangeJudgesItAgain",
                 [](UserViewTest& u) {
                     // The add-in hears the changes (only then is it judged after a fault).
                     static ChangeListener heard;
                     // A setupChanged handler goes on the active document's CAM product, so that
                     // later changes reach the add-in.
                     auto app = velmora::core::Application::get();
                     auto cam = app->activeDocument()
                                    ->products()
                                    ->itemByProductType("CAMProductType")
                                    .cast<velmora::cam::CAM>();
                     cam->setupChanged()->add(&heard);
                     u.step([&] {
                         // Second is added while Setups.item fails. The next step, which ends the
                         // failures, still had them pending at its start.
                         u.host.failCall("Setups.item", 1);
                         u.host.addSetup("D", std::string("Second"), UserViewTest::printer());
                     });
                     u.step([&] {
                         u.host.endCallFailures();
                         u.host.renameSetup("D", "Second", "Third");
                     });
                     // A clean rename, heard by the add-in, judges the setup again under its
                     // current name, Fourth.
                     u.step([&] { u.host.renameSetup("D", "Third", "Fourth"); });
                 },
                 "setup \"Fourth\" of \"D\": no instance alive, 1 expected"},
        Mismatch{"AnEventWithoutASetupLeavesEverySetupUnjudged",
                 [](UserViewTest& u) {
                     // `setup raise D setupDestroying` while another document is active.
                     u.step([&] { u.host.createDocument("E"); });
                     // The step is declared faulty with both flags. Print loses its instance u/1
                     // in it, yet neither this step nor the clean one after it reports Print.
                     u.checker.beginStep(true, true);
                     u.life("beforeDestroy", "u/1");
                     u.life("destroyed", "u/1");
                     u.checker.endStep();
                     u.step();
                 },
                 ""},
        Mismatch{"ADocumentWithAFaultyMachineFileIsNotJudged",
                 [](UserViewTest& u) {
                     // D now holds a setup whose machine file cannot be written, so no setup of D
                     // is judged, even Second, which has no instance.
                     u.step([&] {
                         auto broken = UserViewTest::printer();
                         broken.writeFails = true;
                         u.host.addSetup("D", std::string("Broken"), broken);
                         u.host.addSetup("D", std::string("Second"), UserViewTest::printer());
                     });
                 },
                 ""},
        Mismatch{"AMachineNoFamilyDescribesIsNotJudged",
                 [](UserViewTest& u) {
                     // No family claims a machine of vendor Other, so Mill is owed nothing, and
                     // its instance u/2 is not reported.
                     u.step([&] {
                         hostsim::MachineSpec other;
                         other.vendor = "Other";
                         u.host.addSetup("D", std::string("Mill"), other);
                         u.life("created", "u/2");
                     });
                 },
                 ""}),
    [](const ::testing::TestParamInfo<Mismatch>& param) { return std::string(param.param.name); });

// Before any instance is made, a missing one is excused. After `setFamilies`, `instancesMade`
// counts the instances made for each family. Once u/2 is made, the family is judged, and Print,
// still without an instance, is reported.
TEST_F(UserViewTest, AFamilyIsJudgedOnlyOnceItMadeAnInstance) {
    run();
    step([&] {
        host.createDocument("D");
        uuid("D", "u");
        host.addSetup("D", std::string("Print"), UserViewTest::printer());
    });
    EXPECT_FALSE(checker.instancesMatch(&acme))
        << "no instance yet: perhaps the module claims no such machine";
    checker.setFamilies(acme);
    EXPECT_EQ(checker.instancesMade(), std::vector<size_t>{0});
    step([&] {
        host.addSetup("D", std::string("Second"), UserViewTest::printer());
        life("created", "u/2");
    });
    EXPECT_EQ(checker.instancesMade(), std::vector<size_t>{1});
    // With no argument, `instancesMatch` uses the families given to `setFamilies`.
    const auto breach = checker.instancesMatch();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->detail, "setup \"Print\" of \"D\": no instance alive, 1 expected");
}

// A family's option text, and whether it should claim the machine below.
struct Claim {
    const char* family;
    bool claims;
};

// A family claims a machine only if each of its values is on the machine. Values are
// case-sensitive ("acme" fails), and a quoted value may hold a space. The bare `writefails`
// matches the `writeFails` flag. A technology the machine lacks, or another id, fails, and so does
// the unknown bare word "machine".
TEST(MachineFamily, ClaimsAMachineThatCarriesEachOfItsValues) {
    hostsim::MachineSpec machine;
    machine.vendor = "Acme";
    machine.id = "acme-1";
    machine.model = "TL 2";
    machine.writeFails = true;
    const Claim claims[] = {{"vendor=Acme", true},
                            {"vendor=Acme id=acme-1", true},
                            {"model=\"TL 2\" vendor=Acme", true},
                            {"vendor=Acme writefails", true},
                            {"vendor=Acme technology=FFF", false},
                            {"vendor=acme", false},
                            {"id=acme-2", false},
                            {"machine", false}};
    for (const auto& claim : claims)
        EXPECT_EQ(MachineFamily(claim.family).claims(machine), claim.claims) << claim.family;
}

// An empty result means the options are accepted. Otherwise the error names an unknown key by its
// "key=" form, quotes a stray bare word, and asks for options when there are none.
TEST(MachineFamily, OptionsThatDescribeNoMachineAreRefused) {
    EXPECT_EQ(ostrelsim::machineFamilyError("vendor=Acme id=acme-1"), "");
    EXPECT_EQ(ostrelsim::machineFamilyError("colour=red"), "unknown machine option \"colour=\" in --machine");
    EXPECT_EQ(ostrelsim::machineFamilyError("vendor=Acme fast"), "unexpected \"fast\" in --machine");
    EXPECT_EQ(ostrelsim::machineFamilyError(""),
              "--machine needs options of `setup add`, such as \"vendor=Acme technology=FFF\"");
}

}  // namespace
