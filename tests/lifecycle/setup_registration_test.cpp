// Attaching one document's seven setup handlers, and taking them off again.
#include <gtest/gtest.h>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

using testsupport::Entry;

const char* const kSetupEvents[] = {"setupCreated",     "setupDestroying",   "setupActivated", "setupActivating",
                                    "setupDeactivated", "setupDeactivating", "setupChanged"};

// The fixture builds host documents that already carry their UUID attribute before makeImpl runs.
// The object under test then finds a UUID at registration and files the document's bundle under
// it.
class SetupRegistrationTest : public LifecycleTest {
protected:
    // A design document with its UUID, made before anything watches it.
    ZOVA::DocumentPtr document(const std::string& name, bool withCAM = true) {
        // With withCAM false the document has no CAM product. Registration then refuses it until
        // host.addCAMProduct adds one.
        host.createDocument(name, hostsim::DocumentKind::Design, withCAM);
        auto active = ZOVA::getActiveDocument();
        // The document the host has just created is the active one, so the UUID lands on it.
        ZOVA::EnsureUniqueZOVAAttribute(active, {}, false);
        return active;
    }

    // For each of the seven events, checks that the host holds exactly `expected` handlers on that
    // document. A failure names the event.
    void expectOneHandlerPerEvent(const std::string& name, size_t expected) {
        for (const char* event : kSetupEvents) EXPECT_EQ(host.handlerCount(name + ":" + event), expected) << event;
    }
};

// The second call finds the document's UUID already in setupHandlers and only logs a skip. The
// host keeps one handler per event, and the bundle has six named handlers plus changeHandler for
// setupChanged, seven in all.
TEST_F(SetupRegistrationTest, RegisteringTwiceAttachesOneSetOfHandlers) {
    auto part = document("Part");
    const std::string uuid = uuidOf("Part");
    makeImpl();
    // After mark, entries() returns only what the two registrations log.
    log.mark();
    impl->registerSetupHandlers(part);
    impl->registerSetupHandlers(part);

    expectOneHandlerPerEvent("Part", 1);
    const std::vector<Entry> expected = {
        {"registerSetupHandlers", "Register SetupHandlers for document= Part, EXMIUUID=" + uuid},
        {"EXMIimpl::registerSetupHandlers", "Registration successfull"},
        {"registerSetupHandlers", "Register SetupHandlers for document= Part, EXMIUUID=" + uuid},
        {"EXMIimpl::registerSetupHandlers", "registerSetupHandlers skipped as Part is already registered"},
    };
    EXPECT_EQ(log.entries(), expected);
    ASSERT_EQ(impl->setupHandlers.count(uuid), 1u);
    const auto& bundle = *impl->setupHandlers[uuid];
    EXPECT_EQ(bundle.handlers.size(), 6u);
    for (const char* key : {ZOVA::kMySetupCreatedHandler, ZOVA::kMySetupDestroyingHandler,
                            ZOVA::kMySetupActivatedHandler, ZOVA::kMySetupActivatingHandler,
                            ZOVA::kMySetupDeactivatedHandler, ZOVA::kMySetupDeactivatingHandler})
        EXPECT_TRUE(bundle.handlers.count(key) && bundle.handlers.at(key)) << key;
    EXPECT_TRUE(bundle.changeHandler);
}

// Other's registration means the skip log comes from Part missing from setupHandlers, not from the
// map being empty. Other's handlers stay attached.
TEST_F(SetupRegistrationTest, UnregisteringAnUnregisteredDocumentDetachesNothing) {
    auto part = document("Part");
    auto other = document("Other");
    makeImpl();
    impl->registerSetupHandlers(other);
    log.mark();
    impl->unregisterSetupHandlers(part);

    EXPECT_EQ(log.entries(),
              (std::vector<Entry>{
                  {"EXMIimpl::unregisterSetupHandlers", "Unregister SetupHandlers for document= Part, EXMIUUID=" +
                                                            uuidOf("Part")},
                  {"EXMIimpl::unregisterSetupHandlers",
                   "unregisterSetupHandlers skipped as Part does not have setupToDestroy handlers"}}));
    expectOneHandlerPerEvent("Other", 1);
}

// Holding `first` keeps the old bundle and its handlers alive, so a new handler cannot reuse a
// freed address. Every inequality below therefore shows that re-registering built new objects.
TEST_F(SetupRegistrationTest, RegisterUnregisterRegisterMakesAFreshBundle) {
    auto part = document("Part");
    const std::string uuid = uuidOf("Part");
    makeImpl();
    impl->registerSetupHandlers(part);
    // Kept alive so that new handlers cannot reuse the old addresses.
    const std::shared_ptr<ZOVA::SetupHandlers> first = impl->setupHandlers.at(uuid);

    log.mark();
    impl->unregisterSetupHandlers(part);
    EXPECT_EQ(log.messagesFrom("EXMIimpl::unregisterSetupHandlers").back(), "Un-Registration successfull");
    expectOneHandlerPerEvent("Part", 0);
    EXPECT_EQ(impl->setupHandlers.count(uuid), 0u);

    impl->registerSetupHandlers(part);
    expectOneHandlerPerEvent("Part", 1);
    const auto& second = impl->setupHandlers.at(uuid);
    EXPECT_NE(second, first);
    EXPECT_NE(second->changeHandler, first->changeHandler);
    for (const auto& entry : second->handlers) EXPECT_NE(entry.second, first->handlers.at(entry.first));
}

// Without a CAM product, registering and unregistering both log and change nothing. Once the host
// adds the product, the same document registers normally.
TEST_F(SetupRegistrationTest, ADocumentWithoutCAMIsNotRegisteredUntilItHasOne) {
    auto part = document("Part", false);
    makeImpl();
    log.mark();
    impl->registerSetupHandlers(part);
    EXPECT_EQ(log.messagesFrom("EXMIimpl::registerSetupHandlers"),
              (std::vector<std::string>{"Can not register as there is no CAM product"}));
    EXPECT_TRUE(impl->setupHandlers.empty());
    impl->unregisterSetupHandlers(part);
    EXPECT_EQ(log.messagesFrom("EXMIimpl::unregisterSetupHandlers").back(),
              "Can not unregister as there is no CAM product");

    host.addCAMProduct("Part");
    impl->registerSetupHandlers(part);
    expectOneHandlerPerEvent("Part", 1);
}

// Each document gets its own bundle under its own UUID. Unregistering Part takes off only Part's
// handlers.
TEST_F(SetupRegistrationTest, TwoDocumentsGetTwoBundlesAndAreUnregisteredSeparately) {
    auto part = document("Part");
    auto other = document("Other");
    makeImpl();
    impl->registerSetupHandlers(part);
    impl->registerSetupHandlers(other);
    EXPECT_EQ(impl->registeredDocumentUUIDs(), (std::set<std::string>{uuidOf("Part"), uuidOf("Other")}));

    impl->unregisterSetupHandlers(part);
    expectOneHandlerPerEvent("Part", 0);
    expectOneHandlerPerEvent("Other", 1);
    EXPECT_EQ(impl->registeredDocumentUUIDs(), (std::set<std::string>{uuidOf("Other")}));
}

// The copy carries the original's UUID, so its registration is skipped and the copy gets no
// handlers. Unregistering the copy removes the bundle under the shared key, which detaches the
// handlers from the original's events. A setup added to the original afterwards logs nothing.
TEST_F(SetupRegistrationTest, UnregisteringACopyWithTheSameUUIDLeavesTheHostNoFreedHandler) {
    auto original = document("Original");
    const std::string uuid = uuidOf("Original");
    host.createDocument("Copy");
    host.setAttribute("Copy", "ZOVA", "DocumentUUID", uuid);
    auto copy = ZOVA::getActiveDocument();
    makeImpl();
    impl->registerSetupHandlers(original);
    impl->registerSetupHandlers(copy);  // skipped: the key is taken
    expectOneHandlerPerEvent("Copy", 0);

    // The copy closes first: the bundle under the shared key goes, and with it
    // the handlers attached to the original's events.
    impl->unregisterSetupHandlers(copy);
    EXPECT_TRUE(impl->setupHandlers.empty());
    expectOneHandlerPerEvent("Original", 0);
    log.mark();
    host.addSetup("Original", std::string("Print"), printer());
    EXPECT_TRUE(log.entries().empty());

    // The original is watched again when it is next registered.
    impl->registerSetupHandlers(original);
    expectOneHandlerPerEvent("Original", 1);
}

// A null document produces no log entry from either call.
TEST_F(SetupRegistrationTest, ANullDocumentIsIgnoredSilently) {
    makeImpl();
    log.mark();
    impl->registerSetupHandlers(ZOVA::DocumentPtr());
    impl->unregisterSetupHandlers(ZOVA::DocumentPtr());
    EXPECT_TRUE(log.entries().empty());
}

// Neither document is unregistered. Resetting impl must still leave the host with no handler at
// all.
TEST_F(SetupRegistrationTest, DroppingTheObjectDetachesBundlesThatWereNeverUnregistered) {
    auto part = document("Part");
    auto other = document("Other");
    makeImpl();
    impl->registerSetupHandlers(part);
    impl->registerSetupHandlers(other);
    impl.reset();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

}  // namespace
}  // namespace lifecycle
