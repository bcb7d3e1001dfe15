// ostrel-sim as a machine implementer's host: several add-ins in one session,
// who made what, modules it cannot start, and a session without APPDATA.
#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

#include "platform/environment.h"
#include "tests/hostsim/sim_fixture.h"

namespace {

using testing::HasSubstr;
using testing::Not;
using testsupport::OstrelSim;
using testsupport::SimRun;
namespace fs = std::filesystem;

// Reads the sandbox's log file, where the add-ins' log lines are written.
std::string logText(const testsupport::Sandbox& sandbox) { return testsupport::readFile(sandbox.logFile()); }

// Plays the example scenario with two add-ins in one session and checks which add-in is credited
// with each button, command and handler.
TEST_F(OstrelSim, TwoAddInsSideBySideBothWorkAndLeaveNothingAttached) {
    std::ifstream file(std::string(EXAMPLES_DIR) + "/side-by-side.scenario");
    const std::string scenario((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as empty, so this stops a wrong path from passing as
    // an empty scenario.
    ASSERT_FALSE(scenario.empty());
    // Quelvar is given first and Acme second; the log checks below depend on this order.
    const SimRun run = playWith({QUELVAR_MODULE, ACME_MODULE}, scenario);
    EXPECT_EQ(run.status, 0) << run.err << run.out;

    // Who made each button and handler.
    EXPECT_THAT(run.out, HasSubstr("      button Lumaret visible promoted [QuelvarAddIn]\n"));
    EXPECT_THAT(run.out, HasSubstr("      button AcmeSendJob visible promoted [AcmePrinterAddIn]\n"));
    EXPECT_THAT(run.out, HasSubstr("commands: Lumaret [QuelvarAddIn] AcmeSendJob [AcmePrinterAddIn]\n"));
    // Two documentOpened handlers in total, one from each add-in.
    EXPECT_THAT(run.out, HasSubstr("\n  documentOpened=2 (AcmePrinterAddIn=1 QuelvarAddIn=1)\n"));
    EXPECT_THAT(run.out, HasSubstr("\n  Lumaret:commandCreated=1 (QuelvarAddIn=1)\n"));
    // The two add-ins share no command id, so no collision is reported.
    EXPECT_THAT(run.out, Not(HasSubstr("is also used by")));
    EXPECT_THAT(run.out, HasSubstr("[message box: information, OK] Acme Printer: Job sent.\n"));

    // Started in the order given, stopped in reverse.
    const std::string text = logText(sandbox);
    const size_t quelvarStart = text.find("ZOVA | Started ZOVA AddIn: Quelvar");
    const size_t acmeStart = text.find("ZOVA | Started ZOVA AddIn: Acme Add-In");
    // Stop lines are found with rfind, so the last occurrence of each is compared.
    const size_t acmeStop = text.rfind("ZOVA AddIn: Acme Add-In | === Stop ZOVA Addin ===");
    const size_t quelvarStop =
        text.rfind("ZOVA AddIn: Quelvar 3D Printers for Ostrel Add-In | === Stop ZOVA Addin ===");
    ASSERT_NE(quelvarStart, std::string::npos) << text;
    ASSERT_NE(acmeStart, std::string::npos) << text;
    ASSERT_NE(acmeStop, std::string::npos) << text;
    ASSERT_NE(quelvarStop, std::string::npos) << text;
    // Start order follows the command line, and stop order is its reverse.
    EXPECT_LT(quelvarStart, acmeStart);
    EXPECT_LT(acmeStop, quelvarStop);
}

// Both modules make a command named SharedButton. --keep-going lets the scenario run on after a
// failing line, which ends it with status 2.
TEST_F(OstrelSim, TwoAddInsWithOneCommandIdShowTheCollision) {
    const SimRun run = playWith({BUTTON_A_MODULE, BUTTON_B_MODULE},
                                "show\n"
                                "click SharedButton\n"
                                "command add Spare \"Not in the toolbar\"\n"
                                "click Spare\n",
                                "--keep-going");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, HasSubstr("      button SharedButton visible promoted [button_addin_a]\n"));
    EXPECT_THAT(
        run.out,
        HasSubstr("\n  command id SharedButton made by button_addin_a is also used by button_addin_b\n"));
    // The click reaches the handler of the first add-in, which made the visible button.
    EXPECT_THAT(run.out, HasSubstr("[button_addin_a] clicked\n"));
    // A click on a command without a button names those a user could click.
    EXPECT_THAT(run.err,
                HasSubstr(":4: command \"Spare\" has no visible button in any panel; the toolbar shows "
                          "SharedButton (in CAMAdditiveActionPanel)\n"));
}

// Add-ins are stopped and run by name. Stopping event_printer_addin leaves the button, while
// stopping button_addin_a removes it.
TEST_F(OstrelSim, AddInsAreNamedForStopAndRun) {
    const SimRun run = playWith({BUTTON_A_MODULE, EVENT_PRINTER_MODULE},
                                "addin stop event_printer_addin\n"
                                "expect button SharedButton in CAMAdditiveActionPanel\n"
                                "addin stop button_addin_a\n"
                                "expect button SharedButton not-in CAMAdditiveActionPanel\n"
                                "addin stop button_addin_a\n"
                                "addin run nobody\n");
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_THAT(run.out, HasSubstr("[event-printer] stop\n"));
    EXPECT_EQ(run.err, scenarioFile() +
                           ":6: addin: no add-in \"nobody\" (loaded: button_addin_a, event_printer_addin)\n");
}

// Status 3 for a module with no C run entry point. Only a module that exports a mangled run gets
// the extern "C" hint.
TEST_F(OstrelSim, ModulesWithoutCEntryPointsGetAHint) {
    SimRun run = runSim("--addin \"" + std::string(MANGLED_MODULE) + "\" -");
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("does not export run\n"));
    EXPECT_THAT(run.err, HasSubstr("exports a C++ run (a mangled name): declare run and stop extern \"C\""));
    // A module that lacks them altogether gets no such hint.
    run = runSim("--addin \"" + std::string(OSTREL_SIM_HOST_LIBRARY) + "\" -");
    EXPECT_EQ(run.status, 3);
    EXPECT_THAT(run.err, HasSubstr("does not export run\n"));
    EXPECT_THAT(run.err, Not(HasSubstr("extern")));
}

// The same module given twice is refused with status 64.
TEST_F(OstrelSim, OneModuleGivenTwiceIsABadCommandLine) {
    const SimRun run = runSim("--addin \"" + std::string(EVENT_PRINTER_MODULE) + "\" --addin \"" +
                              std::string(EVENT_PRINTER_MODULE) + "\" -");
    EXPECT_EQ(run.status, 64);
    EXPECT_THAT(run.err, HasSubstr("is given twice"));
}

// APPDATA is restored right after the run, before any ASSERT could end the test early and leave it
// unset for later tests.
TEST_F(OstrelSim, WithoutAppDataTheSessionGetsAFolderAndSaysWhereTheLogIs) {
    std::string appData;
    // The test needs APPDATA set to start with, so that it can be put back.
    ASSERT_TRUE(platform::readEnvironmentA("APPDATA", appData));
    platform::unsetEnvironment("APPDATA");
    const SimRun run = playWith({ACME_MODULE}, "expect log \"ZOVA\" \"Started ZOVA AddIn: Acme Add-In\"\n");
    platform::setEnvironment("APPDATA", appData);

    EXPECT_EQ(run.status, 0) << run.err;
    const std::string said = "ostrel-sim: APPDATA is not set; the add-in's log is ";
    ASSERT_THAT(run.err, HasSubstr(said));
    // The log path runs from the end of the message to the end of that line.
    const size_t at = run.err.find(said) + said.size();
    // u8path reads the printed path as UTF-8 text.
    const fs::path logFile = fs::u8path(run.err.substr(at, run.err.find('\n', at) - at));
    EXPECT_EQ(logFile.filename(), "ZOVA.log");
    EXPECT_THAT(testsupport::readFile(logFile), HasSubstr("Started ZOVA AddIn: Acme Add-In"));
    // The session's own folder: $APPDATA/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log.
    const fs::path folder = logFile.parent_path().parent_path().parent_path().parent_path();
    // Comparing the whole path checks the three folder names, not just how deep the file lies.
    EXPECT_EQ(logFile, folder / "Velmora" / "Velmora Ostrel" / "ZOVA-AddIns" / "ZOVA.log");
    // The error_code form keeps a failed cleanup from throwing.
    std::error_code ignored;
    fs::remove_all(folder, ignored);
}

TEST_F(OstrelSim, TabRemoveTakesTheTabWithItsPanels) {
    const SimRun run = play("tab remove AdditiveTab\nshow\ntab remove AdditiveTab\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.out, HasSubstr("  tab SolidTab\n"));
    EXPECT_THAT(run.out, Not(HasSubstr("AdditiveTab")));
    EXPECT_THAT(run.out, Not(HasSubstr("CAMAdditiveActionPanel")));
    EXPECT_EQ(run.err, scenarioFile() + ":3: no tab \"AdditiveTab\"\n");
}

TEST_F(OstrelSim, HelpSaysWhichActionsRaiseNothingWhenTheStateHolds) {
    const SimRun run = runSim("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out,
                HasSubstr("Actions that raise nothing when the state already holds: `activate` of the "
                          "active document, `setup\nactivate` of the active setup"));
    EXPECT_THAT(run.out, HasSubstr("--addin MODULE [--addin MODULE...]"));
}

}  // namespace
