// Commands that share an id share one button: which of them a click reaches,
// and when the button goes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "tests/commands/command_test_support.h"
#include "tests/support/host_test.h"
#include "zova/commands/command_base.h"
#include "zova/commands/shared_buttons.h"

namespace {

using commandtest::control;
using commandtest::definitionIn;
using commandtest::hasDefinition;

// Says who it is when clicked.
class NamedCommand : public ZOVA::CommandBase {
public:
    // Every NamedCommand uses the same command id "Shared" in the same panel, so all instances
    // compete for one button; a click writes name into the shared clickedBy string.
    NamedCommand(std::string commandName, std::string* clickedBy)
        : CommandBase("Shared", definitionIn("ToolsUtilityPanel", "ToolsTab")),
          name(std::move(commandName)),
          clicked(clickedBy) {}
    void onExecute() override { *clicked = name; }

    std::string name;
    std::string* clicked;
};

class SharedButtonTest : public testsupport::HostTest {
protected:
    // Gives each of the two documents a "ZOVA" "DocumentUUID" attribute; "other" and "active" are
    // the names that the @ steps and claimSharedButtons use.
    SharedButtonTest() {
        // Two documents, as the framework names them; "Active" is the active one.
        host.createDocument("Other");
        host.createDocument("Active");
        host.setAttribute("Other", "ZOVA", "DocumentUUID", "other");
        host.setAttribute("Active", "ZOVA", "DocumentUUID", "active");
    }

    // Plays steps such as "A=" (A is made), "A+" (A runs), "A@other+" (A runs
    // while a machine instance of document "other" is being activated), "A-"
    // (A stops) and "A~" (A goes). A command is made at its first step.
    void play(const std::string& steps) {
        std::istringstream words(steps);
        std::string step;
        // Steps are split on whitespace; the first character names the command and the last picks
        // the action, and no branch matches "=", so "A=" only creates A.
        while (words >> step) {
            const std::string name = step.substr(0, 1);
            const char what = step.back();
            auto& command = commands[name];
            // A command is created at the first step that names it, so "C~" alone creates a
            // command and destroys it at once, without it ever running.
            if (!command) command = std::make_unique<NamedCommand>(name, &clickedBy);
            if (what == '+') {
                const size_t at = step.find('@');
                if (at == std::string::npos) {
                    command->run();
                } else {
                    // For "A@other+", at is 1 and the size is 8, so substr(2, 5) gives "other",
                    // the text between '@' and the final '+'.
                    const std::string document = step.substr(at + 1, step.size() - at - 2);
                    // The scope lives only for this one run, so the command runs as though a
                    // machine of that document were being activated, and the scope ends before the
                    // next step.
                    const ZOVA::ButtonDocumentScope scope(document);
                    command->run();
                }
            } else if (what == '-') {
                command->stop();
            } else if (what == '~') {
                // Resetting the unique_ptr destroys the command without calling stop first, so
                // this step exercises what its destructor does with the button.
                command.reset();
            }
        }
    }

    // Who a click reaches, "" when none does; "none" when there is no button.
    std::string click() {
        // No control on the panel means no button, reported as "none" without clicking; otherwise
        // clickedBy is cleared first, so "" means the click reached no NamedCommand.
        if (!control(host, "ToolsUtilityPanel", "Shared")) return "none";
        clickedBy.clear();
        host.clickCommand("Shared");
        return clickedBy;
    }

    std::map<std::string, std::unique_ptr<NamedCommand>> commands;
    std::string clickedBy;
};

TEST_F(SharedButtonTest, TheButtonServesTheRunningCommandOfTheActiveDocumentThatRanLast) {
    struct Case {
        const char* what;
        const char* steps;
        const char* clickReaches;
    };
    const Case cases[] = {
        {"the command that ran last owns the button", "A+ B+", "B"},
        {"one that ran again takes it back", "A+ B+ A+", "A"},
        {"a stop of a command that does not own it leaves it alone", "A+ B+ A-", "B"},
        {"a command that never ran leaves it alone as it goes", "A+ B+ C~", "B"},
        {"the owner's stop hands it to the other running command", "A+ B+ B-", "A"},
        {"the owner going hands it on", "A+ B+ B~", "A"},
        {"the last running command to stop takes it out", "A+ B+ B- A-", "none"},
        {"a command of a document that is not active shows no button", "A@other+", "none"},
        {"nor takes the button from the active document's command", "A@active+ B@other+", "A"},
        {"which keeps it while the other one stops", "A@active+ B@other+ B-", "A"},
        {"and does not hand it to a command of another document", "B@other+ A@active+ A-", "none"},
        {"a command of no document serves whichever is active", "A@other+ B+", "B"},
    };
    // After each case, clearing the map destroys every command, and the checks require that the
    // button, the host's definition and every handler are gone, so each case starts from an empty
    // host; at most one created handler may sit on the definition at a time.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.steps);
        play(c.steps);
        EXPECT_EQ(click(), c.clickReaches);
        EXPECT_LE(host.handlerCount("Shared:commandCreated"), 1u);
        commands.clear();
        EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Shared"));
        EXPECT_FALSE(hasDefinition(host, "Shared"));
        EXPECT_EQ(host.totalHandlerCount(), 0u);
    }
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SharedButtonTest, ACommandOfADocumentTakesTheButtonWhenItsMachineIsActivatedAgainThere) {
    // As when a document is opened: its machine is activated while another
    // document is still the active one, whose machine is deactivated next.
    play("A@active+ B@other+ A-");
    EXPECT_EQ(click(), "none");
    host.activateDocument("Other");
    // Claiming for "active" while "Other" is the active document changes nothing; claiming for
    // "other" gives the button to B, the running command of that document.
    ZOVA::claimSharedButtons("active");
    EXPECT_EQ(click(), "none") << "a document that is not the active one claims nothing";
    ZOVA::claimSharedButtons("other");
    EXPECT_EQ(click(), "B");
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u);
}

TEST_F(SharedButtonTest, AClickReachesTheCommandThatShouldOwnTheButtonWhenTheHostMissedTheHandOver) {
    play("A+ B+");
    // With the user interface out of reach, B's stop cannot move the button, so the definition
    // keeps B's handler; a click must still reach A, the command that should own the button.
    host.setUserInterfaceAvailable(false);
    play("B-");
    host.setUserInterfaceAvailable(true);
    EXPECT_EQ(click(), "A") << "the definition still carries B's handler";
    play("A-");
    EXPECT_EQ(click(), "none");
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SharedButtonTest, AButtonLeftWithoutItsCommandServesTheNextOwnerAndGoesWhenTheFrameworkStops) {
    // B is made but never runs, and A runs and owns the button; A then goes while the host is
    // unreachable, so the button stays behind, but its handler goes with A.
    play("B= A+");
    host.setUserInterfaceAvailable(false);
    play("A~");
    host.setUserInterfaceAvailable(true);
    ASSERT_TRUE(control(host, "ToolsUtilityPanel", "Shared")) << "nothing could be taken out";
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 0u) << "the handler went with its command";

    // B's run attaches a fresh created handler to the leftover button, so a click reaches B.
    play("B+");
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u);
    EXPECT_EQ(click(), "B");

    host.setUserInterfaceAvailable(false);
    play("B~");
    host.setUserInterfaceAvailable(true);
    // B's going could not take the button out while the host was unreachable;
    // removeLeftoverButtons, called once the host can be reached, removes the button, its
    // definition and every handler.
    ZOVA::removeLeftoverButtons();
    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Shared"));
    EXPECT_FALSE(hasDefinition(host, "Shared"));
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.messageBoxes().empty());
}

// Each case plays some steps normally and others while the user interface is out of reach;
// settleSharedButtons must then leave the button, its definition and exactly one created handler
// when some command should own the button, and none of them when no command should.
TEST_F(SharedButtonTest, TheNextEventSetsRightWhatTheHostCouldNotBeMadeToShow) {
    struct Case {
        const char* what;
        const char* before;
        const char* whileUnreachable;
        const char* clickReaches;
    };
    const Case cases[] = {
        {"a button left without its command goes", "B= A+", "A~", "none"},
        {"a button left by the last stop goes", "A+", "A-", "none"},
        {"a missed hand-over gives the button to the owner's handler", "A+ B+", "B-", "A"},
        {"a run the host missed shows its button", "A=", "A+", "A"},
        {"a stop and a run both missed end with the runner's button", "A+ B=", "A- B+", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.before + " | " + c.whileUnreachable);
        play(c.before);
        host.setUserInterfaceAvailable(false);
        play(c.whileUnreachable);
        host.setUserInterfaceAvailable(true);
        ZOVA::settleSharedButtons();
        const bool shown = std::string(c.clickReaches) != "none";
        EXPECT_EQ(static_cast<bool>(control(host, "ToolsUtilityPanel", "Shared")), shown);
        EXPECT_EQ(hasDefinition(host, "Shared"), shown);
        EXPECT_EQ(host.handlerCount("Shared:commandCreated"), shown ? 1u : 0u);
        EXPECT_EQ(click(), c.clickReaches);
        commands.clear();
        EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Shared"));
        EXPECT_EQ(host.totalHandlerCount(), 0u);
    }
    EXPECT_TRUE(host.messageBoxes().empty());
}

// Settling makes no counted host calls when nothing waits; a change missed while the host was
// unreachable survives a settle that still cannot reach the host, is applied by the next settle,
// and a further settle asks the host nothing.
TEST_F(SharedButtonTest, SettlingTriesAgainUntilTheHostIsReachedAndAsksNothingWhileNothingWaits) {
    play("A+ B+ B-");
    uint64_t calls = host.countedCalls();
    ZOVA::settleSharedButtons();
    EXPECT_EQ(host.countedCalls(), calls) << "every change got through";

    host.setUserInterfaceAvailable(false);
    play("A~");
    ZOVA::settleSharedButtons();
    host.setUserInterfaceAvailable(true);
    ASSERT_TRUE(control(host, "ToolsUtilityPanel", "Shared")) << "the host was out of reach";
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 0u);

    ZOVA::settleSharedButtons();
    EXPECT_FALSE(control(host, "ToolsUtilityPanel", "Shared"));
    EXPECT_FALSE(hasDefinition(host, "Shared"));
    calls = host.countedCalls();
    ZOVA::settleSharedButtons();
    EXPECT_EQ(host.countedCalls(), calls) << "settled once, not again";
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SharedButtonTest,
       TheFrameworkStopTakesOutTheDefinitionOfAButtonWhosePanelWentAndAsksAgainWhenRefused) {
    play("A+");
    // With the panel gone, A's going cannot take out the button, and the definition is left for
    // removeLeftoverButtons.
    host.removeToolbarPanel("ToolsUtilityPanel");
    play("A~");
    ASSERT_TRUE(hasDefinition(host, "Shared")) << "a stop without the panel keeps the definition";

    // kAlways makes every deleteObject call fail until endCallFailures, so the first
    // removeLeftoverButtons leaves the definition in place and the second deletes it.
    host.failCall("CommandDefinition.deleteObject", hostsim::Host::kAlways);
    ZOVA::removeLeftoverButtons();
    EXPECT_TRUE(hasDefinition(host, "Shared")) << "the host refused to delete it";

    host.endCallFailures();
    ZOVA::removeLeftoverButtons();
    EXPECT_FALSE(hasDefinition(host, "Shared"));
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SharedButtonTest, AHandOverWhoseDefinitionDoesNotReadKeepsAHandlerThatReachesTheOwner) {
    play("A+ B+");
    host.failCall("CommandDefinitions.itemById", 1);  // the definition the button goes back to A with
    play("B-");
    // Although the definition could not be read during the hand-over, one created handler remains
    // on it, and a click through that handler reaches A.
    EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u);
    EXPECT_EQ(click(), "A");
    play("A-");
    EXPECT_EQ(click(), "none");
    EXPECT_FALSE(hasDefinition(host, "Shared"));
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(SharedButtonTest, AnActivatedMachineClaimsTheButtonForTheCommandOfItsDocumentThatRanLast) {
    struct Case {
        const char* what;
        const char* steps;  // played while "Active" is the active document
        const char* activeAtClaim;
        const char* claimed;  // the document whose machine is activated again
        const char* clickReaches;
        bool hostAsked;
    };
    // Each case plays its steps while "Active" is the active document, then activates
    // activeAtClaim and claims for the document named in claimed; hostAsked says whether the claim
    // has to call the host, which it does not when the owner already holds the button or there is
    // nothing to claim.
    const Case cases[] = {
        {"the running command of the document takes it", "A@other+ B@other+ A-", "Other", "other", "B", true},
        {"the one of them that ran last", "A@other+ B@other+ A@other+", "Other", "other", "A", true},
        {"even from a command of no document", "A@other+ B+", "Other", "other", "A", true},
        {"the owner keeps it without running again", "A@active+ B@other+", "Active", "active", "A", false},
        {"a document without commands claims nothing", "A+", "Other", "other", "A", false},
        {"nor does a document without a name", "A@other+ B+", "Other", "", "B", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ": " + c.steps);
        host.activateDocument("Active");
        play(c.steps);
        host.activateDocument(c.activeAtClaim);
        const uint64_t calls = host.countedCalls();
        ZOVA::claimSharedButtons(c.claimed);
        // Counting the host calls made during the claim tells a real hand-over from a claim that
        // left everything as it was.
        EXPECT_EQ(host.countedCalls() != calls, c.hostAsked);
        EXPECT_EQ(click(), c.clickReaches);
        EXPECT_EQ(host.handlerCount("Shared:commandCreated"), 1u);
        commands.clear();
        EXPECT_EQ(host.totalHandlerCount(), 0u);
    }
    EXPECT_TRUE(host.messageBoxes().empty());
}

}  // namespace
