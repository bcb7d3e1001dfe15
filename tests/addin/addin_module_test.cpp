// The real add-in module, loaded into the simulated host.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/addin/loaded_addin.h"
#include "tests/support/host_test.h"
#include "tests/support/win32_registry.h"

namespace {

using testsupport::Entry;

// Must match the name the framework writes in the start and stop lines checked below.
const char* const kAddinName = "Quelvar 3D Printers for Ostrel Add-In";

// Matched to the Quelvar definition by id. plxPrinter below is matched by its PLX technology
// instead, so the tests cover both ways a setup is claimed.
hostsim::MachineSpec torvane() {
    hostsim::MachineSpec printer;
    printer.id = "893A0F43-8E63-4AFD-BA1F-C6EB4326140D";  // ids match without regard to case
    printer.vendor = "Quelvar";
    return printer;
}

hostsim::MachineSpec plxPrinter() {
    hostsim::MachineSpec printer;
    printer.id = "another-plx-printer";
    printer.technology = "PLX";
    return printer;
}

// The fixture loads the real module for each test and registers a build manager that cannot start.
// addin is declared last, so it is destroyed first.
class AddInModuleTest : public testsupport::HostTest {
protected:
    AddInModuleTest() {
        // A build manager that is registered but cannot be started: the send
        // command gets as far as exporting, whatever the machine holds.
#ifdef _WIN32
        // The machine's own registry: written only inside a throw-away machine.
        if (testsupport::mayWriteLocalMachineRegistry()) {
            scratch.emplace(L"SOFTWARE\\Classes\\LMR.Document");
            // %1 stands for the opened document's path and is quoted so that a path with blanks
            // stays one argument.
            scratch->setString(L"shell\\open\\command", L"", L"\"C:\\no\\such\\lumaret.exe\" \"%1\"");
        }
#endif
        // The same entry as a .reg file, for builds that read the registry from the file named by
        // ZOVA_REGISTRY.
        const auto registry = sandbox.root() / "registry.reg";
        testsupport::writeFile(registry,
                               "Windows Registry Editor Version 5.00\n\n"
                               "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
                               "@=\"\\\"/no/such/lumaret\\\" \\\"%1\\\"\"\n");
        sandbox.setEnv("ZOVA_REGISTRY", registry.string());
    }

    // Builds the expected export path, e.g. exported("Second.3mf") gives the sandbox temp folder
    // followed by /Velmora/Second.3mf.
    std::string exported(const std::string& fileName) const {
        return sandbox.temp().string() + "/Velmora/" + fileName;  // as the add-in builds it
    }

    // Whether a build manager is registered (always, where the registry is a file).
    bool buildManagerRegistered() const {
#ifdef _WIN32
        // True only when the constructor was allowed to write the scratch key.
        return scratch.has_value();
#else
        return true;
#endif
    }

#ifdef _WIN32
    // Stays empty unless the machine's registry may be written.
    std::optional<testsupport::ScratchLocalMachineKey> scratch;
#endif
    // Destroyed before the host is reset.
    LoadedAddIn addin;
};

// Two setups, matched in different ways, each get their own machine. Yet there is one Lumaret
// definition and one handler, held by whichever machine was activated last.
TEST_F(AddInModuleTest, TwoSupportedSetupsGetTwoMachinesWhoseCommandsShareTheId) {
    ASSERT_TRUE(addin);
    addin.run();
    host.createDocument("Part");
    host.addBody("Part", hostsim::BoxBody{"Box"});
    const int first = host.addSetup("Part", std::string("First"), torvane());
    const int second = host.addSetup("Part", std::string("Second"), plxPrinter());

    // The log records each construction, so two different entries mean two distinct machines.
    const auto created = log.messagesFrom("IExtensibleMachine::IExtensibleMachine");
    ASSERT_EQ(created.size(), 2u);
    EXPECT_NE(created[0], created[1]);
    EXPECT_EQ(host.panelOfControl("Lumaret"), "") << "created, not active: no button";

    host.activateSetup("Part", "#" + std::to_string(first));
    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    host.activateSetup("Part", "#" + std::to_string(second));
    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    const auto ids = host.commandDefinitionIds();
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "Lumaret"), 1);
    // Activating the second machine must reuse the commandCreated handler rather than add one.
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);

    // The button now belongs to the second setup's machine: it exports that
    // setup. (Where the registry is the machine's own and may not be written,
    // no build manager is registered and this is left out.)
    if (buildManagerRegistered()) {
        // The click exports the setup of the machine activated last, Second, and not the one
        // activated first.
        host.clickCommand("Lumaret");
        ASSERT_EQ(host.exports().size(), 1u);
        EXPECT_EQ(host.exports()[0], exported("Second.3mf"));
    }

    addin.stop();
    EXPECT_EQ(host.panelOfControl("Lumaret"), "");
    // After stop, no handlers and no live host texts may remain.
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_EQ(host.liveHostTexts(), 0);
}

// Deleting a setup whose machine was never active must not hide the button owned by the active
// setup's machine.
TEST_F(AddInModuleTest, DeletingAnotherPrinterSetupKeepsTheActiveSetupsButton) {
    ASSERT_TRUE(addin);
    addin.run();
    host.createDocument("Part");
    const int first = host.addSetup("Part", std::string("First"), torvane());
    const int second = host.addSetup("Part", std::string("Second"), plxPrinter());
    host.activateSetup("Part", "#" + std::to_string(first));
    ASSERT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    host.deleteSetup("Part", "#" + std::to_string(second));

    // The second machine's command never showed the button, so it leaves it.
    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    // Still exactly one handler: the deletion neither removed nor duplicated it.
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);
    addin.stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// A second run without a stop must replace the framework while keeping one handler per event and a
// single heartbeat custom event.
TEST_F(AddInModuleTest, RunTwiceRegistersOnce) {
    ASSERT_TRUE(addin);
    addin.run();
    // The handler count after the first run, which the second run must leave unchanged.
    const size_t once = host.totalHandlerCount();
    ASSERT_EQ(host.handlerCount("documentOpened"), 1u);

    // Marks the log so that the counts below cover only what the second run writes.
    log.mark();

    addin.run();

    // The earlier framework goes without a stop: no stop lines, one new start.
    EXPECT_EQ(log.count("", "Stopping ZOVA addin"), 0u);
    EXPECT_EQ(log.count("ZOVA", std::string("Stopping ZOVA AddIn: ") + kAddinName), 0u);
    EXPECT_EQ(log.count("ZOVA", std::string("Started ZOVA AddIn: ") + kAddinName), 1u);
    EXPECT_EQ(host.totalHandlerCount(), once);
    for (const char* event : {"documentOpened", "documentCreated", "documentActivated", "documentDeactivating",
                              "documentClosing", "workspaceActivated"})
        EXPECT_EQ(host.handlerCount(event), 1u) << event;
    ASSERT_EQ(host.customEventIds().size(), 1u) << "one heartbeat";
    EXPECT_EQ(host.handlerCount("custom:" + host.customEventIds()[0]), 1u);
    addin.stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    // Stop also removes the heartbeat's custom event.
    EXPECT_TRUE(host.customEventIds().empty());
}

// A second run must keep the button, the command handler and the setupChanged handler of a
// document set up under the first run.
TEST_F(AddInModuleTest, RunAgainKeepsServingOpenDocuments) {
    ASSERT_TRUE(addin);
    addin.run();
    host.createDocument("Part");
    const int op = host.addSetup("Part", std::string("Print"), torvane());
    host.activateSetup("Part", "#" + std::to_string(op));

    // The second run happens with the setup still active.
    addin.run();

    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    EXPECT_EQ(host.handlerCount("Lumaret:commandCreated"), 1u);
    EXPECT_EQ(host.handlerCount("Part:setupChanged"), 1u);
    addin.stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// The texts come from the English language files beside the loaded module, unlike the unit tests,
// where the keys read as themselves.
TEST_F(AddInModuleTest, ButtonCarriesTheEnglishTextsFromBesideTheModule) {
    ASSERT_TRUE(addin);
    addin.run();
    host.createDocument("Part");
    host.activateSetup("Part", "#" + std::to_string(host.addSetup("Part", std::string("Print"), torvane())));

    auto definition =
        velmora::core::Application::get()->userInterface()->commandDefinitions()->itemById("Lumaret");
    ASSERT_TRUE(definition);
    EXPECT_EQ(definition->name(), "Send to Lumaret");
    EXPECT_EQ(definition->tooltip(),
              "Exports the active document as a 3MF file and opens it in the Quelvar Lumaret build manager.<br><br>");
    addin.stop();
}

// With the additive panel removed before run, the add-in must create it in AdditiveTab, named
// after the printer, and show no message box.
TEST_F(AddInModuleTest, MissingAdditivePanelIsMadeInTheAdditiveTab) {
    ASSERT_TRUE(addin);
    host.removeToolbarPanel("CAMAdditiveActionPanel");
    addin.run();
    host.createDocument("Part");
    host.activateSetup("Part", "#" + std::to_string(host.addSetup("Part", std::string("Print"), torvane())));

    EXPECT_EQ(host.panelOfControl("Lumaret"), "CAMAdditiveActionPanel");
    const auto panels = host.panels();
    const auto made = std::find_if(panels.begin(), panels.end(),
                                   [](const hostsim::PanelState& p) { return p.id == "CAMAdditiveActionPanel"; });
    ASSERT_NE(made, panels.end());
    EXPECT_EQ(made->tabId, "AdditiveTab");
    EXPECT_EQ(made->name, "Quelvar Torvane");
    EXPECT_TRUE(host.messageBoxes().empty());
    addin.stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// Each case must log nothing and leave no handlers: a stop with no run before it, or a run and
// stop while the host lacks its application or its user interface.
TEST_F(AddInModuleTest, StopWithoutARunningAddInWritesNothing) {
    ASSERT_TRUE(addin);
    struct Case {
        const char* what;
        bool application;
        bool ui;
        bool callRun;
    };
    const Case cases[] = {
        {"no run at all", true, true, false},
        {"run without application", false, true, true},
        {"run without user interface", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.setApplicationAvailable(c.application);
        host.setUserInterfaceAvailable(c.ui);
        log.mark();
        if (c.callRun) addin.run();
        addin.stop();
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(host.totalHandlerCount(), 0u);
        // Both are restored after each case, so the host ends the loop with everything available.
        host.setApplicationAvailable(true);
        host.setUserInterfaceAvailable(true);
    }
}

// The add-in's own line comes first, under an empty tag, and the framework's line naming the
// add-in follows under ZOVA.
TEST_F(AddInModuleTest, StoppingLineComesBeforeTheFrameworksStopLines) {
    ASSERT_TRUE(addin);
    addin.run();
    log.mark();

    addin.stop();

    const auto entries = log.entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[0], (Entry{"", "Stopping ZOVA addin"}));
    EXPECT_EQ(entries[1], (Entry{"ZOVA", std::string("Stopping ZOVA AddIn: ") + kAddinName}));
    EXPECT_TRUE(host.messageBoxes().empty()) << "no box while debug messages are off";

    log.mark();
    addin.stop();
    EXPECT_TRUE(log.entries().empty()) << "a second stop does nothing";
}

}  // namespace
