// ostrel-sim end to end: the event-printer module loaded as the host loads an
// add-in, the scenario language's errors, expectations and help.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "tests/hostsim/sim_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testsupport::OstrelSim;
using testsupport::SimRun;

// Runs the shipped example scenario from EXAMPLES_DIR against the event-printer module. The
// command line is built by hand because play would write and play a scenario file in the sandbox
// instead.
TEST_F(OstrelSim, PlaysTheExampleAgainstTheEventPrinter) {
    const SimRun run = runSim("--addin \"" + std::string(EVENT_PRINTER_MODULE) + "\" \"" +
                           std::string(EXAMPLES_DIR) + "/event-printer.scenario\"");
    // Streaming run.err into the failure message shows the simulator's own complaint whenever the
    // status is not 0.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // These lines must appear in this order, but other output may come between them, such as the
    // show listing checked below.
    const char* expected[] = {
        "[event-printer] run: 0 documents open\n",
        "[event-printer] documentCreated Bracket\n",
        "[event-printer] documentActivating Bracket\n",
        "[event-printer] documentActivated Bracket (active)\n",
        "[event-printer] documentCreated Sheet\n",
        "[event-printer] documentDeactivating Bracket (active)\n",
        "[event-printer] documentActivating Sheet\n",
        "[event-printer] documentActivated Sheet (active)\n",
        "[event-printer] documentDeactivating Sheet (active)\n",
        "[event-printer] documentActivating Bracket\n",
        "[event-printer] documentActivated Bracket (active)\n",
        "[event-printer] workspaceActivated CAMEnvironment\n",
        "[event-printer] documentDeactivating Bracket (active)\n",
        "[event-printer] documentClosing Bracket\n",
        "[event-printer] documentActivating Sheet\n",
        "[event-printer] documentActivated Sheet (active)\n",
        "[event-printer] documentOpened Bracket\n",
        "[event-printer] documentDeactivating Sheet (active)\n",
        "[event-printer] documentActivating Bracket\n",
        "[event-printer] documentActivated Bracket (active)\n",
        "[event-printer] documentOpened without arguments\n",
        "[event-printer] stop\n",
    };
    // at is the offset just past the previous match, so each line is searched only after the one
    // before it. For example, a 41-character line found at offset 120 makes the next search start
    // at 161, and a line that occurs only earlier fails as out of order.
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = run.out.find(line, at);
        // ASSERT ends the test at the first missing line, so one gap does not make every later
        // line fail too. Each expected line carries its own newline, which is why "in:" follows it
        // directly.
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in:\n" << run.out;
        at = found + std::strlen(line);
    }
    // Checked apart from the ordered lines: the show listing's entry for the active Bracket
    // document.
    EXPECT_THAT(run.out, HasSubstr("  * Bracket (design, CAM, 0 bodies) active\n"));
}

TEST_F(OstrelSim, ALineInErrorNamesFileAndLineAndIsNotApplied) {
    struct Case {
        const char* line;
        const char* error;
        // Text that would be in the output had the faulty line taken effect, or nullptr when the
        // line would change nothing visible. It is searched in all of stdout, not only in the show
        // listing.
        const char* absentFromShow;  // what the line would have changed
    };
    // For "new Part" the absent text is a second documentCreated line right after Part's, which
    // could only come from a duplicate new being applied.
    const Case cases[] = {
        {"frobnicate Part", "unknown action \"frobnicate\"", nullptr},
        {"setup fly Part S1", "unknown action \"setup fly\"", nullptr},
        {"new", "new: too few arguments", nullptr},
        {"new Other extra", "new: unexpected \"extra\"", "Other"},
        {"activate Nope", "no document \"Nope\" is open", nullptr},
        {"new Part", "a document \"Part\" is open already", "documentCreated Part\n[event-printer] documentCreated"},
        {"setup activate Part Nope", "document \"Part\" has no setup \"Nope\"", " active machine"},
        {"setup add Part S2 id=x colour=red", "unknown option \"colour=\"", "\"S2\""},
        {"setup add Part S2 op=many", "bad number \"many\"", "\"S2\""},
        {"setup machine Part S1", "setup machine: too few arguments", nullptr},
        {"setup machine Part S1 none extra", "too many arguments", nullptr},
        {"body Part B 1 2", "body: too few arguments", "1 bodies"},
        {"body Part B 1 2 x", "bad number \"x\" for SIZEZ", "1 bodies"},
        {"body Part B 1 2 -3", "sizes must be positive", "1 bodies"},
        {"wait abc", "bad number \"abc\"", nullptr},
        {"wait -5", "bad number \"-5\"", nullptr},
        {"print \"unterminated", "a quoted text is not closed", nullptr},
        {"print \"bad \\q\"", "unknown escape \\q", nullptr},
        {"expect handlers total many", "bad number \"many\"", nullptr},
        {"expect file \"${H1_SURELY_UNSET}/x\" exists", "environment variable \"H1_SURELY_UNSET\" is not set",
         nullptr},
        {"expect button Lumaret within CAMActionPanel", "say in or not-in", nullptr},
        {"language Klingon", "unknown language \"Klingon\"", nullptr},
        {"close Nope", "no document \"Nope\" is open", nullptr},
        {"panel remove Nope", "no panel \"Nope\"", nullptr},
        {"tab remove Nope", "no tab \"Nope\"", nullptr},
        {"click Nope", "no command \"Nope\"; the toolbar shows no command", nullptr},
        {"application maybe", "say available or unavailable", nullptr},
        {"\"new\" Other", "unknown action \"new\"", "Other"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The four scenario lines are: new Part, setup add Part S1 id=m, the case's line, and
        // show.
        const SimRun run = play(std::string("new Part\nsetup add Part S1 id=m\n") + c.line + "\nshow\n", "--keep-going");
        // Status 2 marks a line in error, even under --keep-going, where the remaining lines still
        // play.
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(scenarioFile() + ":3: "));
        EXPECT_THAT(run.err, HasSubstr(c.error));
        EXPECT_THAT(run.out, HasSubstr("toolbar:"));  // the next line was played
        if (c.absentFromShow) {
            EXPECT_THAT(run.out, Not(HasSubstr(c.absentFromShow)));
        }
    }
}

TEST_F(OstrelSim, AnUnknownActionNamesTheNearestOnes) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A suggestion is offered for a case slip ("Click") and for a slip in either word of a
    // two-word action. When nothing is near, the message lists the group's actions or gives no
    // guess. A quoted action name gets its own hint.
    const Case cases[] = {
        {"clik Lumaret", "unknown action \"clik\"; did you mean \"click\"?"},
        {"Click Lumaret", "unknown action \"Click\"; did you mean \"click\"?"},
        {"wat 5", "unknown action \"wat\"; did you mean \"wait\"?"},
        // The slip in the second word of a two-word action.
        {"setup actvate Part S1", "unknown action \"setup actvate\"; did you mean \"setup activate\"?"},
        {"expect mesage x", "unknown action \"expect mesage\"; did you mean \"expect message\"?"},
        // The slip in the first word, completed by the second.
        {"exepct log A B", "unknown action \"exepct\"; did you mean \"expect log\"?"},
        {"stup add Part S2", "unknown action \"stup\"; did you mean \"setup add\"?"},
        // Nothing near: no guess, but the group's actions.
        {"frobnicate Part", "unknown action \"frobnicate\""},
        {"setup fly Part S1",
         "unknown action \"setup fly\"; the setup actions: add, activate, deactivate, machine, rename, "
         "delete and "
         "raise"},
        {"setup",
         "\"setup\" needs a second word: add, activate, deactivate, machine, rename, delete or raise (see "
         "--help)"},
        {"\"new\" Other", "unknown action \"new\": an action's name is not quoted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SimRun run = play(std::string(c.line) + "\n");
        EXPECT_EQ(run.status, 2);
        // Exact equality rules out any other stderr output and requires a single trailing newline.
        EXPECT_EQ(run.err, scenarioFile() + ":1: " + c.error + "\n");
    }
}

// Plays with the ACME module in place of the event printer. The test compares stderr in full, so
// every expectation that passes must stay silent.
TEST_F(OstrelSim, FailedExpectationsSayWhatTheHostShowedInstead) {
    const SimRun run = playWith({ACME_MODULE},
                                "expect message \"Job sent.\"\n"
                                "new Widget\n"
                                "setup add Widget Print vendor=Acme id=acme-1\n"
                                "setup activate Widget Print\n"
                                "click AcmeSendJob\n"
                                "expect message \"Job sent!\" \"Acme Printer\"\n"
                                "expect message \"Job sent.\" \"Acme\"\n"
                                "expect button AcmeSendJob in CAMAdditivePanel\n"
                                "panel add AdditiveTab Other \"Other\"\n"
                                "expect button AcmeSendJob in Other\n"
                                "expect button AcmeSendJob in CAMAdditiveActionPanel\n",
                                "--quiet");
    // Status 1 means expectations failed while no line was in error; compare status 2 for errors.
    EXPECT_EQ(run.status, 1);
    const std::string file = scenarioFile();
    EXPECT_EQ(
        run.err,
        file + ":1: expectation failed: no message box \"Job sent.\"; no message box was shown\n" + file +
            ":6: expectation failed: no message box \"Job sent!\" titled \"Acme Printer\"; shown: \"Job "
            "sent.\" titled \"Acme Printer\"\n" +
            file +
            ":7: expectation failed: no message box \"Job sent.\" titled \"Acme\"; shown: \"Job sent.\" "
            "titled \"Acme Printer\"\n" +
            file +
            ":8: expectation failed: button \"AcmeSendJob\" is not in panel \"CAMAdditivePanel\"; there is "
            "no panel \"CAMAdditivePanel\" (panels: \"SolidCreatePanel\", \"ToolsUtilityPanel\", "
            "\"CAMAdditiveActionPanel\", \"CAMActionPanel\")\n" +
            file +
            ":10: expectation failed: button \"AcmeSendJob\" is not in panel \"Other\"; it is in panel "
            "\"CAMAdditiveActionPanel\"\n");
}

// Exercises the reader's rules. A # outside quotes starts a comment, while one inside quotes does
// not. A backslash escapes a quote or a backslash. "-" leaves a setup unnamed, op=7 gives it
// operation id 7, and #7 then picks that setup by its id.
TEST_F(OstrelSim, QuotesCommentsAndOperationIdsReadAsDocumented) {
    const SimRun run = play(
        "new \"Bracket A\"   # a comment with \"quotes\"\n"
        "setup add \"Bracket A\" \"My Setup\" id=x vendor=\"Quelvar GmbH\" technology=\"\"\n"
        "setup add \"Bracket A\" - op=7\n"
        "setup activate \"Bracket A\" #7   # by operation id\n"
        "print \"say \\\"hi\\\" \\\\ back # not a comment\"\n"
        "show\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("say \"hi\" \\ back # not a comment\n"));
    // The first setup added is #1. technology="" prints as empty quotes, while options left unset
    // print as (none).
    EXPECT_THAT(run.out, HasSubstr("setup #1 \"My Setup\" machine id=\"x\" vendor=\"Quelvar GmbH\" model=(none) "
                                   "description=(none) technology=\"\"\n"));
    // The unnamed setup shows as (none) and is the active one, which proves that #7 found it by
    // operation id.
    EXPECT_THAT(run.out, HasSubstr("setup #7 (none) active no machine\n"));
}

TEST_F(OstrelSim, AnErrorEndsTheScenarioButTheAddInIsStillStopped) {
    const SimRun run = play("new Part\nactivate Nowhere\nprint \"not reached\"\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, scenarioFile() + ":2: no document \"Nowhere\" is open\n");
    EXPECT_THAT(run.out, Not(HasSubstr("not reached")));
    EXPECT_THAT(run.out, HasSubstr("[event-printer] stop\n"));
}

// Failed expectations do not stop the run: each one is reported with its line, and the run ends
// with status 1.
TEST_F(OstrelSim, FailedExpectationsAreEachReportedAndFailTheRun) {
    const SimRun run = play(
        "new Part   # a comment\n"
        "expect active Part\n"
        "expect active none\n"
        "expect handlers documentCreated 1\n"
        "expect handlers \"Part:setupCreated\" 3\n"
        "expect message \"nothing\"\n"
        "expect file \"${TMP}/nothing\" exists\n"
        "expect log \"ZOVA\" \"never written\"\n");
    EXPECT_EQ(run.status, 1);
    const std::string file = scenarioFile();
    EXPECT_THAT(run.err, Not(HasSubstr(file + ":2:")));
    EXPECT_THAT(run.err, HasSubstr(file + ":3: expectation failed: active document: expected none, found \"Part\""));
    EXPECT_THAT(run.err, Not(HasSubstr(file + ":4:")));
    EXPECT_THAT(run.err, HasSubstr(file + ":5: expectation failed: handlers of \"Part:setupCreated\": expected 3, found 0"));
    EXPECT_THAT(run.err, HasSubstr(file + ":6: expectation failed: no message box \"nothing\""));
    // ${TMP} is expanded before the check; only the start of the failure message is compared.
    EXPECT_THAT(run.err, HasSubstr(file + ":7: expectation failed: file"));
    EXPECT_THAT(run.err, HasSubstr(file + ":8: expectation failed: no log line \"ZOVA\" | \"never written\""));
}

// The old log line is written before play is called.
TEST_F(OstrelSim, ReadsTheLogTheAddInWrites) {
    // The event printer writes no log; lines written before the scenario
    // starts do not count, lines written while it plays do.
    testsupport::writeFile(sandbox.logFile(), "2026-01-02 03:04:05.678  Old | line\n");
    const SimRun run = play("expect no-log Old line\nexpect log-containing \"Old | line\"\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_THAT(run.err, HasSubstr(":2: expectation failed: no log line contains \"Old | line\""));
}

// A module path that does not load gives status 3 and a "cannot load the add-in" message; "-"
// stands as the scenario argument here.
TEST_F(OstrelSim, ModulesThatCannotBeLoadedAreReported) {
    SimRun run = runSim("--addin \"" + (sandbox.root() / "missing.so").string() + "\" -");
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("cannot load the add-in"));
    // The second run names only a scenario and no --addin, and the simulator answers it with
    // status 64.
    run = runSim("\"" + scenarioFile() + "\"");
    EXPECT_EQ(run.status, 64);
}

// Every listed action must have a heading line in --help, followed somewhere later by "Example:
// <action>".
TEST_F(OstrelSim, HelpDocumentsEveryActionWithAnExample) {
    const SimRun run = runSim("--help");
    EXPECT_EQ(run.status, 0);
    const char* actions[] = {
        "new",           "open",          "save",           "close",           "activate",
        "cam",           "body",          "attribute",      "setup add",       "setup activate",
        "setup deactivate", "setup machine", "setup rename", "setup delete",    "setup raise",
        "workspace",     "click",         "tab add",        "tab remove",        "panel add",       "panel remove",
        "command add",   "language",      "application",    "ui",              "raise",
        "export",        "wait",          "show",           "print",           "addin",
        "expect log",    "expect no-log", "expect log-containing", "expect message", "expect no-message",
        "expect messages", "expect button", "expect file",  "expect handlers", "expect custom-events",
        "expect queued", "expect exports", "expect active", "expect attribute", "expect host-texts",
    };
    for (const char* action : actions) {
        // The trailing space, or the newline in bare, keeps "expect log" from matching the heading
        // of "expect log-containing".
        const std::string heading = std::string("\n  ") + action + " ";
        const std::string bare = std::string("\n  ") + action + "\n";
        // npos is the largest size_t, so min picks whichever form was found, and gives npos only
        // when neither was. For example, a heading at 1200 and no bare form gives 1200.
        const size_t at = std::min(run.out.find(heading), run.out.find(bare));
        ASSERT_NE(at, std::string::npos) << action;
        // The search starts at the heading, so an example that only appears earlier in the text
        // does not count.
        EXPECT_NE(run.out.find("Example: " + std::string(action), at), std::string::npos) << action;
    }
}

}  // namespace
