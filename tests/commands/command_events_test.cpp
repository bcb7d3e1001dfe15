// Host command events reaching a command's hooks through its five handlers.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "tests/commands/command_test_support.h"
#include "tests/support/host_test.h"
#include "zova/commands/command_base.h"

namespace {

using commandtest::definitionIn;
using testsupport::Entry;

// Records each hook together with which command handlers the host holds at
// that moment.
class RecordingCommand : public ZOVA::CommandBase {
public:
    // The definition targets panel "ToolsUtilityPanel" on "ToolsTab" through definitionIn; the
    // host is kept so each hook can read the host's handler counts at the moment it runs.
    RecordingCommand(hostsim::Host& h, std::string id) : CommandBase(id, definitionIn("ToolsUtilityPanel", "ToolsTab")), host(h) {}

    void onCreate() override { record("create"); }
    void onExecute() override {
        record("execute");
        // A non-empty executeThrows makes the hook throw a standard exception with that text after
        // it has recorded, so a test can check that the failure is caught and logged while the
        // destroy hook still follows.
        if (!executeThrows.empty()) throw std::runtime_error(executeThrows);
    }
    void onDestroy() override { record("destroy"); }

    // Each entry reads like "create execute=1 destroy=1": the hook name, then how many execute and
    // destroy handlers the host holds while that hook runs.
    void record(const std::string& hook) {
        calls.push_back(hook + " execute=" + std::to_string(host.handlerCount("command:execute")) +
                        " destroy=" + std::to_string(host.handlerCount("command:destroy")));
    }

    hostsim::Host& host;
    std::vector<std::string> calls;
    std::string executeThrows;
};

class CommandEventsTest : public testsupport::HostTest {};

// The execute and destroy handlers are already attached when create runs and are still attached
// during destroy; afterwards all four per-command event kinds hold zero handlers, but the
// definition's created handler stays, so a second click repeats the three hooks for six entries in
// all.
TEST_F(CommandEventsTest, ClickReachesTheHooksAndDetachesTheCommandHandlersAgain) {
    RecordingCommand command(host, "Click");
    command.run();

    host.clickCommand("Click");

    const std::vector<std::string> expected = {
        "create execute=1 destroy=1",
        "execute execute=1 destroy=1",
        "destroy execute=1 destroy=1",
    };
    EXPECT_EQ(command.calls, expected);
    EXPECT_EQ(host.handlerCount("command:execute"), 0u);
    EXPECT_EQ(host.handlerCount("command:destroy"), 0u);
    EXPECT_EQ(host.handlerCount("command:executePreview"), 0u);
    EXPECT_EQ(host.handlerCount("command:inputChanged"), 0u);
    EXPECT_EQ(host.handlerCount("Click:commandCreated"), 1u) << "the definition keeps its created handler";

    host.clickCommand("Click");
    EXPECT_EQ(command.calls.size(), 6u) << "a second click works the same way";
}

TEST_F(CommandEventsTest, DefaultHooksLogTheirTraceLines) {
    ZOVA::CommandBase command("Plain", definitionIn("ToolsUtilityPanel", "ToolsTab"));
    command.run();
    // Marking the log here keeps run's own entries out, so the comparison covers only what the
    // click logs.
    log.mark();

    host.clickCommand("Plain");

    // The click builds each handler in turn, which logs its constructor with an empty message, and
    // each default hook then logs "..."; the order is created, execute, destroy.
    const std::vector<Entry> expected = {
        {"CommandCreatedHandler::CommandCreatedHandler", ""},
        {"CommandBase::onCreate", "..."},
        {"CommandExecuteHandler::CommandExecuteHandler", ""},
        {"CommandBase::onExecute", "..."},
        {"CommandDestroyHandler::CommandDestroyHandler", ""},
        {"CommandBase::onDestroy", "..."},
    };
    EXPECT_EQ(log.entries(), expected);
}

TEST_F(CommandEventsTest, ThrowingOnExecuteIsLoggedAsFailedAndTheCommandStillEnds) {
    RecordingCommand command(host, "Throws");
    command.executeThrows = "printer on fire";
    command.run();
    log.mark();

    // The exception does not reach the host: the click returns normally, the failure is logged
    // once as "Failed " plus the exception text, and destroy still runs as the third recorded
    // call.
    EXPECT_NO_THROW(host.clickCommand("Throws"));

    EXPECT_EQ(log.count("CommandExecuteHandler::notify", "Failed printer on fire"), 1u);
    EXPECT_TRUE(host.messageBoxes().empty()) << "no box while debug messages are off";
    ASSERT_EQ(command.calls.size(), 3u);
    EXPECT_EQ(command.calls.back().substr(0, 7), "destroy");
    EXPECT_EQ(host.handlerCount("command:execute"), 0u);

    // With debug messages on, the same failure is also shown in a message box whose text is the
    // logged message and whose title is the handler's notify source.
    ZOVA::EnableDebugMessages(true);
    host.clickCommand("Throws");
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].text, "Failed printer on fire");
    EXPECT_EQ(host.messageBoxes()[0].title, "CommandExecuteHandler::notify");
    EXPECT_EQ(host.messageBoxes()[0].icon, 3);
}

// Handlers built with a null command log only their constructors; notifying them with null
// arguments adds no entry, not even a failure.
TEST_F(CommandEventsTest, HandlersWithoutCommandOnlyTrace) {
    ZOVA::CommandExecuteHandler execute(nullptr);
    ZOVA::CommandCreatedHandler created(nullptr);
    execute.notify(nullptr);
    created.notify(nullptr);

    const std::vector<Entry> expected = {
        {"CommandExecuteHandler::CommandExecuteHandler", ""},
        {"CommandCreatedHandler::CommandCreatedHandler", ""},
    };
    EXPECT_EQ(log.entries(), expected);
}

// With null arguments, the created, destroy and execute handlers each log "Failed Unknown
// exception" under their own notify source and run no hook.
TEST_F(CommandEventsTest, EmptyEventArgumentsAreReportedUnderEachHandlersNotifySource) {
    RecordingCommand command(host, "Empty");
    ZOVA::CommandCreatedHandler created(&command);
    ZOVA::CommandDestroyHandler destroyed(&command);
    ZOVA::CommandExecuteHandler executed(&command);
    ZOVA::CommandExecutePreviewHandler preview(&command);
    ZOVA::CommandInputChangeHandler input(&command);

    created.notify(nullptr);
    destroyed.notify(nullptr);
    executed.notify(nullptr);
    preview.notify(nullptr);
    input.notify(nullptr);

    EXPECT_EQ(log.count("CommandCreatedHandler::notify", "Failed Unknown exception"), 1u);
    EXPECT_EQ(log.count("CommandDestroyHandler::notify", "Failed Unknown exception"), 1u);
    EXPECT_EQ(log.count("CommandExecuteHandler::notify", "Failed Unknown exception"), 1u);
    EXPECT_TRUE(command.calls.empty()) << "no hook runs without the host's command";
    // Preview and input-changed do not need the arguments: they reach the
    // (default) hooks.
    EXPECT_EQ(log.count("CommandBase::onPreview", "..."), 1u);
    EXPECT_EQ(log.count("CommandBase::onInputChanged", "..."), 1u);
}

// A hook of the add-in's own code may throw anything, not only a standard
// exception: the host still gets nothing back, and the log names the handler.
TEST_F(CommandEventsTest, AThrowingHookIsLoggedAsFailedUnderItsHandler) {
    // Throws from the one hook named by throwingHook, either a std::runtime_error whose message
    // names the hook or a plain int, which is not a standard exception.
    class ThrowingCommand : public ZOVA::CommandBase {
    public:
        ThrowingCommand(std::string id, std::string hook, bool standard)
            : CommandBase(id, definitionIn("ToolsUtilityPanel", "ToolsTab")),
              throwingHook(std::move(hook)),
              throwsStandard(standard) {}
        void onCreate() override { maybeThrow("create"); }
        void onExecute() override { maybeThrow("execute"); }
        void onDestroy() override { maybeThrow("destroy"); }
        void onPreview() override { maybeThrow("preview"); }
        void onInputChanged() override { maybeThrow("inputChanged"); }
        void maybeThrow(const std::string& hook) {
            if (hook != throwingHook) return;
            if (throwsStandard) throw std::runtime_error("hook " + hook + " failed");
            throw 7;
        }
        std::string throwingHook;
        bool throwsStandard;
    };
    struct Case {
        const char* hook;
        const char* source;
        bool byClick;  // the host raises it on a click; else it is delivered to the handler directly
    };
    // A click raises created, execute and destroy; preview and input-changed are not raised by the
    // click here, so their handlers are notified directly with null arguments.
    const Case cases[] = {
        {"create", "CommandCreatedHandler::notify", true},
        {"execute", "CommandExecuteHandler::notify", true},
        {"destroy", "CommandDestroyHandler::notify", true},
        {"preview", "CommandExecutePreviewHandler::notify", false},
        {"inputChanged", "CommandInputChangeHandler::notify", false},
    };
    // Each of the five hooks is tried with both kinds of throw, ten cases in all; each case makes
    // a command with its own id and stops it at the end, so the next case starts without that
    // command's handlers.
    for (const auto& c : cases) {
        for (const bool standard : {true, false}) {
            SCOPED_TRACE(std::string(c.hook) + (standard ? " standard" : " non-standard"));
            ThrowingCommand command(std::string("Throws_") + c.hook, c.hook, standard);
            command.run();
            log.mark();
            if (c.byClick) {
                EXPECT_NO_THROW(host.clickCommand(command.getCommandId()));
            } else {
                ZOVA::CommandExecutePreviewHandler preview(&command);
                ZOVA::CommandInputChangeHandler input(&command);
                EXPECT_NO_THROW(preview.notify(nullptr));
                EXPECT_NO_THROW(input.notify(nullptr));
            }
            // The single expected line is "Failed " plus the exception's message for a standard
            // exception, for example "Failed hook execute failed", and "Failed Unknown exception"
            // for the int.
            const std::string failed = standard ? std::string("Failed hook ") + c.hook + " failed"
                                                : std::string("Failed Unknown exception");
            EXPECT_EQ(log.messagesFrom(c.source), std::vector<std::string>{failed});
            command.stop();
        }
    }
}

// A handler the host would not add at a click is left out; the click still
// runs its course and leaves no handler behind nor any complaint.
TEST_F(CommandEventsTest, AHandlerTheHostWouldNotAddAtAClickIsLeftOut) {
    RecordingCommand command(host, "Refused");
    command.run();
    // The host refuses to add the input-changed handler; the click still attaches execute and
    // destroy as usual.
    host.failCall("InputChangedEvent.add");
    log.mark();

    host.clickCommand("Refused");

    ASSERT_EQ(command.calls.size(), 3u);
    EXPECT_EQ(command.calls[1], "execute execute=1 destroy=1");
    EXPECT_EQ(host.handlerCount("command:inputChanged"), 0u);
    EXPECT_EQ(host.handlerCount("command:execute"), 0u);
    EXPECT_EQ(host.handlerCount("command:destroy"), 0u);
    // Detaching the handlers after the click logs nothing about the input-changed handler that was
    // never added.
    EXPECT_TRUE(log.messagesFrom("ZOVA::removeHandler").empty());
}

}  // namespace
