// ostrel-sim's fault actions end to end: `fail` makes host calls answer their
// failure form as the add-in sees them, `env` changes the add-in's
// environment while ostrel-sim keeps its own files, and bad lines are refused.
#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>

#include "tests/hostsim/sim_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testsupport::OstrelSim;
using testsupport::SimRun;

// The %s is filled in by printerSetup with the setup's name.
const char* const kPrinterSetup =
    "setup add Part %s id=893a0f43-8e63-4afd-ba1f-c6eb4326140d vendor=Quelvar technology=PLX\n";

// A path as a quoted text of the scenario language, where a backslash starts an escape.
std::string quotedPath(const std::string& path) {
    // Wraps a path in quotes, putting a backslash before each backslash and quote; for example
    // C:\a"b becomes "C:\\a\"b". This matters for Windows paths.
    std::string out = "\"";
    for (char c : path) out += (c == '\\' || c == '"') ? std::string("\\") + c : std::string(1, c);
    return out + "\"";
}

std::string printerSetup(const std::string& name) {
    std::string line = kPrinterSetup;
    // Replaces the first %s only; the template has exactly one.
    line.replace(line.find("%s"), 2, name);
    return line;
}

TEST_F(OstrelSim, FaultLinesInErrorAreRefusedAndNotApplied) {
    struct Case {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"fail DocumentEventArgs.documnet",
         "fail: unknown host call \"DocumentEventArgs.documnet\"; did you mean "
         "DocumentEventArgs.document?"},
        {"fail Documents.count",
         "fail: host call \"Documents.count\" has no failure form (it answers a count)"},
        {"fail DocumentEventArgs.document 0", "fail: bad number \"0\" for N"},
        {"fail DocumentEventArgs.document many", "fail: bad number \"many\" for N"},
        {"fail DocumentEventArgs.document at", "fail: too few arguments"},
        {"fail DocumentEventArgs.document at 0", "fail: bad number \"0\" for K"},
        {"fail DocumentEventArgs.document always 2", "fail: too many arguments (\"2\" is one too many)"},
        {"fail DocumentEventArgs.document 2 3", "fail: too many arguments (\"3\" is one too many)"},
        {"fail off DocumentEventArgs.document", "fail: too many arguments"},
        {"fail", "fail: too few arguments"},
        {"env HOME /nowhere", "env: \"HOME\" is none of APPDATA, TMP, TEMP, ZOVA_REGISTRY"},
        {"env TMP", "env: too few arguments"},
        {"env TMP \"${H1_SURELY_UNSET}/x\"", "environment variable \"H1_SURELY_UNSET\" is not set"},
        {"expect fault-answers some", "expect fault-answers: bad number \"some\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SimRun run =
            play(std::string(c.line) + "\nnew Other\nexpect fault-answers 0\n", "--keep-going");
        EXPECT_EQ(run.status, 2);
        EXPECT_THAT(run.err, HasSubstr(scenarioFile() + ":1: " + c.error));
        EXPECT_THAT(run.err, Not(HasSubstr(":3:")));
        EXPECT_THAT(run.out, HasSubstr("[event-printer] documentCreated Other\n"));
    }
}

// Nine faults are traced in order: one for A's creation, one for the second call under at 2, three
// under always, two for isActive, one for idText, and one for userInterface.
TEST_F(OstrelSim, FailedCallsAnswerTheirFailureFormToTheAddIn) {
    const SimRun run = play(
        "fail DocumentEventArgs.document\n"
        "new A\n"
        "expect fault-answers 1\n"
        "fail DocumentEventArgs.document at 2\n"
        "new B\n"
        "fail DocumentEventArgs.document always\n"
        "activate A\n"
        "fail DocumentEventArgs.document off\n"
        "close A\n"
        "fail Document.isActive 2\n"
        "fail Workspace.idText always\n"
        "new C\n"
        "workspace CAMEnvironment\n"
        "fail off\n"
        "workspace CAMEnvironment\n"
        "addin stop\n"
        "fail Application.userInterface\n"
        "addin run\n"
        "addin stop\n"
        "addin run\n"
        "expect fault-answers 9\n");
    EXPECT_EQ(run.status, 0) << run.err;
    const char* expected[] = {
        "documentCreated without a document\n",  // the next call only
        "documentActivating A\n",
        "documentActivated A (active)\n",
        "documentCreated B\n",  // at 2: the second call from there on only
        "documentDeactivating without a document\n",
        "documentActivating B\n",
        "documentDeactivating without a document\n",  // always
        "documentActivating without a document\n",
        "documentActivated without a document\n",
        "documentDeactivating A (active)\n",  // off
        "documentClosing A\n",
        "documentActivating B\n",
        "documentActivated B (active)\n",
        "documentCreated C\n",  // isActive fails twice, then answers again
        "documentDeactivating B\n",
        "documentActivating C\n",
        "documentActivated C (active)\n",
        "workspaceActivated \n",                // a null id reads as ""
        "workspaceActivated CAMEnvironment\n",  // fail off ended `always`
        "stop\n",
        "run: no user interface\n",
        "stop: nothing to detach\n",
        "run: 2 documents open\n",
    };
    // Each search starts after the previous match, so the expected lines must appear in this
    // order, though other output may come between them.
    size_t at = 0;
    for (const char* line : expected) {
        const size_t found = run.out.find(std::string("[event-printer] ") + line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "in:\n" << run.out;
        at = found + std::strlen(line);
    }
}

// TMP and TEMP point at a plain file, then back to the temp folder. APPDATA points at a missing
// folder and then back to the sandbox's, and TEMP is unset at the end.
TEST_F(OstrelSim, EnvChangesTheAddInsEnvironmentButNotOstrelSimsOwnFiles) {
    const std::string plainFile = (sandbox.root() / "plain").string();
    testsupport::writeFile(plainFile, "not a folder");
    const std::string temp = sandbox.temp().string(), appData = sandbox.appData().string();
    const std::string missing = (sandbox.root() / "missing").string();
    const SimRun run = playWith(
        {QUELVAR_MODULE},
        "env TMP " + quotedPath(plainFile) + "\n" +                                    // 1
            "env TEMP " + quotedPath(plainFile) + "\n" +                               // 2
            "new Part\n" + printerSetup("S1") +                                        // 3, 4
            "expect log-containing \"Technology = \\\"NO-ADDITIVE-TECHNOLOGY\\\"\"\n"  // 5
            "expect machine-files 0\n"  // 6: the host's own folder
            "env TMP " +
            quotedPath(temp) + "\n" +                       // 7
            "env TEMP " + quotedPath(temp) + "\n" +         // 8
            "env APPDATA " + quotedPath(missing) + "\n" +   // 9
            printerSetup("S2") +                            // 10
            "expect log-containing \"Setup \\\"S2\\\"\"\n"  // 11: logged nowhere
            "env APPDATA " +
            quotedPath(appData) + "\n" +  // 12
            printerSetup("S3") +          // 13
            "expect log-containing \"Setup \\\"S3\\\"; operationId = 3; Machine: vendor = \\\"Quelvar\\\"; "
            "model = \\\"\\\"; description = \\\"\\\"; id = \\\"893a0f43-8e63-4afd-ba1f-c6eb4326140d\\\"; "
            "Technology = \\\"PLX\\\"\"\n"       // 14
            "env TEMP unset\n"                   // 15
            "expect file \"${TEMP}\" exists\n",  // 16
        "--keep-going");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.err, HasSubstr(scenarioFile() +
                                   ":11: expectation failed: no log line contains \"Setup "
                                   "\\\"S2\\\"\" in " +
                                   quotedPath(sandbox.logFile().string())));
    EXPECT_THAT(run.err, HasSubstr(scenarioFile() + ":16: environment variable \"TEMP\" is not set"));
    for (const char* held : {":5:", ":6:", ":14:"}) EXPECT_THAT(run.err, Not(HasSubstr(held)));
    // Pointing APPDATA at a missing folder does not make that folder exist.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The help text documents fail, env and expect fault-answers, each with an example, and mentions
// --list-calls.
TEST_F(OstrelSim, HelpDocumentsTheFaultActionsAndTheListOfCalls) {
    const SimRun run = runSim("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, HasSubstr("\n  fail CALL [N|always|at K|off] | off\n"));
    EXPECT_THAT(run.out, HasSubstr("Example: fail Setups.item 2\n"));
    EXPECT_THAT(run.out, HasSubstr("\n  env NAME VALUE|unset\n"));
    EXPECT_THAT(run.out, HasSubstr("Example: env TMP \"${TMP}/missing\"\n"));
    EXPECT_THAT(run.out, HasSubstr("\n  expect fault-answers N\n"));
    EXPECT_THAT(run.out, HasSubstr("  --list-calls "));
}

}  // namespace
