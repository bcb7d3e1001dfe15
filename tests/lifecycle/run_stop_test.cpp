// Starting and stopping the framework object: what the log and the host show.
#include <gtest/gtest.h>

#include <system_error>

#include "tests/lifecycle/lifecycle_fixture.h"
#include "zova/zova.h"

namespace lifecycle {
namespace {

using testsupport::Entry;

const Entry kSeparator{"========", "============"};

class RunStopTest : public LifecycleTest {};

TEST_F(RunStopTest, RunWithNoDocumentsSubscribesEverythingAndLogsTheStart) {
    std::shared_ptr<ZOVA::ZOVA> zova = ZOVA::ZOVA::make(kAddinName, {testDefinition()});
    zova->run();

    const std::vector<Entry> expected = {
        {"ZOVA::make", "Creating ZOVA"},
        {"ZOVA::ZOVA", "---"},
        kSeparator,
        kSeparator,
        {"ZOVA AddIn: Test Add-In", "=== Run ZOVA Addin ==="},
        {"EXMIimpl::registerDocumentHandlers", "Start"},
        {"EXMIimpl::registerDocumentHandlers", "End"},
        {"HeartBeat::start", "start"},
        {"HeartBeat::start", "done"},
        {"ZOVA", "Started ZOVA AddIn: Test Add-In"},
    };
    EXPECT_EQ(log.entries(), expected);

    for (const char* event : {"documentActivated", "documentDeactivating", "documentCreated", "documentOpened",
                              "documentClosing", "workspaceActivated"})
        EXPECT_EQ(host.handlerCount(event), 1u) << event;
    EXPECT_EQ(host.handlerCount("documentActivating"), 0u);
    ASSERT_EQ(host.customEventIds().size(), 1u);
    const std::string eventId = host.customEventIds()[0];
    EXPECT_EQ(eventId.substr(0, 12), "Test Add-In/");
    EXPECT_TRUE(isDocumentUUID(eventId.substr(12))) << eventId;
    EXPECT_EQ(host.handlerCount("custom:" + eventId), 1u);

    log.mark();
    zova->stop();
    const std::vector<Entry> stopped = {
        {"ZOVA", "Stopping ZOVA AddIn: Test Add-In"},
        {"HeartBeat::stop", "Stopping Heart Beat"},
        {"heartBeatThreadFunc", "DONE"},
        {"HeartBeat::stop", "Stopped Heart Beat"},
        {"unregisterDocumentHandlers", "Unregister DocumentHandlers"},
        {"ZOVA AddIn: Test Add-In", "=== Stop ZOVA Addin ==="},
        kSeparator,
        kSeparator,
    };
    EXPECT_EQ(log.entries(), stopped);
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.customEventIds().empty());

    log.mark();
    zova.reset();
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"ZOVA::~ZOVA", "---"}}));
}

TEST_F(RunStopTest, RunWithoutApplicationRegistersNothingAndStartsNoHeartBeat) {
    host.setApplicationAvailable(false);
    makeImpl().run();

    const std::vector<Entry> expected = {
        {"ZOVA::ZOVA", "---"},
        kSeparator,
        kSeparator,
        {"ZOVA AddIn: Test Add-In", "=== Run ZOVA Addin ==="},
        {"ZOVA::run", "Failed No App available"},
    };
    EXPECT_EQ(log.entries(), expected);
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.customEventIds().empty());
    EXPECT_TRUE(host.messageBoxes().empty());
}

TEST_F(RunStopTest, StopAfterAFailedRunReportsTheFailedJoinAndStillWritesTheSeparators) {
    host.setApplicationAvailable(false);
    makeImpl().run();
    host.setApplicationAvailable(true);

    log.mark();
    impl->stop();
    const std::string joinFailure = std::system_error(std::make_error_code(std::errc::invalid_argument)).what();
    const std::vector<Entry> expected = {
        {"ZOVA", "Stopping ZOVA AddIn: Test Add-In"},
        {"HeartBeat::stop", "Stopping Heart Beat"},
        {"ZOVA::stop", "Failed " + joinFailure},
        kSeparator,
        kSeparator,
    };
    EXPECT_EQ(log.entries(), expected);
}

TEST_F(RunStopTest, StopWithoutApplicationReportsUnknownException) {
    makeImpl().run();
    host.setApplicationAvailable(false);
    log.mark();
    impl->stop();
    EXPECT_TRUE(log.contains("ZOVA::stop", "Failed Unknown exception"));
    EXPECT_EQ(log.entries().back(), kSeparator);
}

TEST_F(RunStopTest, FailuresShowAMessageBoxOnlyWithDebugMessages) {
    host.setApplicationAvailable(false);
    makeImpl().run();
    EXPECT_TRUE(host.messageBoxes().empty());

    ZOVA::EnableDebugMessages(true);
    impl->run();
    // The start report and the failure: the UI is out of reach without an
    // application, so only the log has them.
    EXPECT_TRUE(host.messageBoxes().empty());

    host.setApplicationAvailable(true);
    impl->run();
    ASSERT_FALSE(host.messageBoxes().empty());
    const auto& first = host.messageBoxes().front();
    EXPECT_EQ(first.text, "=== Run ZOVA Addin ===");
    EXPECT_EQ(first.title, "ZOVA AddIn: Test Add-In");
    EXPECT_EQ(first.buttons, 0);
    EXPECT_EQ(first.icon, 2);
    impl->stop();
}

TEST_F(RunStopTest, ExistingDocumentsAreHandledAndKeepTheirUUIDs) {
    const std::string saved = "0123456789ab4def8123456789abcdef";
    host.createDocument("A");
    host.setAttribute("A", "ZOVA", "DocumentUUID", saved);
    host.createDocument("B");
    host.setAttribute("B", "ZOVA", "DocumentUUID", saved);  // a copy of A, same UUID
    host.createDocument("C");
    host.createDocument("Sheet", hostsim::DocumentKind::Drawing);
    host.addSetup("C", std::string("Print"), printer());

    log.mark();
    makeImpl().run();

    const std::string fresh = uuidOf("C");
    EXPECT_TRUE(isDocumentUUID(fresh)) << fresh;
    EXPECT_EQ(uuidOf("A"), saved);
    EXPECT_EQ(uuidOf("B"), saved);  // no uniqueness check at start
    EXPECT_EQ(host.attribute("Sheet", "ZOVA", "DocumentUUID"), std::nullopt);

    EXPECT_EQ(log.messagesFrom("Startup"), (std::vector<std::string>{
                                               "Handle Existing Document\ndocument A, ZOVA-UUID = " + saved,
                                               "Handle Existing Document\ndocument B, ZOVA-UUID = " + saved,
                                               "Handle Existing Document\ndocument C, ZOVA-UUID = " + fresh,
                                               "Handle Existing Document\ndocument Sheet, ZOVA-UUID = ",
                                           }));
    // The line break reaches the file as a line end of the platform: the rest
    // of the message stands on a line of its own, without a timestamp.
    const std::string file = testsupport::readFile(sandbox.logFile());
    const size_t head = file.find("Startup | Handle Existing Document");
    ASSERT_NE(head, std::string::npos);
    const size_t next = file.find('\n', head) + 1;
    EXPECT_EQ(file.substr(next, 25), "document A, ZOVA-UUID = " + saved.substr(0, 1));
    // B shares A's key, so only A's setups are watched under it.
    EXPECT_EQ(setupHandlerCount("A"), 7u);
    EXPECT_EQ(setupHandlerCount("B"), 0u);
    EXPECT_TRUE(log.contains("EXMIimpl::registerSetupHandlers", "registerSetupHandlers skipped as B is already registered"));
    EXPECT_EQ(setupHandlerCount("C"), 7u);
    EXPECT_EQ(impl->registeredDocumentUUIDs(), (std::set<std::string>{saved, fresh}));
    // C's printer setup got its instance; the heartbeat started after all that.
    EXPECT_EQ(impl->machineInstances.count(fresh + "/1"), 1u);
    EXPECT_EQ(log.entries().back(), (Entry{"ZOVA", "Started ZOVA AddIn: Test Add-In"}));

    log.mark();
    impl->stop();
    EXPECT_EQ(log.messagesFrom("Stop"), (std::vector<std::string>{
                                            "stop\ndocument A, ZOVA-UUID = " + saved,
                                            "stop\ndocument B, ZOVA-UUID = " + saved,
                                            "stop\ndocument C, ZOVA-UUID = " + fresh,
                                            "stop\ndocument Sheet, ZOVA-UUID = ",
                                        }));
    EXPECT_EQ(Probe::instance().beforeDestroy[fresh + "/1"], 1);
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_TRUE(impl->setupHandlers.empty());
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.customEventIds().empty());
}

TEST_F(RunStopTest, StopNeverGivesADocumentAUUID) {
    makeImpl();
    host.createDocument("Plain");
    impl->heartBeat.start();

    log.mark();
    impl->stop();
    EXPECT_EQ(log.messagesFrom("Stop"), (std::vector<std::string>{"stop\ndocument Plain, ZOVA-UUID = "}));
    EXPECT_EQ(host.attribute("Plain", "ZOVA", "DocumentUUID"), std::nullopt);
    EXPECT_FALSE(log.contains("EXMIimpl::unregisterSetupHandlers",
                              "Unregister SetupHandlers for document= Plain, EXMIUUID="));
}

TEST_F(RunStopTest, EveryMakeGivesAnIndependentObject) {
    auto first = ZOVA::ZOVA::make(kAddinName, {testDefinition()});
    auto second = ZOVA::ZOVA::make(kAddinName, {testDefinition()});
    ASSERT_NE(first, second);
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"ZOVA::make", "Creating ZOVA"},
                                                 {"ZOVA::ZOVA", "---"},
                                                 {"ZOVA::make", "Creating ZOVA"},
                                                 {"ZOVA::ZOVA", "---"}}));
    auto* firstImpl = dynamic_cast<ZOVA::EXMIimpl*>(first.get());
    auto* secondImpl = dynamic_cast<ZOVA::EXMIimpl*>(second.get());
    ASSERT_TRUE(firstImpl && secondImpl);
    EXPECT_NE(firstImpl->heartBeat.eventIdentifier(), secondImpl->heartBeat.eventIdentifier());
    EXPECT_TRUE(host.customEventIds().empty());  // making touches the host in no way
}

TEST_F(RunStopTest, MakeNamesTheDefinitionsThatCannotWork) {
    ZOVA::MachineDefinition noFactory = testDefinition();
    noFactory.name = "No Factory";
    noFactory.factory = nullptr;
    ZOVA::MachineDefinition claimsNothing = testDefinition();
    claimsNothing.name = "Claims Nothing";
    claimsNothing.machineIds.clear();
    claimsNothing.vendors.clear();
    claimsNothing.technologies.clear();
    ZOVA::MachineDefinition empty;

    auto zova = ZOVA::ZOVA::make(kAddinName, {testDefinition(), noFactory, claimsNothing, empty});

    EXPECT_EQ(
        log.entries(),
        (std::vector<Entry>{
            {"ZOVA::make", "Creating ZOVA"},
            {"ZOVA::make", "Machine definition \"No Factory\" has no factory: it makes no machine instances"},
            {"ZOVA::make",
             "Machine definition \"Claims Nothing\" claims no machine: it has no id, vendor or technology"},
            {"ZOVA::make", "Machine definition \"\" has no factory: it makes no machine instances"},
            {"ZOVA::make", "Machine definition \"\" claims no machine: it has no id, vendor or technology"},
            {"ZOVA::ZOVA", "---"}}));
}

TEST_F(RunStopTest, ASecondRunDoesNotDoubleTheHandlers) {
    host.createDocument("A");
    makeImpl().run();
    log.mark();
    impl->run();

    EXPECT_TRUE(log.contains("ZOVA::run", "Failed Heart beat is already running"));
    for (const char* event : {"documentActivated", "documentDeactivating", "documentCreated", "documentOpened",
                              "documentClosing", "workspaceActivated"})
        EXPECT_EQ(host.handlerCount(event), 1u) << event;
    EXPECT_EQ(setupHandlerCount("A"), 7u);
    EXPECT_EQ(host.customEventIds().size(), 1u);

    impl->stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.customEventIds().empty());
}

}  // namespace
}  // namespace lifecycle
