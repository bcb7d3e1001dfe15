// The setup event handlers: what each event logs and what it sets going.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

using testsupport::Entry;

const char* const kPrinterLine =
    "vendor = \"Test Vendor\"; model = \"T1\"; description = \"Test printer\"; id = \"TEST-PRINTER\"";

class SetupEventHandlersTest : public LifecycleTest {
protected:
    // "Part": an active design document whose setups are watched.
    void SetUp() override {
        host.createDocument("Part");
        makeImpl();
        uuid = ZOVA::EnsureUniqueZOVAAttribute(ZOVA::getActiveDocument(), {}, false);
        impl->registerSetupHandlers(ZOVA::getActiveDocument());
        log.mark();
    }

    ZOVA::IExtensibleMachine* instance(int operationId) {
        auto found = impl->machineInstances.find(uuid + "/" + std::to_string(operationId));
        if (found == impl->machineInstances.end() || found->second.instances.empty()) return nullptr;
        return found->second.instances[0].get();
    }

    std::string uuid;
};

TEST_F(SetupEventHandlersTest, APrinterSetupGoesThroughItsWholeLife) {
    const int id = host.addSetup("Part", std::string("Print"), printer());
    EXPECT_EQ(log.messagesFrom("MySetupCreatedHandler::safeNotify"),
              (std::vector<std::string>{"Setup: \"Print\";operationId = " + std::to_string(id)}));
    EXPECT_EQ(log.messagesFrom("ZOVASetupEventHandler::notify"), (std::vector<std::string>{"starting"}));
    ASSERT_NE(instance(id), nullptr);
    EXPECT_FALSE(instance(id)->isActive());

    log.mark();
    host.activateSetup("Part", "Print");
    const std::string line = "Setup: \"Print\";operationId = " + std::to_string(id);
    EXPECT_EQ(log.messagesFrom("MySetupActivatingHandler::safeNotify"), (std::vector<std::string>{line}));
    EXPECT_EQ(log.messagesFrom("MySetupActivatedHandler::safeNotify"),
              (std::vector<std::string>{line + " Machine = " + kPrinterLine}));
    EXPECT_TRUE(instance(id)->isActive());

    log.mark();
    host.deactivateSetup("Part", "Print");
    EXPECT_EQ(log.messagesFrom("MySetupDeactivatingHandler::safeNotify"), (std::vector<std::string>{line}));
    EXPECT_EQ(log.messagesFrom("MySetupDeactivatedHandler::safeNotify"), (std::vector<std::string>{line}));
    EXPECT_FALSE(instance(id)->isActive());

    log.mark();
    host.renameSetup("Part", "Print", "Print 2");
    EXPECT_EQ(log.messagesFrom("ZOVASetupChangeEventHandler::notify"), (std::vector<std::string>{"starting"}));
    EXPECT_EQ(log.messagesFrom("MySetupChangedHandler::safeNotify"),
              (std::vector<std::string>{"Setup: \"Print 2\";operationId = " + std::to_string(id) +
                                        " Machine = " + kPrinterLine}));
    // The machine stayed: the instance is told about the change.
    EXPECT_TRUE(log.contains("IExtensibleMachine::onChange", uuid + "/" + std::to_string(id)));

    log.mark();
    host.deleteSetup("Part", "Print 2");
    EXPECT_EQ(log.messagesFrom("MySetupDestroyingHandler::safeNotify"),
              (std::vector<std::string>{"Setup: \"Print 2\";operationId = " + std::to_string(id)}));
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/" + std::to_string(id)], 1);
    EXPECT_TRUE(impl->machineInstances.empty());
}

TEST_F(SetupEventHandlersTest, ChangingToAnUnsupportedMachineDropsTheInstance) {
    const int id = host.addSetup("Part", std::string("Print"), printer());
    host.changeMachine("Part", "Print", mill());
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/" + std::to_string(id)], 1);
    EXPECT_EQ(instance(id), nullptr);
}

struct MissingSetupCase {
    const char* event;
    const char* handlerSource;
    // The registry operation the event still calls (with an empty setup), or null.
    const char* registrySource;
};

class MissingSetupTest : public SetupEventHandlersTest, public ::testing::WithParamInterface<MissingSetupCase> {};

TEST_P(MissingSetupTest, AnEventWithoutSetupIsLoggedAndGoesOnOnlyWhereItMust) {
    host.raiseSetupEventWithoutSetup("Part", GetParam().event);
    EXPECT_EQ(log.messagesFrom(GetParam().handlerSource), (std::vector<std::string>{"Invalid setupToDestroy."}));
    size_t registryLines = 0;
    for (const auto& entry : log.entries()) {
        if (entry.source.rfind("EXMIimpl::", 0) != 0) continue;
        ++registryLines;
        EXPECT_STREQ(entry.source.c_str(), GetParam().registrySource ? GetParam().registrySource : "")
            << entry.message;
    }
    EXPECT_EQ(registryLines > 0, GetParam().registrySource != nullptr);
    EXPECT_FALSE(log.contains("ZOVASetupEventHandler::notify", "Failed Unknown exception"));
}

INSTANTIATE_TEST_SUITE_P(
    Events, MissingSetupTest,
    ::testing::Values(
        MissingSetupCase{"setupCreated", "MySetupCreatedHandler::safeNotify", nullptr},
        MissingSetupCase{"setupActivated", "MySetupActivatedHandler::safeNotify",
                         "EXMIimpl::activateExtensibleMachineInstances"},
        MissingSetupCase{"setupActivating", "MySetupActivatingHandler::safeNotify", nullptr},
        MissingSetupCase{"setupDeactivated", "MySetupDeactivatedHandler::safeNotify", nullptr},
        MissingSetupCase{"setupDeactivating", "MySetupDeactivatingHandler::safeNotify",
                         "EXMIimpl::deactivateExtensibleMachineInstances"},
        MissingSetupCase{"setupDestroying", "MySetupDestroyingHandler::safeNotify",
                         "EXMIimpl::destroyExtensibleMachineInstances"},
        MissingSetupCase{"setupChanged", "MySetupChangedHandler::safeNotify", nullptr}),
    [](const ::testing::TestParamInfo<MissingSetupCase>& caseInfo) { return std::string(caseInfo.param.event); });

TEST_F(SetupEventHandlersTest, ADestroyingEventWithoutSetupDestroysEveryInstanceOfTheDocument) {
    const int first = host.addSetup("Part", std::string("One"), printer());
    const int second = host.addSetup("Part", std::string("Two"), printer());
    host.raiseSetupEventWithoutSetup("Part", "setupDestroying");
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/" + std::to_string(first)], 1);
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/" + std::to_string(second)], 1);
    EXPECT_TRUE(impl->machineInstances.empty());
}

class EmptyArgumentsTest : public SetupEventHandlersTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyArgumentsTest, EmptyArgumentsAreReportedUnderTheNotifySource) {
    const std::string event = GetParam();
    const std::string source =
        event == "setupChanged" ? "ZOVASetupChangeEventHandler::notify" : "ZOVASetupEventHandler::notify";
    host.raiseSetupEventWithoutSetup("Part", event, true);
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{source, "starting"}, {source, "Failed Invalid SetupEventArgs"}}));
}

INSTANTIATE_TEST_SUITE_P(Events, EmptyArgumentsTest,
                         ::testing::Values("setupCreated", "setupDestroying", "setupActivated", "setupActivating",
                                           "setupDeactivated", "setupDeactivating", "setupChanged"));

struct NoDocumentCase {
    const char* name;
    // Raises the event on "Part" while a drawing is the active document.
    void (*act)(hostsim::Host& host);
    const char* handlerSource;
    // What the handler logs before it gives up; the setup line, if any, comes
    // before "Invalid document.".
    std::vector<std::string> lines;
};

const char* const kMillLine = "vendor = \"Millers\"; model = \"M3\"; description = \"A mill\"; id = \"MILL-3\"";
const std::string kPrintLine = "Setup: \"Print\";operationId = 1";

const NoDocumentCase kNoDocumentCases[] = {
    {"Created", [](hostsim::Host& host) { host.addSetup("Part", std::string("New"), printer()); },
     "MySetupCreatedHandler::safeNotify", {"Invalid document."}},
    {"Activated", [](hostsim::Host& host) { host.activateSetup("Part", "Spare"); },
     "MySetupActivatedHandler::safeNotify",
     {"Setup: \"Spare\";operationId = 2 Machine = " + std::string(kMillLine), "Invalid document."}},
    {"Deactivating", [](hostsim::Host& host) { host.deactivateSetup("Part", "Print"); },
     "MySetupDeactivatingHandler::safeNotify", {kPrintLine, "Invalid document."}},
    {"Destroying", [](hostsim::Host& host) { host.deleteSetup("Part", "Print"); },
     "MySetupDestroyingHandler::safeNotify", {kPrintLine, "Invalid document."}},
    {"Changed", [](hostsim::Host& host) { host.changeMachine("Part", "Print", mill()); },
     "MySetupChangedHandler::safeNotify", {kPrintLine + " Machine = " + kMillLine, "Invalid document."}},
};

class NoActiveDocumentTest : public SetupEventHandlersTest, public ::testing::WithParamInterface<NoDocumentCase> {};

TEST_P(NoActiveDocumentTest, WithoutActiveDesignDocumentNothingIsForwarded) {
    ASSERT_EQ(host.addSetup("Part", std::string("Print"), printer()), 1);
    ASSERT_EQ(host.addSetup("Part", std::string("Spare"), mill()), 2);
    host.activateSetup("Part", "Print");
    ASSERT_NE(instance(1), nullptr);
    ASSERT_TRUE(instance(1)->isActive());
    host.createDocument("Sheet", hostsim::DocumentKind::Drawing);

    log.mark();
    GetParam().act(host);
    EXPECT_EQ(log.messagesFrom(GetParam().handlerSource), GetParam().lines);
    // Neither the registry nor the change detection nor any instance heard of it.
    for (const auto& entry : log.entries()) {
        EXPECT_NE(entry.source.rfind("EXMIimpl::", 0), 0u) << entry.source << " | " << entry.message;
        EXPECT_NE(entry.source.rfind("IExtensibleMachine::", 0), 0u) << entry.source << " | " << entry.message;
    }
    EXPECT_EQ(impl->machineInstances.size(), 1u);
    ASSERT_NE(instance(1), nullptr);
    EXPECT_TRUE(instance(1)->isActive());
    EXPECT_TRUE(Probe::instance().beforeDestroy.empty());
}

INSTANTIATE_TEST_SUITE_P(Events, NoActiveDocumentTest, ::testing::ValuesIn(kNoDocumentCases),
                         [](const ::testing::TestParamInfo<NoDocumentCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

TEST_F(SetupEventHandlersTest, MissingMachineTextsReadAsEmpty) {
    hostsim::MachineSpec noVendor = printer();
    noVendor.vendor.reset();
    host.addSetup("Part", std::nullopt, noVendor, 7);
    host.addSetup("Part", std::string("Bare"), std::nullopt, -3);
    log.mark();
    host.activateSetup("Part", "#7");
    host.activateSetup("Part", "Bare");
    EXPECT_EQ(log.messagesFrom("MySetupActivatedHandler::safeNotify"),
              (std::vector<std::string>{"Setup: \"\";operationId = 7 Machine = vendor = \"\"; model = \"T1\"; "
                                        "description = \"Test printer\"; id = \"TEST-PRINTER\"",
                                        "Setup: \"Bare\";operationId = -3 Machine = "}));
}

TEST_F(SetupEventHandlersTest, AFailingActivationIsReportedAndTheHandlerStaysAttached) {
    const int id = host.addSetup("Part", std::string("Print"), printer());
    Probe::instance().throwOnActivate.push_back(uuid + "/" + std::to_string(id));
    host.activateSetup("Part", "Print");
    EXPECT_TRUE(log.contains("ZOVASetupEventHandler::notify", "Failed activation failed"));
    EXPECT_TRUE(host.messageBoxes().empty());

    ZOVA::EnableDebugMessages(true);
    host.deactivateSetup("Part", "Print");
    host.activateSetup("Part", "Print");
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].text, "Failed activation failed");
    EXPECT_EQ(host.messageBoxes()[0].title, "ZOVASetupEventHandler::notify");
    EXPECT_EQ(host.messageBoxes()[0].icon, 2);
    EXPECT_EQ(setupHandlerCount("Part"), 7u);
}

}  // namespace
}  // namespace lifecycle
