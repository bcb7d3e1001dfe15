// Following the host's documents after the start: the five document handlers
// and the CAM workspace handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "tests/lifecycle/lifecycle_fixture.h"
#include "zova/core/refused_handlers.h"

namespace lifecycle {
namespace {

using testsupport::Entry;
using velmora::core::Application;
using velmora::core::Ptr;

// Lifecycle fixture whose framework object is built by each test. subscribed() gives a framework
// object with its document handlers attached and nothing else.
class DocumentHandlersTest : public LifecycleTest {
protected:
    // A framework object whose document handlers are subscribed (no heartbeat).
    ZOVA::EXMIimpl& subscribed() {
        makeImpl().registerDocumentHandlers();
        return *impl;
    }

    // Creates the document, optionally stamps the UUID attribute, saves it in the sandbox as
    // <name>.ost and closes it. It returns the path so a test can reopen the document after
    // subscribing; nullopt leaves no attribute.
    std::string savedDocument(const std::string& name, const std::optional<std::string>& uuid) {
        host.createDocument(name);
        if (uuid) host.setAttribute(name, "ZOVA", "DocumentUUID", *uuid);
        const std::string path = (sandbox.root() / (name + ".ost")).string();
        host.saveDocument(name, path);
        host.closeDocument(name);
        return path;
    }
};

// The log holds the constructor's marker and the start and end of registration. Six handlers are
// attached: the five document handlers plus the CAM workspace one.
TEST_F(DocumentHandlersTest, RegistrationSubscribesSixHandlersAndUnregistrationTakesThemOff) {
    subscribed();
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"ZOVA::ZOVA", "---"},
                                                 {"EXMIimpl::registerDocumentHandlers", "Start"},
                                                 {"EXMIimpl::registerDocumentHandlers", "End"}}));
    EXPECT_EQ(host.totalHandlerCount(), 6u);

    // mark() makes entries() report only what is logged from here on.
    log.mark();
    impl->unregisterDocumentHandlers();
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"unregisterDocumentHandlers", "Unregister DocumentHandlers"}}));
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    // Unregistering also drops the framework's handler objects, not just their subscriptions.
    EXPECT_FALSE(impl->documentActivatedHandler || impl->workspaceActivatedHandler);
}

// Without a user interface the workspace handler is skipped, and registration still runs to its
// End line with the five document handlers.
TEST_F(DocumentHandlersTest, WithoutUserInterfaceOnlyTheDocumentHandlersAreSubscribed) {
    host.setUserInterfaceAvailable(false);
    subscribed();
    EXPECT_TRUE(log.contains("EXMIimpl::registerDocumentHandlers", "End"));
    EXPECT_EQ(host.totalHandlerCount(), 5u);
    EXPECT_EQ(host.handlerCount("workspaceActivated"), 0u);
}

// Registration throws, and the host shows no handler attached afterwards, so the failed attempt
// left nothing behind.
TEST_F(DocumentHandlersTest, WithoutApplicationRegistrationFailsAndAttachesNothing) {
    host.setApplicationAvailable(false);
    makeImpl();
    EXPECT_THROW(impl->registerDocumentHandlers(), std::exception);
    host.setApplicationAvailable(true);
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// A UUID saved with the document survives reopening. The opened handler logs it, attaches the
// seven per-document setup handlers and records the document as watched.
TEST_F(DocumentHandlersTest, OpeningASavedDocumentKeepsItsUUID) {
    const std::string saved = "fedcba9876544321a123456789abcdef";
    const std::string path = savedDocument("Part", saved);
    subscribed();
    log.mark();
    host.openDocument(path);

    EXPECT_EQ(uuidOf("Part"), saved);
    EXPECT_EQ(log.messagesFrom("DocumentOpenedHandler::safeNotify"),
              (std::vector<std::string>{"Document opened: Part; ZOVA-UUID=" + saved}));
    EXPECT_EQ(setupHandlerCount("Part"), 7u);
    EXPECT_EQ(impl->registeredDocumentUUIDs(), (std::set<std::string>{saved}));
}

// A document saved without a UUID gets one while it opens, and the logged line already carries
// that new UUID.
TEST_F(DocumentHandlersTest, OpeningADocumentWithoutUUIDGivesItOneBeforeLogging) {
    const std::string path = savedDocument("Part", std::nullopt);
    subscribed();
    log.mark();
    host.openDocument(path);

    const std::string uuid = uuidOf("Part");
    // Only the form of the UUID is checked, since its value is generated.
    EXPECT_TRUE(isDocumentUUID(uuid)) << uuid;
    EXPECT_EQ(log.messagesFrom("DocumentOpenedHandler::safeNotify"),
              (std::vector<std::string>{"Document opened: Part; ZOVA-UUID=" + uuid}));
}

TEST_F(DocumentHandlersTest, OpeningADocumentWithPrinterSetupsMakesTheirInstances) {
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());
    host.setAttribute("Part", "ZOVA", "DocumentUUID", "00000000000040008000000000000001");
    const std::string path = (sandbox.root() / "Part.ost").string();
    host.saveDocument("Part", path);
    host.closeDocument("Part");
    subscribed();
    host.openDocument(path);
    EXPECT_EQ(impl->machineInstances.count("00000000000040008000000000000001/1"), 1u);
}

// Stands for a host that makes a new document as a copy of another one: the
// copy carries the original's attributes when the created event arrives.
class CopyAttributeHandler : public velmora::core::DocumentEventHandler {
public:
    // Keeps the UUID that it stamps on every created document.
    explicit CopyAttributeHandler(std::string uuid) : uuid_(std::move(uuid)) {}
    // Ignores empty arguments or a missing document rather than failing.
    void notify(const Ptr<velmora::core::DocumentEventArgs>& eventArgs) override {
        if (eventArgs && eventArgs->document())
            eventArgs->document()->attributes()->add("ZOVA", "DocumentUUID", uuid_);
    }

private:
    // Set once at construction; every created document receives this same value.
    std::string uuid_;
};

// Simulates a copied document: Copy arrives already carrying the watched document's UUID. The
// framework must give Copy a fresh UUID and leave Original's untouched.
TEST_F(DocumentHandlersTest, ACreatedDocumentWithTheUUIDOfAWatchedOneGetsANewOne) {
    host.createDocument("Original");
    makeImpl();
    // Stamps the active Original with a UUID and returns it; registering its setup handlers then
    // makes it the one watched document.
    const std::string watched = ZOVA::EnsureUniqueZOVAAttribute(ZOVA::getActiveDocument(), {}, false);
    impl->registerSetupHandlers(ZOVA::getActiveDocument());
    ASSERT_EQ(impl->registeredDocumentUUIDs(), (std::set<std::string>{watched}));

    // Attached first, so the copied UUID is there when the framework looks.
    CopyAttributeHandler copier(watched);
    Application::get()->documentCreated()->add(&copier);
    impl->registerDocumentHandlers();

    log.mark();
    host.createDocument("Copy");
    // Detached right after the one creation it is for, since copier lives on the test's stack.
    Application::get()->documentCreated()->remove(&copier);

    const std::string copy = uuidOf("Copy");
    EXPECT_TRUE(isDocumentUUID(copy)) << copy;
    EXPECT_NE(copy, watched);
    EXPECT_EQ(uuidOf("Original"), watched);
    // Exactly one created line, and it names the replacement UUID, not the copied one.
    EXPECT_EQ(log.messagesFrom("DocumentCreatedHandler::safeNotify"),
              (std::vector<std::string>{"Document created: Copy; ZOVA-UUID=" + copy}));
    EXPECT_EQ(setupHandlerCount("Copy"), 7u);
}

// A document created after subscribing gets a UUID at once, is logged with it and gets its seven
// setup handlers.
TEST_F(DocumentHandlersTest, ACreatedDocumentGetsAUUIDAndIsWatched) {
    subscribed();
    log.mark();
    host.createDocument("New");
    const std::string uuid = uuidOf("New");
    EXPECT_TRUE(isDocumentUUID(uuid));
    EXPECT_EQ(log.messagesFrom("DocumentCreatedHandler::safeNotify"),
              (std::vector<std::string>{"Document created: New; ZOVA-UUID=" + uuid}));
    EXPECT_EQ(setupHandlerCount("New"), 7u);
}

// Legacy is created before subscribing, so it has no UUID. Other is created later, so Legacy is
// not active and activating it raises the event.
TEST_F(DocumentHandlersTest, ActivatingADocumentWithoutUUIDOnlyLogsItsName) {
    host.createDocument("Legacy");
    host.createDocument("Other");
    subscribed();
    log.mark();
    host.activateDocument("Legacy");

    // Activation neither stamps a UUID on the document nor watches it; it only logs the name.
    EXPECT_EQ(log.messagesFrom("DocumentActivatedHandler::safeNotify"),
              (std::vector<std::string>{"Document activated: Legacy"}));
    EXPECT_EQ(host.attribute("Legacy", "ZOVA", "DocumentUUID"), std::nullopt);
    EXPECT_EQ(setupHandlerCount("Legacy"), 0u);
}

// Part carries a UUID and an active printer setup, and Other is created later so that activating
// Part raises the event.
TEST_F(DocumentHandlersTest, ActivatingADocumentWithUUIDWatchesItAndActivatesTheActiveSetup) {
    const std::string uuid = "11111111111141118111111111111111";
    host.createDocument("Part");
    host.setAttribute("Part", "ZOVA", "DocumentUUID", uuid);
    const int printId = host.addSetup("Part", std::string("Print"), printer());
    host.activateSetup("Part", "Print");
    host.createDocument("Other");
    subscribed();
    log.mark();
    host.activateDocument("Part");

    EXPECT_EQ(log.messagesFrom("DocumentActivatedHandler::safeNotify"),
              (std::vector<std::string>{"Document activated: Part; ZOVA-UUID=" + uuid}));
    EXPECT_EQ(setupHandlerCount("Part"), 7u);
    // The instance key joins the document UUID and the setup id that addSetup returned.
    const std::string path = uuid + "/" + std::to_string(printId);
    ASSERT_EQ(impl->machineInstances.count(path), 1u);
    EXPECT_TRUE(impl->machineInstances.at(path).instances.at(0)->isActive());

    // Leaving it deactivates the instance again.
    log.mark();
    // Switching to Other raises deactivating for Part, which turns its instance inactive again.
    host.activateDocument("Other");
    EXPECT_EQ(log.messagesFrom("DocumentDeactivatingHandler::safeNotify"),
              (std::vector<std::string>{"Document deactivating: Part"}));
    EXPECT_FALSE(impl->machineInstances.at(path).instances.at(0)->isActive());
}

// Closing must log first, then take off the setup handlers, and only then destroy the instances.
TEST_F(DocumentHandlersTest, ClosingADocumentStopsWatchingItThenDestroysItsInstances) {
    subscribed();
    host.createDocument("Part");
    const std::string uuid = uuidOf("Part");
    host.addSetup("Part", std::string("Print"), printer());
    ASSERT_EQ(impl->machineInstances.size(), 1u);

    log.mark();
    host.closeDocument("Part");

    EXPECT_EQ(setupHandlerCount("Part"), 0u);
    EXPECT_TRUE(impl->setupHandlers.empty());
    EXPECT_TRUE(impl->machineInstances.empty());
    // Probe counts beforeDestroy calls by instance path; exactly one call is expected.
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/1"], 1);

    const auto entries = log.entries();
    // Returns the index of the first matching entry, or entries.size() when the entry is absent.
    auto at = [&](const Entry& wanted) {
        return std::find(entries.begin(), entries.end(), wanted) - entries.begin();
    };
    const auto closing = at({"DocumentClosingHandler::safeNotify", "Document closing: Part"});
    const auto unregistered = at({"EXMIimpl::unregisterSetupHandlers", "Un-Registration successfull"});
    const auto destroyed = at({"IExtensibleMachine::beforeDestroy", uuid + "/1"});
    // An absent entry's index equals entries.size(). So destroyed below the size, together with
    // the two strict orders, forces all three entries to be present and in order.
    ASSERT_LT(destroyed, static_cast<long>(entries.size()));
    EXPECT_LT(closing, unregistered);
    EXPECT_LT(unregistered, destroyed);
}

// workspace is the name passed to activateWorkspace; takenUp says whether the CAM handler should
// act on it.
struct WorkspaceCase {
    const char* workspace;
    bool takenUp;
};

class WorkspaceTest : public DocumentHandlersTest, public ::testing::WithParamInterface<WorkspaceCase> {};

// Part exists before subscribing, so any UUID or setup handlers on it afterwards come from the
// workspace handler.
TEST_P(WorkspaceTest, OnlyTheCAMWorkspaceTakesUpTheActiveDocument) {
    host.createDocument("Part");  // before the subscription: no UUID yet
    subscribed();
    log.mark();
    host.activateWorkspace(GetParam().workspace);

    const auto lines = log.messagesFrom("CAMWorkspaceActivatedEventHandler::safeNotify");
    if (GetParam().takenUp) {
        const std::string uuid = uuidOf("Part");
        EXPECT_TRUE(isDocumentUUID(uuid));
        EXPECT_EQ(lines, (std::vector<std::string>{"CAMWorksacpe Activated: Workspace = CAMEnvironment; ZOVA-UUID=" +
                                                   uuid}));
        EXPECT_EQ(setupHandlerCount("Part"), 7u);
    } else {
        // For every other workspace the handler logs nothing at all.
        EXPECT_TRUE(log.entries().empty());
        EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), std::nullopt);
        EXPECT_EQ(setupHandlerCount("Part"), 0u);
    }
}

// Only the exact name "CAMEnvironment" counts. A case change, a trailing space, a shortened name,
// another workspace or an empty name is ignored.
INSTANTIATE_TEST_SUITE_P(Workspaces, WorkspaceTest,
                         ::testing::Values(WorkspaceCase{"CAMEnvironment", true},
                                           WorkspaceCase{"camenvironment", false},
                                           WorkspaceCase{"CAMEnvironment ", false},
                                           WorkspaceCase{"CAMEnvironmen", false},
                                           WorkspaceCase{"DesignEnvironment", false},
                                           WorkspaceCase{"", false}));

// The first activation runs with no document at all. The second mark() drops its output and the
// drawing's creation, so the single entry checked comes from the drawing case.
TEST_F(DocumentHandlersTest, CAMWorkspaceWithoutActiveDesignDocumentLogsInvalidDocument) {
    subscribed();
    log.mark();
    host.activateWorkspace("CAMEnvironment");  // no document at all
    host.createDocument("Sheet", hostsim::DocumentKind::Drawing);
    log.mark();
    host.activateWorkspace("CAMEnvironment");  // a drawing is no design document
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{"CAMWorkspaceActivatedEventHandler::safeNotify", "Invalid document."}}));
}

struct EmptyArgsCase {
    const char* event;
    const char* source;
    const char* message;
};

class EmptyArgsTest : public DocumentHandlersTest, public ::testing::WithParamInterface<EmptyArgsCase> {};

// Each empty-argument event logs its failure once and shows no box. After
// EnableDebugMessages(true), the same report also appears as a message box with the message as
// text, the source as title and icon 2.
TEST_P(EmptyArgsTest, ANotifyWithoutArgumentsIsReportedAndReturns) {
    subscribed();
    log.mark();
    host.raiseWithEmptyArgs(GetParam().event);
    EXPECT_EQ(log.entries(), (std::vector<Entry>{{GetParam().source, GetParam().message}}));
    EXPECT_TRUE(host.messageBoxes().empty());

    ZOVA::EnableDebugMessages(true);
    host.raiseWithEmptyArgs(GetParam().event);
    ASSERT_EQ(host.messageBoxes().size(), 1u);
    EXPECT_EQ(host.messageBoxes()[0].text, GetParam().message);
    EXPECT_EQ(host.messageBoxes()[0].title, GetParam().source);
    EXPECT_EQ(host.messageBoxes()[0].icon, 2);
}

// The five document events report through the shared document notify; the workspace event has its
// own source and message.
const char* const kDocumentNotify = "ZOVADocumentEventHandler::notify";
const char* const kInvalidDocumentArgs = "Failed Invalid DocumentEventArgs";

// The generator names each instance after its event, for example
// Events/EmptyArgsTest/ANotifyWithoutArgumentsIsReportedAndReturns/documentOpened.
INSTANTIATE_TEST_SUITE_P(
    Events, EmptyArgsTest,
    ::testing::Values(EmptyArgsCase{"documentOpened", kDocumentNotify, kInvalidDocumentArgs},
                      EmptyArgsCase{"documentCreated", kDocumentNotify, kInvalidDocumentArgs},
                      EmptyArgsCase{"documentActivated", kDocumentNotify, kInvalidDocumentArgs},
                      EmptyArgsCase{"documentDeactivating", kDocumentNotify, kInvalidDocumentArgs},
                      EmptyArgsCase{"documentClosing", kDocumentNotify, kInvalidDocumentArgs},
                      EmptyArgsCase{"workspaceActivated", "ZOVAWorkspaceEventHandler::notify",
                                    "Failed Invalid WorkspaceEventArgs"}),
    [](const ::testing::TestParamInfo<EmptyArgsCase>& caseInfo) { return std::string(caseInfo.param.event); });

// Arguments of a document event that name no document, as a faulty host
// might pass; they live on the test's stack.
class ArgsWithoutDocument : public velmora::core::DocumentEventArgs {
public:
    // Reference counting does nothing, so a Ptr to this stack object never deletes it.
    // queryInterface finds nothing and document() is empty.
    virtual ~ArgsWithoutDocument() = default;
    void addReference() noexcept override {}
    void releaseReference() noexcept override {}
    void* queryInterface(const char*) noexcept override { return nullptr; }
    Ptr<velmora::core::Document> document() override { return {}; }
};

struct NoDocumentCase {
    const char* name;
    // Picks which handler of the framework object a case calls; the captureless lambdas below
    // convert to this pointer type.
    ZOVA::ZOVADocumentEventHandler* (*handler)(ZOVA::EXMIimpl& impl);
    Entry logged;
};

// Each case pairs a document handler with the one entry it must log for arguments that name no
// document.
const NoDocumentCase kNoDocumentCases[] = {
    {"Opened", [](ZOVA::EXMIimpl& impl) -> ZOVA::ZOVADocumentEventHandler* { return impl.documentOpenedHandler.get(); },
     {"DocumentOpenedHandler::safeNotify", "Invalid document."}},
    // The one handler that says it differently.
    {"Created",
     [](ZOVA::EXMIimpl& impl) -> ZOVA::ZOVADocumentEventHandler* { return impl.documentCreatedHandler.get(); },
     {"Document created", ""}},
    {"Activated",
     [](ZOVA::EXMIimpl& impl) -> ZOVA::ZOVADocumentEventHandler* { return impl.documentActivatedHandler.get(); },
     {"DocumentActivatedHandler::safeNotify", "Invalid document."}},
    {"Deactivating",
     [](ZOVA::EXMIimpl& impl) -> ZOVA::ZOVADocumentEventHandler* { return impl.documentDeactivatingHandler.get(); },
     {"DocumentDeactivatingHandler::safeNotify", "Invalid document."}},
    {"Closing",
     [](ZOVA::EXMIimpl& impl) -> ZOVA::ZOVADocumentEventHandler* { return impl.documentClosingHandler.get(); },
     {"DocumentClosingHandler::safeNotify", "Invalid document."}},
};

class NoDocumentTest : public DocumentHandlersTest, public ::testing::WithParamInterface<NoDocumentCase> {};

// Calls the handler's notify directly, bypassing the host. The event must log its one entry, stamp
// no UUID on the active Part and watch nothing.
TEST_P(NoDocumentTest, AnEventWithoutDocumentIsLoggedAndIgnored) {
    host.createDocument("Part");  // active, no UUID yet
    subscribed();
    ArgsWithoutDocument args;
    ZOVA::ZOVADocumentEventHandler* handler = GetParam().handler(*impl);
    ASSERT_NE(handler, nullptr);

    log.mark();
    // The Ptr only wraps the address of args; its no-op reference counting leaves ownership with
    // the stack.
    handler->notify(Ptr<velmora::core::DocumentEventArgs>(&args));
    EXPECT_EQ(log.entries(), (std::vector<Entry>{GetParam().logged}));
    EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), std::nullopt);
    EXPECT_TRUE(impl->setupHandlers.empty());
    impl->unregisterDocumentHandlers();
}

// Each instance is named after its case, such as
// Events/NoDocumentTest/AnEventWithoutDocumentIsLoggedAndIgnored/Created.
INSTANTIATE_TEST_SUITE_P(Events, NoDocumentTest, ::testing::ValuesIn(kNoDocumentCases),
                         [](const ::testing::TestParamInfo<NoDocumentCase>& caseInfo) {
                             return std::string(caseInfo.param.name);
                         });

// A second registration leaves six handlers, and one creation logs once, so the earlier handlers
// no longer act.
TEST_F(DocumentHandlersTest, SubscribingAgainReplacesTheHandlersInsteadOfAddingMore) {
    subscribed();
    impl->registerDocumentHandlers();
    EXPECT_EQ(host.totalHandlerCount(), 6u);
    log.mark();
    host.createDocument("Part");
    EXPECT_EQ(log.messagesFrom("DocumentCreatedHandler::safeNotify").size(), 1u);
}

// Subscribing again while the host will not let go of the workspace handler:
// the old one is reported once, kept inert and asked for again later.
TEST_F(DocumentHandlersTest, AWorkspaceHandlerTheHostKeepsAtASecondSubscriptionIsKeptInertAndLetGoLater) {
    // The host refuses every removal of the workspace handler, so a second subscription must keep
    // the old one.
    subscribed();
    // The kept count is global to ZOVA, so the test compares it against its value before the step
    // rather than against zero.
    const size_t keptBefore = ZOVA::refusedHandlersKept();
    host.failCall("WorkspaceEvent.remove", hostsim::Host::kAlways);
    log.mark();

    impl->registerDocumentHandlers();

    EXPECT_EQ(
        log.count("ZOVA::removeHandler",
                  "Failed to remove CAMWorkspaceActivatedEventHandler: the host still holds it; it is kept "
                  "and removed later"),
        1u);
    // Both the kept old handler and the new one are on the event, yet the activation below logs
    // only once.
    EXPECT_EQ(host.handlerCount("workspaceActivated"), 2u);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), keptBefore + 1);
    host.createDocument("Part");
    log.mark();
    host.activateWorkspace("CAMEnvironment");
    EXPECT_EQ(log.messagesFrom("CAMWorkspaceActivatedEventHandler::safeNotify").size(), 1u)
        << "the kept handler does nothing";

    // Once removals are allowed, retryRefusedRemovals takes the kept handler off and the count
    // returns to its value before the step.
    host.endCallFailures();
    ZOVA::retryRefusedRemovals();
    EXPECT_EQ(host.handlerCount("workspaceActivated"), 1u);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), keptBefore);
}

// Handlers whose add the host refused are attached at a later event, at the
// first one where the host answers; each event that reaches the framework
// tries again.
TEST_F(DocumentHandlersTest, RefusedHandlersAreAttachedAtTheFirstEventTheHostAnswers) {
    // Every add is refused, so subscribing attaches nothing. Each attempt below calls catchUp and
    // checks how many handlers it got on.
    host.failCall("DocumentEvent.add", hostsim::Host::kAlways);
    host.failCall("WorkspaceEvent.add", hostsim::Host::kAlways);
    subscribed();
    EXPECT_EQ(host.totalHandlerCount(), 0u);

    struct Attempt {
        const char* what;
        std::function<void()> arrange;
        size_t attached;
    };
    // First, the adds stay refused. Second, adds are allowed but the application does not read and
    // there is no user interface. Third, the UI is back but the documentActivated and
    // workspaceActivated events do not read, so only the other four document handlers attach.
    const Attempt attempts[] = {
        {"the adds are still refused", [] {}, 0},
        {"no application, then no user interface",
         [&] {
             host.endCallFailures();
             host.failCall("Application.get");
             host.setUserInterfaceAvailable(false);
         },
         0},
        {"the events do not come",
         [&] {
             host.setUserInterfaceAvailable(true);
             host.failCall("Application.documentActivated");
             host.failCall("UserInterface.workspaceActivated");
         },
         4},
    };
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(attempt.what);
        attempt.arrange();
        impl->catchUp();
        EXPECT_EQ(host.totalHandlerCount(), attempt.attached);
    }

    // Creating Part reaches the created handler, which catches up first and attaches the two
    // missing handlers. The total, less Part's seven setup handlers, is then six.
    host.createDocument("Part");  // reaches the created handler, which catches up first
    EXPECT_EQ(host.totalHandlerCount() - setupHandlerCount("Part"), 6u);
    log.mark();
    // Second's creation activates it, so the newly attached activated handler logs it once with
    // its UUID. The workspace handler now fires once as well.
    host.createDocument("Second");
    EXPECT_EQ(log.messagesFrom("DocumentActivatedHandler::safeNotify"),
              (std::vector<std::string>{"Document activated: Second; ZOVA-UUID=" + uuidOf("Second")}));
    host.activateWorkspace("CAMEnvironment");
    EXPECT_EQ(log.messagesFrom("CAMWorkspaceActivatedEventHandler::safeNotify").size(), 1u);
}

// A machine's code may throw anything as the CAM workspace takes up the
// document: the host sees nothing, the log names the event, and nothing is
// stored for the setup.
TEST_F(DocumentHandlersTest, AFactoryThrowingAsTheCAMWorkspaceTakesUpTheDocumentIsReported) {
    // The printer setup exists before subscribing, so its instance is made when the CAM workspace
    // takes up Part, and the factory throws there.
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());
    subscribed();
    Probe::instance().factoryThrows = true;
    log.mark();

    EXPECT_NO_THROW(host.activateWorkspace("CAMEnvironment"));

    // The throw is caught in the workspace handler's notify: it is logged once, no instance is
    // stored and no message box appears.
    EXPECT_EQ(log.count("ZOVAWorkspaceEventHandler::notify", "Failed Unknown exception"), 1u);
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_TRUE(host.messageBoxes().empty());
}

// Document handlers the host will not let go of when the framework goes are
// kept, doing nothing, and taken off once the host lets them go; one whose add
// the host refused goes without a word.
TEST_F(DocumentHandlersTest, DocumentHandlersTheHostKeepsWhenTheFrameworkGoesAreKeptInertAndLetGoLater) {
    // Only the first document add fails, so the activated handler stays off the host while the
    // other five handlers attach.
    host.failCall("DocumentEvent.add");  // the activated handler is never attached
    subscribed();
    ASSERT_EQ(host.totalHandlerCount(), 5u);
    const size_t keptBefore = ZOVA::refusedHandlersKept();
    host.failCall("DocumentEvent.remove", hostsim::Host::kAlways);
    log.mark();

    // Destroying the framework tries to remove every handler. Each document remove is refused and
    // logged in the order checked below, and the never-attached activated handler adds no line.
    impl.reset();

    std::vector<std::string> refused;
    for (const char* name : {"DocumentClosingHandler", "DocumentOpenedHandler", "DocumentCreatedHandler",
                             "DocumentDeactivatingHandler"})
        refused.push_back(std::string("Failed to remove ") + name +
                          ": the host still holds it; it is kept and removed later");
    EXPECT_EQ(log.messagesFrom("ZOVA::removeHandler"), refused);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), keptBefore + 4);
    // The workspace handler's removal is not refused, so only the four kept document handlers
    // remain on the host.
    EXPECT_EQ(host.totalHandlerCount(), 4u) << "the workspace handler went";
    log.mark();
    // The kept handlers are inert: a creation reaches them but logs nothing.
    host.createDocument("Part");
    EXPECT_TRUE(log.entries().empty()) << "the kept handlers do nothing";

    host.endCallFailures();
    ZOVA::retryRefusedRemovals();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), keptBefore);
}

// A handler whose add the host refused is not on the event: unsubscribing it
// is no refusal, and nothing is kept.
TEST_F(DocumentHandlersTest, UnsubscribingHandlersWhoseAddWasRefusedKeepsNothing) {
    // No handler gets on the host, and failures end before unsubscribing. With nothing to remove
    // there is no refusal: no removeHandler line, no kept handler and all handler objects dropped.
    host.failCall("DocumentEvent.add", hostsim::Host::kAlways);
    subscribed();
    host.endCallFailures();
    const size_t keptBefore = ZOVA::refusedHandlersKept();
    log.mark();

    impl->unregisterDocumentHandlers();

    EXPECT_TRUE(log.messagesFrom("ZOVA::removeHandler").empty());
    EXPECT_EQ(ZOVA::refusedHandlersKept(), keptBefore);
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_FALSE(impl->documentActivatedHandler || impl->documentClosingHandler ||
                 impl->workspaceActivatedHandler);
}

}  // namespace
}  // namespace lifecycle
