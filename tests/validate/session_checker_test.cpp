// The invariants read from the log: a table of machine lives, the attribution
// of "Failed" lines to steps, and the incremental log reading under them; and
// what the add-in leaves with the host.
#include <gtest/gtest.h>

#include <fstream>

#include "host/application.h"
#include "host/cam.h"
#include "host/documents.h"
#include "hostsim/control.h"
#include "hostsim/validate/checker.h"
#include "tests/validate/checker_fixture.h"

namespace {

// One row of the lifecycle table: the log events to replay in order, and the phrase the checker's
// breach detail must contain.
struct Life {
    const char* name;
    // Each pair is an event name and the instance path it names, fed in order to the fixture's
    // `life` helper.
    std::vector<std::pair<const char*, const char*>> events;  // what, path
    // Matched as a substring of the detail, so a row needs only the telling phrase and not the
    // whole message with its path.
    const char* breach;                                       // "" when the life is in order
};

// Joins the checker fixture to gtest's value parameters, so each `Life` row runs as its own test,
// named after the row by the lambda given to the instantiation.
class LifeTest : public CheckerTest, public ::testing::WithParamInterface<Life> {};

TEST_P(LifeTest, IsJudgedFromTheLog) {
    // The events must be in the log before asking, because `lifecycle()` judges from what the log
    // holds when it is called.
    for (const auto& event : GetParam().events) life(event.first, event.second);
    const auto breach = checker.lifecycle();
    // Rows with an empty breach expect the life to be judged in order. gtest builds the streamed
    // message only when the expectation fails, so `breach->detail` is read only when a breach is
    // actually there.
    if (!*GetParam().breach) {
        EXPECT_FALSE(breach) << breach->detail;
    } else {
        // ASSERT rather than EXPECT: the lines below dereference the breach.
        ASSERT_TRUE(breach);
        EXPECT_EQ(breach->invariant, ostrelsim::kLifecycleInvariant);
        EXPECT_NE(breach->detail.find(GetParam().breach), std::string::npos) << breach->detail;
    }
}

// The first five rows are lives in order and the rest break one rule each. Counting decides
// several of them: in TwoDefinitionsOneSetup, u/1 is created twice before any activation and then
// activated twice and deactivated twice, which passes. In DeactivatedTwice, one activation is
// followed by two deactivations, which fails. The second `created` is a breach only in
// CreatedAgainWhileAlive, where it comes after an activation.
INSTANTIATE_TEST_SUITE_P(
    Lives, LifeTest,
    ::testing::Values(
        Life{"WholeLife",
             {{"created", "u/1"},
              {"activated", "u/1"},
              {"deactivated", "u/1"},
              {"beforeDestroy", "u/1"},
              {"destroyed", "u/1"}},
             ""},
        Life{"RepeatedActivationLogsAgain",
             {{"created", "u/1"}, {"activated", "u/1"}, {"activated", "u/1"}, {"deactivated", "u/1"}},
             ""},
        Life{"DestroyedWhileActive", {{"created", "u/1"}, {"activated", "u/1"}, {"destroyed", "u/1"}}, ""},
        Life{"SecondLifeAfterDestruction",
             {{"created", "u/1"}, {"destroyed", "u/1"}, {"created", "u/1"}, {"activated", "u/1"}},
             ""},
        Life{"TwoDefinitionsOneSetup",
             {{"created", "u/1"},
              {"created", "u/1"},
              {"activated", "u/1"},
              {"activated", "u/1"},
              {"deactivated", "u/1"},
              {"deactivated", "u/1"}},
             ""},
        Life{
            "DeactivatedFirst", {{"created", "u/1"}, {"deactivated", "u/1"}}, "deactivated while not active"},
        Life{"DeactivatedTwice",
             {{"created", "u/1"}, {"activated", "u/1"}, {"deactivated", "u/1"}, {"deactivated", "u/1"}},
             "deactivated while not active"},
        Life{"DestroyedTwice",
             {{"created", "u/1"}, {"destroyed", "u/1"}, {"destroyed", "u/1"}},
             "destroyed more often than created"},
        Life{"CreatedAgainWhileAlive",
             {{"created", "u/1"}, {"activated", "u/1"}, {"created", "u/1"}},
             "created again while its instance lives"},
        Life{"ActivatedWithoutInstance", {{"activated", "u/2"}}, "activated without a live instance"},
        Life{"BeforeDestroyAfterDestruction",
             {{"created", "u/1"}, {"destroyed", "u/1"}, {"beforeDestroy", "u/1"}},
             "beforeDestroy without a live instance"}),
    [](const ::testing::TestParamInfo<Life>& param) { return std::string(param.param.name); });

// Two instances on different paths are created and one is destroyed, so the count is 2 − 1 = 1: a
// `destroyed` event removes only the path it names.
TEST_F(CheckerTest, CountsLiveInstances) {
    life("created", "u/1");
    life("created", "v/3");
    life("destroyed", "u/1");
    EXPECT_EQ(checker.liveInstances(), 1u);
}

// Four steps show that a "Failed" line is excused only by a fault declared or in force in its own
// step. The last case shows that the step just before a line also counts.
TEST_F(CheckerTest, AFailedLineIsExplainedOnlyByAFaultOfItsStep) {
    // A step that declares no fault and logs no "Failed" line leaves nothing to explain.
    checker.beginStep(false);
    line("X::notify", "all well");
    EXPECT_FALSE(checker.unexplainedFailures());

    // `true` declares the step faulty, so the setup handler's failure in it is explained.
    checker.beginStep(true);  // an event without a setup
    line("MySetupChangedHandler::safeNotify", "Failed Invalid SetupEventArgs");
    EXPECT_FALSE(checker.unexplainedFailures());

    checker.beginStep(false);
    host.setApplicationAvailable(false);
    // The application is taken away inside the step, so the handler's "No App available" failure
    // has a fault of its step behind it.
    line("ZOVADocumentEventHandler::notify", "Failed No App available");
    // The check comes after `endStep` but while the fault is still on. The application is only
    // restored afterwards, so the fault was in force when the step ended.
    checker.endStep();
    host.setApplicationAvailable(true);
    EXPECT_FALSE(checker.unexplainedFailures()) << "the fault was in force at the end of its step";

    checker.beginStep(false);
    // Two fault-free steps in a row: the line finds no fault in its own step or in the one before,
    // so it stays unexplained.
    checker.beginStep(false);  // the step before explains a line too (the heartbeat's thread)
    line("ZOVADocumentEventHandler::notify", "Failed Unknown exception");
    const auto breach = checker.unexplainedFailures();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kUnexplainedFailureInvariant);
    // The detail quotes the offending entry as its source and its message joined by " | ".
    EXPECT_EQ(breach->detail, "\"ZOVADocumentEventHandler::notify | Failed Unknown exception\"");
}

// A setup whose machine file is not a machine gives the host's own parse failure as the
// explanation. The created handler's "Failed" line is therefore excused even though the step
// declared no fault.
TEST_F(CheckerTest, AFaultyMachineFileExplainsFailures) {
    host.createDocument("D");
    hostsim::MachineSpec broken;
    broken.rawMachineFile = "not a machine";
    checker.beginStep(false);
    host.addSetup("D", std::string("S"), broken);
    line("MySetupCreatedHandler::safeNotify", "Failed expected <");
    checker.endStep();
    EXPECT_FALSE(checker.unexplainedFailures());
}

// An entry is taken only once a newline ends it. A line without the leading `kStamp` continues the
// previous entry's message, so B's message is "two\nlines", and `has` compares whole messages.
TEST_F(CheckerTest, LogIsReadIncrementallyWithLinesCompletedLater) {
    // There is no newline yet, so A is still incomplete and nothing is read.
    write(std::string(kStamp) + "A | first");
    EXPECT_TRUE(log.entries().empty()) << "an incomplete line is not read yet";
    write("\n" + std::string(kStamp) + "B | two\nlines\n");
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_TRUE(log.has("A", "first"));
    EXPECT_TRUE(log.has("B", "two\nlines"));
    EXPECT_FALSE(log.has("B", "two")) << "a continued message is looked up whole";
    line("C", "three");
    EXPECT_TRUE(log.has("C", "three"));
    EXPECT_EQ(log.entries().size(), 3u);
}

// A command definition added after the checker began is reported as left behind, by its id.
TEST_F(CheckerTest, FindsWhatTheAddInLeftAfterStop) {
    EXPECT_FALSE(checker.leftAfterStop());
    host.addCommandDefinition("Mine", "My command");
    auto breach = checker.leftAfterStop();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kCommandsLeftInvariant);
    EXPECT_EQ(breach->detail, "command definition \"Mine\" still there");
}

// A handler that does nothing; it only takes up a slot on each document's setupCreated event.
class SetupListener : public velmora::cam::SetupEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::cam::SetupEventArgs>&) override {}
};

// The same handler is attached to setupCreated on the CAM product of both D and E. Once D closes,
// only E's attachment may count: the detail shows one handler, as document, event and count.
TEST_F(CheckerTest, HandlersOnEventsThatWentWithTheirDocumentAreNotLeft) {
    host.createDocument("D");
    host.createDocument("E");
    SetupListener listener;
    auto documents = velmora::core::Application::get()->documents();
    // Walks every open document through the host's document collection, not only the active one.
    for (size_t i = 0; i < documents->count(); ++i) {
        auto cam =
            documents->item(i)->products()->itemByProductType("CAMProductType").cast<velmora::cam::CAM>();
        ASSERT_TRUE(cam);
        // `add` answers whether the host accepted the handler; the count below relies on both
        // attachments having taken.
        ASSERT_TRUE(cam->setupCreated()->add(&listener));
    }
    host.closeDocument("D");
    const auto breach = checker.leftAfterStop();
    ASSERT_TRUE(breach);
    EXPECT_EQ(breach->invariant, ostrelsim::kHandlersLeftInvariant);
    // The count 1 and the single entry for E show that the handler on the closed document D is not
    // counted.
    EXPECT_EQ(breach->detail, "1 still attached (E:setupCreated 1)");
}

}  // namespace
