// The setup event handlers: what each event logs and what it sets going.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/lifecycle/lifecycle_fixture.h"
#include "zova/machines/setup_handlers.h"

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

// Setup events of a document in the background act on that document: its own
// setups' machine paths, never those of the active document's setup with the
// same operation id.
struct BackgroundCase {
    const char* name;
    // Raises the event on "Part" while "Other" is the active document.
    void (*act)(hostsim::Host& host);
    // The machine paths stored afterwards, as "<document>/<operation id>".
    std::vector<std::string> stored;
    // Whether Part's printer instance got its beforeDestroy.
    bool partPrinterDestroyed;
};

const BackgroundCase kBackgroundCases[] = {
    {"Created",
     [](hostsim::Host& host) { host.addSetup("Part", std::string("New"), printer()); },
     {"Other/1", "Part/1", "Part/3"},
     false},
    {"Activated",
     [](hostsim::Host& host) {
         host.deactivateSetup("Part", "Print");
         host.activateSetup("Part", "Print");
     },
     {"Other/1", "Part/1"},
     false},
    {"Deactivating",
     [](hostsim::Host& host) { host.deactivateSetup("Part", "Print"); },
     {"Other/1", "Part/1"},
     false},
    {"Destroying", [](hostsim::Host& host) { host.deleteSetup("Part", "Print"); }, {"Other/1"}, true},
    {"Changed",
     [](hostsim::Host& host) { host.changeMachine("Part", "Print", mill()); },
     {"Other/1", "Part/1"},
     true},
};

class BackgroundDocumentTest : public SetupEventHandlersTest,
                               public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundDocumentTest, ASetupEventActsOnItsOwnDocument) {
    ASSERT_EQ(host.addSetup("Part", std::string("Print"), printer()), 1);
    ASSERT_EQ(host.addSetup("Part", std::string("Spare"), mill()), 2);
    host.activateSetup("Part", "Print");
    // "Other": the active document, whose printer setup has operation id 1 too.
    const auto part = ZOVA::getActiveDocument();
    host.createDocument("Other");
    impl->deactivateExtensibleMachineInstances(part, ZOVA::SetupPtr());  // as Part's deactivation does
    const auto other = ZOVA::getActiveDocument();
    const std::string otherUUID =
        ZOVA::EnsureUniqueZOVAAttribute(other, impl->registeredDocumentUUIDs(), true);
    impl->registerSetupHandlers(other);
    ASSERT_EQ(host.addSetup("Other", std::string("Theirs"), printer()), 1);
    host.activateSetup("Other", "Theirs");
    const std::string theirs = otherUUID + "/1";
    ASSERT_TRUE(impl->machineInstances.count(theirs) == 1 &&
                impl->machineInstances.at(theirs).instances[0]->isActive());

    log.mark();
    GetParam().act(host);

    std::vector<std::string> stored;
    for (const auto& entry : impl->machineInstances) {
        const std::string path = entry.first;
        if (path.rfind(uuid + "/", 0) == 0)
            stored.push_back("Part/" + path.substr(uuid.size() + 1));
        else if (path.rfind(otherUUID + "/", 0) == 0)
            stored.push_back("Other/" + path.substr(otherUUID.size() + 1));
        else
            stored.push_back(path);
    }
    std::sort(stored.begin(), stored.end());
    EXPECT_EQ(stored, GetParam().stored);
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/1"], GetParam().partPrinterDestroyed ? 1 : 0);
    // The active document's instance heard nothing of it.
    EXPECT_EQ(Probe::instance().beforeDestroy[theirs], 0);
    ASSERT_EQ(impl->machineInstances.count(theirs), 1u);
    EXPECT_TRUE(impl->machineInstances.at(theirs).instances[0]->isActive());
    EXPECT_EQ(
        log.count("IExtensibleMachine::activate", "ExtensibleMachine \"" + theirs + "\" is being activated"),
        0u);
    // A document in the background gets no active instance: the button
    // follows the active document.
    for (const auto& entry : impl->machineInstances)
        for (const auto& instance : entry.second.instances)
            EXPECT_TRUE(entry.first == theirs || !instance->isActive()) << entry.first;
    for (const auto& entry : log.entries()) EXPECT_NE(entry.message, "Invalid document.") << entry.source;
}

INSTANTIATE_TEST_SUITE_P(Events, BackgroundDocumentTest, ::testing::ValuesIn(kBackgroundCases),
                         [](const ::testing::TestParamInfo<BackgroundCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

const std::string kPrintLine = "Setup: \"Print\";operationId = 1";

// Event arguments the way the host passes them, for a handler called after its
// document went.
class StandInSetupEventArgs : public velmora::cam::SetupEventArgs {
public:
    explicit StandInSetupEventArgs(ZOVA::SetupPtr setup) : setup_(std::move(setup)) {}
    virtual ~StandInSetupEventArgs() = default;
    void addReference() noexcept override {}
    void releaseReference() noexcept override {}
    void* queryInterface(const char*) noexcept override { return nullptr; }
    velmora::core::Ptr<velmora::cam::Setup> setup() override { return setup_; }

private:
    ZOVA::SetupPtr setup_;
};

TEST_F(SetupEventHandlersTest, AnEventOfADocumentNoLongerOpenForwardsNothing) {
    ASSERT_EQ(host.addSetup("Part", std::string("Print"), printer()), 1);
    const ZOVA::SetupPtr setup = ZOVA::getCAMProduct(ZOVA::getActiveDocument())->setups()->item(0);
    const std::shared_ptr<ZOVA::ZOVASetupEventHandler> handler =
        impl->setupHandlers.at(uuid)->handlers.at(ZOVA::kMySetupDestroyingHandler);
    // The active document now has a printer setup with the same operation id.
    host.createDocument("Other");
    const auto other = ZOVA::getActiveDocument();
    ZOVA::EnsureUniqueZOVAAttribute(other, impl->registeredDocumentUUIDs(), true);
    impl->registerSetupHandlers(other);
    host.addSetup("Other", std::string("Theirs"), printer());
    ASSERT_EQ(impl->machineInstances.size(), 2u);
    impl->unregisterSetupHandlers(ZOVA::getDocumentByEXMIUUID(uuid));
    host.closeDocument("Part");

    log.mark();
    StandInSetupEventArgs args(setup);
    handler->notify(velmora::core::Ptr<velmora::cam::SetupEventArgs>(&args));
    EXPECT_EQ(log.messagesFrom("MySetupDestroyingHandler::safeNotify"),
              (std::vector<std::string>{kPrintLine, "Invalid document."}));
    for (const auto& entry : log.entries())
        EXPECT_NE(entry.source.rfind("EXMIimpl::", 0), 0u) << entry.source << " | " << entry.message;
    EXPECT_EQ(impl->machineInstances.size(), 2u);
    EXPECT_TRUE(Probe::instance().beforeDestroy.empty());
}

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
