// Putting a command's button into the host and taking it out again.
#include "zova/commands/command_base.h"

#include <gtest/gtest.h>

#include "tests/commands/command_test_support.h"
#include "tests/support/host_test.h"

namespace {

using commandtest::control;
using commandtest::definitionIn;
using commandtest::hasDefinition;
using commandtest::hostDefinition;
using commandtest::panel;
using testsupport::Entry;

// HostTest supplies the simulated host and the log that every test below inspects.
class CommandBaseTest : public testsupport::HostTest {};

// Every construction warning is logged under this source, which is also the title of its box when
// debug messages are on.
const char* const kWarningSource = "Warning for developers in CommandBase::postCreate()";

TEST_F(CommandBaseTest, RunShowsTheButtonWithItsDefinitionAndCreatedHandler) {
    ZOVA::CommandBase command("DoIt", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    EXPECT_FALSE(hasDefinition(host, "DoIt"));

    // run() adds the definition, one commandCreated handler and a visible, promoted command
    // control to the panel, and shows no box.
    command.run();

    auto shown = control(host, "ToolsUtilityPanel", "DoIt");
    ASSERT_TRUE(shown);
    EXPECT_TRUE(shown->isCommand);
    EXPECT_TRUE(shown->visible);
    EXPECT_TRUE(shown->promoted);
    auto definition = hostDefinition("DoIt");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->name(), "Do It");
    EXPECT_EQ(definition->resourceFolder(), "resources/");
    EXPECT_EQ(host.handlerCount("DoIt:commandCreated"), 1u);
    EXPECT_TRUE(host.messageBoxes().empty());
}

// With an image, the tooltip carries an img tag with the image's file URL before the text; without
// one, only the text and two breaks remain.
TEST_F(CommandBaseTest, TooltipTextWithAndWithoutImage) {
    struct Case {
        std::string image;
        std::string expected;
    };
    const Case cases[] = {
        {"", "Does it.<br><br>"},
        {"C:/icons/tip.png", " < img src = \"file:///C:/icons/tip.png\"><p>Does it.<br><br>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        auto definition = definitionIn("ToolsUtilityPanel", "ToolsTab");
        definition.tooltipImage = c.image;
        ZOVA::CommandBase command("Tip", definition);
        command.run();
        auto hostDef = hostDefinition("Tip");
        ASSERT_TRUE(hostDef);
        EXPECT_EQ(hostDef->tooltip(), c.expected);
        // stop() removes the definition so that the next case can add "Tip" again.
        command.stop();
    }
}

TEST_F(CommandBaseTest, IdAlreadyInUseWarnsAndStillConstructs) {
    // The host holds a definition with this id before the command is constructed.
    host.addCommandDefinition("Taken", "Someone else's");
    const std::string warning =
        "CommandId \"Taken\" is already in use. You might experience inconsistent behaviour with this "
        "command. "
        "Choose a unique ID to resolve this.";

    ZOVA::CommandBase command("Taken", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    // Construction alone only logs the warning, exactly once; a box also needs debug messages.
    EXPECT_EQ(log.count(kWarningSource, warning), 1u);
    EXPECT_TRUE(host.messageBoxes().empty()) << "no box while debug messages are off";

    ZOVA::EnableDebugMessages(true);
    // This second command is run to show that the warning did not stop construction.
    ZOVA::CommandBase again("Taken", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    again.run();
    EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Taken")) << "fully constructed";
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].text, warning);
    EXPECT_EQ(host.messageBoxes()[0].title, kWarningSource);
    EXPECT_EQ(host.messageBoxes()[0].buttons, 0);
    EXPECT_EQ(host.messageBoxes()[0].icon, 3);
}

TEST_F(CommandBaseTest, UnusedIdWritesNoWarning) {
    ZOVA::CommandBase command("Fresh", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    EXPECT_TRUE(log.messagesFrom(kWarningSource).empty());
}

// The constructor needs the user interface; without it, construction throws instead of leaving a
// half-built command.
TEST_F(CommandBaseTest, ConstructionWithoutUserInterfaceThrowsTheEmptyObjectException) {
    host.setUserInterfaceAvailable(false);
    EXPECT_THROW(ZOVA::CommandBase("NoUI", definitionIn("ToolsUtilityPanel", "ToolsTab")),
                 velmora::core::UnknownException);
}

TEST_F(CommandBaseTest, RunTwiceOnlyRefreshesTheFlags) {
    ZOVA::CommandBase command("Twice", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    command.run();

    EXPECT_EQ(host.handlerCount("Twice:commandCreated"), 1u);
    auto state = panel(host, "ToolsUtilityPanel");
    ASSERT_TRUE(state);
    // Counting controls by id shows that the second run() added no second control.
    EXPECT_EQ(std::count_if(state->controls.begin(), state->controls.end(),
                            [](const hostsim::ControlState& c) { return c.id == "Twice"; }),
              1);
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(CommandBaseTest, MissingPanelAndTabShowTheErrorBoxAndCreateNothing) {
    ZOVA::CommandBase command("Lost", definitionIn("NoSuchPanel", "NoSuchTab"));
    // Neither the panel nor its tab exists, so run() shows a box and makes nothing; compare the
    // next test, where only the panel is missing.
    const auto before = host.panels().size();

    command.run();

    ASSERT_EQ(host.messageBoxes().size(), 1u);
    const auto& box = host.messageBoxes()[0];
    EXPECT_EQ(box.text, "Error in CommandBase::run(): Could not find ToolbarPanelID \"NoSuchPanel\"");
    EXPECT_EQ(box.title, "");
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(box.icon, 0);
    EXPECT_FALSE(hasDefinition(host, "Lost"));
    EXPECT_EQ(host.panels().size(), before);
    EXPECT_TRUE(log.entries().empty()) << "run() reports in a box only";
}

TEST_F(CommandBaseTest, MissingPanelIsMadeInItsTabWithThePanelName) {
    // Only the panel is missing; run() makes it in the existing tab, named "Made Panel".
    ZOVA::CommandBase command("Made", definitionIn("NewPanel", "ToolsTab"));
    command.run();

    auto made = panel(host, "NewPanel");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->tabId, "ToolsTab");
    EXPECT_EQ(made->name, "Made Panel");
    EXPECT_TRUE(control(host, "NewPanel", "Made"));
    EXPECT_TRUE(hasDefinition(host, "Made"));

    command.stop();
    EXPECT_TRUE(panel(host, "NewPanel")) << "a panel that run() made stays";
    EXPECT_FALSE(hasDefinition(host, "Made"));
}

// A definition that is already present is used as found: its name stays, and run() attaches one
// handler and places the control.
TEST_F(CommandBaseTest, DefinitionLeftByAnotherAddInIsReused) {
    host.addCommandDefinition("Shared", "Their Name");
    ZOVA::CommandBase command("Shared", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();

    EXPECT_EQ(hostDefinition("Shared")->name(), "Their Name");
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u);
    EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Shared"));
}

TEST_F(CommandBaseTest, StopRemovesControlAndDefinition) {
    ZOVA::CommandBase command("Gone", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    command.stop();

    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Gone"));
    EXPECT_FALSE(hasDefinition(host, "Gone"));
    EXPECT_EQ(host.handlerCount("Gone:commandCreated"), 0u);

    // stop() leaves the command able to run again, with a fresh handler.
    command.run();
    EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Gone")) << "run() after stop() shows it again";
    EXPECT_EQ(host.handlerCount("Gone:commandCreated"), 1u);
}

TEST_F(CommandBaseTest, StopTwiceOrWithoutRunIsQuiet) {
    // stop() without a prior run() and a second stop() both finish without showing a box.
    ZOVA::CommandBase never("Never", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    never.stop();
    ZOVA::CommandBase twice("TwiceStop", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    twice.run();
    twice.stop();
    twice.stop();

    EXPECT_TRUE(host.messageBoxes().empty());
    EXPECT_FALSE(hasDefinition(host, "TwiceStop"));
}

// Once the panel is gone, stop() silently leaves the definition in the host.
TEST_F(CommandBaseTest, StopAfterThePanelVanishedLeavesTheDefinition) {
    ZOVA::CommandBase command("Orphan", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    host.removeToolbarPanel("ToolsUtilityPanel");

    command.stop();

    EXPECT_TRUE(hasDefinition(host, "Orphan"));
    EXPECT_TRUE(host.messageBoxes().empty());
}

// A second command with the same id must leave the first one's button alone, whether it never ran
// or ran and stopped.
TEST_F(CommandBaseTest, CommandThatNeverRanLeavesTheButtonOfAnotherWithItsIdAlone) {
    ZOVA::CommandBase showing("Same", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    showing.run();
    struct Case {
        const char* what;
        bool run;
        bool stop;
    };
    const Case cases[] = {{"never ran", false, false}, {"ran and stopped", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope destroys other before the checks, so its destructor is tested as
            // well.
            ZOVA::CommandBase other("Same", definitionIn("ToolsUtilityPanel", "ToolsTab"));
            if (c.run) other.run();
            if (c.stop) {
                other.stop();
                showing.run();  // the one that stays shows it again
            }
        }
        EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Same"));
        EXPECT_TRUE(hasDefinition(host, "Same"));
        EXPECT_EQ(host.handlerCount("Same:commandCreated"), 1u);
    }
}

// The definition outlives the panel, yet the destructor must still detach its handler from that
// definition.
TEST_F(CommandBaseTest, DestructionAfterThePanelVanishedLeavesNoHandlerBehind) {
    {
        ZOVA::CommandBase command("Orphan", definitionIn("ToolsUtilityPanel", "ToolsTab"));
        command.run();
        host.removeToolbarPanel("ToolsUtilityPanel");
    }
    EXPECT_TRUE(hasDefinition(host, "Orphan")) << "the definition stays, as after stop()";
    EXPECT_EQ(host.handlerCount("Orphan:commandCreated"), 0u) << "but it names no freed handler";
    // No handler of any command is left anywhere in the host.
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// A copy has the source's id; destroying the copy must not detach the handler that the source
// still uses.
TEST_F(CommandBaseTest, CopyGoingFirstLeavesTheSourcesHandlerAttached) {
    ZOVA::CommandBase command("Shared", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    host.removeToolbarPanel("ToolsUtilityPanel");
    { ZOVA::CommandBase copy(command); }
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u) << "the handler lives on with the source";
}

// With the user interface out of reach, both calls return quietly and remove nothing.
TEST_F(CommandBaseTest, StopWithoutUserInterfaceShowsNothingAndThrowsNothing) {
    ZOVA::CommandBase command("Quiet", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    host.setUserInterfaceAvailable(false);
    EXPECT_NO_THROW(command.stop());
    EXPECT_NO_THROW(command.run());
    host.setUserInterfaceAvailable(true);
    EXPECT_TRUE(host.messageBoxes().empty());
    EXPECT_TRUE(hasDefinition(host, "Quiet")) << "nothing could be removed without the UI";
}

// Destruction does what stop() does: the control, definition and handler all go.
TEST_F(CommandBaseTest, DestructionTakesTheButtonOut) {
    {
        ZOVA::CommandBase command("Scoped", definitionIn("ToolsUtilityPanel", "ToolsTab"));
        command.run();
        ASSERT_TRUE(control(host, "ToolsUtilityPanel", "Scoped"));
    }
    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Scoped"));
    EXPECT_FALSE(hasDefinition(host, "Scoped"));
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// Each case puts either the application or the UI out of reach before stop(), so stop() removes
// nothing; the destructor then runs with the host still unreachable or reachable again.
TEST_F(CommandBaseTest, CommandGoingAfterAFailedStopLeavesNoHandlerAndTakesTheButtonOutWhenItCan) {
    struct Case {
        const char* id;
        bool application;     // which part of the host is out of reach
        bool reachableAgain;  // before the command goes
    };
    const Case cases[] = {
        {"GoesWithoutApplication", true, false},
        {"GoesWithoutUserInterface", false, false},
        {"GoesWithApplicationBack", true, true},
        {"GoesWithUserInterfaceBack", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        auto reachable = [&](bool yes) {
            if (c.application) {
                host.setApplicationAvailable(yes);
            } else {
                host.setUserInterfaceAvailable(yes);
            }
        };
        {
            ZOVA::CommandBase command(c.id, definitionIn("ToolsUtilityPanel", "ToolsTab"));
            command.run();
            host.clickCommand(c.id);  // its command handlers have been attached and taken off once
            reachable(false);
            command.stop();
            if (c.reachableAgain) reachable(true);
        }
        // Whichever way the destructor runs, it leaves no handler attached.
        EXPECT_EQ(host.totalHandlerCount(), 0u) << "no freed handler is left attached";
        if (!c.reachableAgain) {
            reachable(true);
            EXPECT_TRUE(hasDefinition(host, c.id)) << "nothing could be removed";
            host.clickCommand(c.id);  // the button left behind reaches no handler
        } else {
            // With the host reachable again, the destructor removes the control and definition
            // that stop() could not.
            EXPECT_FALSE(control(host, "ToolsUtilityPanel", c.id));
            EXPECT_FALSE(hasDefinition(host, c.id));
        }
        EXPECT_TRUE(host.messageBoxes().empty());
    }
}

// Assignment takes the target's own button out, then takes over the source's id and button.
TEST_F(CommandBaseTest, AssignmentTakesTheOldButtonOutAndServesTheOtherCommandsButton) {
    ZOVA::CommandBase source("Source", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    ZOVA::CommandBase target("Target", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    source.run();
    target.run();

    target = source;

    EXPECT_EQ(target.getCommandId(), "Source");
    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Target"));
    EXPECT_FALSE(hasDefinition(host, "Target"));
    EXPECT_EQ(host.handlerCount("Target:commandCreated"), 0u);

    target.run();
    const ZOVA::CommandBase& same = target;
    target = same;
    EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Source"))
        << "assigning a command to itself stops nothing";
    source.stop();
    EXPECT_TRUE(control(host, "ToolsUtilityPanel", "Source"))
        << "the assigned command still serves the button";
    EXPECT_EQ(host.handlerCount("Source:commandCreated"), 1u);

    // Only the target's stop() takes the shared button and definition out.
    target.stop();
    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Source"));
    EXPECT_FALSE(hasDefinition(host, "Source"));
    EXPECT_TRUE(host.messageBoxes().empty());
}

}  // namespace
