// The heartbeat: beats reach every instance on the main thread, stopping is
// orderly, and the timing thread never outlives its owner.
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "tests/lifecycle/lifecycle_fixture.h"
#include "zova/machines/beat_timer.h"
#include "zova/machines/heartbeat.h"

namespace lifecycle {
namespace {

using std::chrono::milliseconds;

class HeartBeatTest : public LifecycleTest {
protected:
    // Two printer setups, one instance each, and the object's heartbeat
    // constructed but not started.
    void SetUp() override {
        host.createDocument("Part");
        makeImpl();
        auto document = ZOVA::getActiveDocument();
        uuid = ZOVA::EnsureUniqueZOVAAttribute(document, {}, false);
        host.addSetup("Part", std::string("One"), printer());
        host.addSetup("Part", std::string("Two"), printer());
        impl->ensureExtensibleMachineInstances(document);
        ASSERT_EQ(impl->machineInstances.size(), 2u);
        log.mark();
    }

    int beats(int operationId) { return Probe::instance().heartBeats[uuid + "/" + std::to_string(operationId)]; }
    size_t beatLines() { return log.count("EXMIimpl::onHeartBeat", ""); }

    std::string uuid;
};

TEST_F(HeartBeatTest, TheFirstBeatComesAtOnceAndEveryInstanceGetsOneCallPerBeat) {
    impl->heartBeat.start();
    host.pump(milliseconds(400));
    EXPECT_EQ(beatLines(), 1u);
    EXPECT_EQ(beats(1), 1);
    EXPECT_EQ(beats(2), 1);

    host.pump(milliseconds(1400));
    const size_t delivered = beatLines();
    EXPECT_GE(delivered, 2u);
    EXPECT_EQ(beats(1), static_cast<int>(delivered));
    EXPECT_EQ(beats(2), static_cast<int>(delivered));
    EXPECT_EQ(log.messagesFrom("HeartBeat::start"), (std::vector<std::string>{"start", "done"}));
    impl->heartBeat.stop();
}

TEST_F(HeartBeatTest, StopLogsInOrderAndNoBeatArrivesAfterwards) {
    impl->heartBeat.start();
    const std::string eventId = impl->heartBeat.eventIdentifier();
    EXPECT_EQ(host.customEventIds(), (std::vector<std::string>{eventId}));
    EXPECT_EQ(host.handlerCount("custom:" + eventId), 1u);
    host.pump(milliseconds(200));

    log.mark();
    impl->heartBeat.stop();
    std::vector<std::string> sequence;
    for (const auto& entry : log.entries())
        if (entry.source == "HeartBeat::stop" || entry.source == "heartBeatThreadFunc")
            sequence.push_back(entry.message);
    EXPECT_EQ(sequence, (std::vector<std::string>{"Stopping Heart Beat", "DONE", "Stopped Heart Beat"}));
    EXPECT_TRUE(host.customEventIds().empty());
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

TEST_F(HeartBeatTest, StopWithoutStartFailsAtTheJoin) {
    try {
        impl->heartBeat.stop();
        FAIL() << "stop without start must fail";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::invalid_argument);
    }
    EXPECT_EQ(log.messagesFrom("HeartBeat::stop"), (std::vector<std::string>{"Stopping Heart Beat"}));
    EXPECT_TRUE(host.customEventIds().empty());
}

TEST_F(HeartBeatTest, ARestartUsesTheSameEventAndBeatsResume) {
    impl->heartBeat.start();
    host.pump(milliseconds(200));
    impl->heartBeat.stop();
    const int before = beats(1);
    host.pump(milliseconds(1200));
    EXPECT_EQ(beats(1), before);

    impl->heartBeat.start();
    EXPECT_EQ(host.customEventIds(), (std::vector<std::string>{impl->heartBeat.eventIdentifier()}));
    host.pump(milliseconds(400));
    EXPECT_EQ(beats(1), before + 1);
    impl->heartBeat.stop();
}

TEST_F(HeartBeatTest, AStartWhileRunningIsRefusedAndChangesNothing) {
    impl->heartBeat.start();
    try {
        impl->heartBeat.start();
        FAIL() << "a second start must be refused";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Heart beat is already running");
    }
    const std::string eventId = impl->heartBeat.eventIdentifier();
    EXPECT_EQ(host.handlerCount("custom:" + eventId), 1u);
    impl->heartBeat.stop();
    EXPECT_EQ(log.count("heartBeatThreadFunc", "DONE"), 1u);
    EXPECT_TRUE(host.customEventIds().empty());
}

TEST_F(HeartBeatTest, AStartAfterAFailedStopWaitsForTheOldThreadAndBeatsResume) {
    impl->heartBeat.start();
    host.pump(milliseconds(200));
    // The stop gets as far as telling the thread to end, then finds no application.
    host.setApplicationAvailable(false);
    EXPECT_THROW(impl->heartBeat.stop(), velmora::core::UnknownException);
    host.setApplicationAvailable(true);
    host.pump(milliseconds(0));
    const int before = beats(1);

    log.mark();
    impl->heartBeat.start();
    EXPECT_EQ(log.messagesFrom("HeartBeat::start"), (std::vector<std::string>{"start", "done"}));
    EXPECT_EQ(host.handlerCount("custom:" + impl->heartBeat.eventIdentifier()), 1u);
    host.pump(milliseconds(400));
    EXPECT_EQ(beats(1), before + 1);
    impl->heartBeat.stop();
    EXPECT_TRUE(host.customEventIds().empty());
}

TEST_F(HeartBeatTest, AFailingInstanceIsReportedAndTheBeatGoesOn) {
    Probe::instance().throwOnHeartBeat.push_back(uuid + "/1");
    impl->heartBeat.start();
    host.pump(milliseconds(1500));
    impl->heartBeat.stop();

    const size_t delivered = beatLines();
    ASSERT_GE(delivered, 2u);
    EXPECT_EQ(log.count("MyHeartBeatEventHandler::notify", "Failed beat failed"), delivered);
    EXPECT_EQ(beats(1), static_cast<int>(delivered));
    // The rest of a failed beat is skipped.
    EXPECT_EQ(beats(2), 0);
}

// Waits (pumping nothing) until `done` holds; false after a generous deadline,
// so that a beat that never comes fails the test instead of hanging it.
template <class Condition>
bool eventually(Condition done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

// Without the application the timing thread fires nothing and says so once per
// outage; it keeps going, and beats again as soon as the application is back.
TEST_F(HeartBeatTest, TheBeatPausesWhileTheApplicationIsGoneAndComesBackWithIt) {
    const std::string eventId = "Test Add-In/outage";
    ASSERT_TRUE(velmora::core::Application::get()->registerCustomEvent(eventId));
    ZOVA::BeatTimer timer(milliseconds(10));
    timer.arm();
    std::thread timing(ZOVA::heartBeatThreadFunc, &timer, eventId);
    const auto outageLines = [&] { return log.count("heartBeatThreadFunc", "Failed No App available"); };

    for (size_t outage = 1; outage <= 2; ++outage) {
        EXPECT_TRUE(eventually([&] { return host.queuedCustomEvents() > 0; }))
            << "no beat before outage " << outage;
        host.setApplicationAvailable(false);
        EXPECT_TRUE(eventually([&] { return outageLines() == outage; }));
        host.pump(milliseconds(0));
        // Many periods without the application: one line, no beat, no end.
        std::this_thread::sleep_for(milliseconds(200));
        EXPECT_EQ(outageLines(), outage);
        EXPECT_EQ(host.queuedCustomEvents(), 0u);
        EXPECT_FALSE(log.contains("heartBeatThreadFunc", "DONE"));
        host.setApplicationAvailable(true);
    }
    EXPECT_TRUE(eventually([&] { return host.queuedCustomEvents() > 0; })) << "no beat after the last outage";

    timer.requestStop();
    timing.join();
    EXPECT_EQ(log.count("heartBeatThreadFunc", "DONE"), 1u);
    EXPECT_EQ(outageLines(), 2u);
    host.pump(milliseconds(0));
    velmora::core::Application::get()->unregisterCustomEvent(eventId);
}

// A stop while the application is gone cannot unregister the custom event;
// the next start does, before it registers its own.
TEST_F(HeartBeatTest, AnEventLeftByAStopWithoutApplicationGoesAtTheNextStart) {
    impl->heartBeat.start();
    const std::string leftOver = impl->heartBeat.eventIdentifier();
    host.setApplicationAvailable(false);
    EXPECT_ANY_THROW(impl->heartBeat.stop());
    impl.reset();
    host.setApplicationAvailable(true);
    EXPECT_EQ(host.customEventIds(), (std::vector<std::string>{leftOver}));

    makeImpl();
    impl->heartBeat.start();
    EXPECT_EQ(host.customEventIds(), (std::vector<std::string>{impl->heartBeat.eventIdentifier()}));
    impl->heartBeat.stop();
    EXPECT_TRUE(host.customEventIds().empty());
}

TEST_F(HeartBeatTest, DroppingARunningHeartBeatStopsAndJoinsItsThread) {
    impl->heartBeat.start();
    host.pump(milliseconds(100));
    impl.reset();
    EXPECT_TRUE(log.contains("heartBeatThreadFunc", "DONE"));
    EXPECT_TRUE(host.customEventIds().empty());
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// A hook that takes instances out of the registry, its own included: each
// instance of the beat still gets its call, none dies inside its own hook, and
// those taken out die once the beat is over.
TEST_F(HeartBeatTest, InstancesTakenOutDuringABeatLiveUntilItEnds) {
    auto document = ZOVA::getActiveDocument();
    int destroyedDuringBeat = -1;
    Probe::instance().duringHeartBeat = [&](const std::string& machinePath) {
        if (machinePath != uuid + "/1") return;
        impl->destroyExtensibleMachineInstances(document, nullptr);
        destroyedDuringBeat = Probe::instance().destroyed;
    };
    impl->onHeartBeat();
    Probe::instance().duringHeartBeat = nullptr;

    EXPECT_EQ(destroyedDuringBeat, 0);
    EXPECT_EQ(beats(1), 1);
    EXPECT_EQ(beats(2), 1);
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/1"], 1);
    EXPECT_EQ(Probe::instance().beforeDestroy[uuid + "/2"], 1);
    EXPECT_EQ(Probe::instance().destroyed, 2);
    EXPECT_TRUE(impl->machineInstances.empty());

    // The next beat reaches nobody and keeps nothing.
    impl->onHeartBeat();
    EXPECT_EQ(beats(1), 1);
    EXPECT_TRUE(impl->retiredDuringBeat.empty());
}

// The beat walks a list of the registry's instances that is kept between
// beats: after each kind of change, the next beat must reach exactly the
// instances registered then, old ones dropped and new ones included.
TEST_F(HeartBeatTest, EachBeatReachesExactlyTheInstancesRegisteredAtThatMoment) {
    auto document = ZOVA::getActiveDocument();
    const auto setupAt = [&](size_t index) { return ZOVA::getCAMProduct(document)->setups()->item(index); };
    const auto beatsNow = [&] {
        impl->onHeartBeat();
        return std::vector<int>{beats(1), beats(2), beats(3)};
    };
    using Counts = std::vector<int>;

    EXPECT_EQ(beatsNow(), (Counts{1, 1, 0}));
    EXPECT_EQ(beatsNow(), (Counts{2, 2, 0})) << "a beat with nothing changed";

    host.addSetup("Part", std::string("Three"), printer());
    impl->ensureExtensibleMachineInstances(document);
    EXPECT_EQ(beatsNow(), (Counts{3, 3, 1})) << "a setup scanned in";

    host.changeMachine("Part", "Two", mill());
    impl->handlePotentialNewMachine(document, setupAt(1));
    EXPECT_EQ(beatsNow(), (Counts{4, 3, 2})) << "an instance dropped for a new machine";

    impl->destroyExtensibleMachineInstances(document, setupAt(0));
    EXPECT_EQ(beatsNow(), (Counts{4, 3, 3})) << "a setup's entry destroyed";

    host.changeMachine("Part", "Two", printer());
    impl->handlePotentialNewMachine(document, setupAt(1));
    EXPECT_EQ(beatsNow(), (Counts{4, 4, 4})) << "an instance added to a kept entry";

    impl->machineInstances.clear();
    EXPECT_EQ(beatsNow(), (Counts{4, 4, 4})) << "the registry emptied";
    EXPECT_EQ(beatLines(), 7u);
}

// A stop request must cut the timing thread's sleep short: with an hour-long
// period, a thread that slept its period out would hold the join (and the
// host's main thread) for that hour, and the suite's timeout fails the test.
TEST_F(HeartBeatTest, AStopRequestWakesTheTimingThreadFromItsSleep) {
    const std::string eventId = "Test Add-In/sleeper";
    ASSERT_TRUE(velmora::core::Application::get()->registerCustomEvent(eventId));
    ZOVA::BeatTimer timer(std::chrono::hours(1));
    timer.arm();
    std::thread timing(ZOVA::heartBeatThreadFunc, &timer, eventId);
    // The first beat is fired at once; then the thread sleeps.
    while (host.queuedCustomEvents() == 0) std::this_thread::sleep_for(milliseconds(1));

    timer.requestStop();
    timing.join();
    EXPECT_EQ(log.messagesFrom("heartBeatThreadFunc"), (std::vector<std::string>{"DONE"}));
    EXPECT_EQ(host.queuedCustomEvents(), 1u);
    velmora::core::Application::get()->unregisterCustomEvent(eventId);
}

TEST_F(HeartBeatTest, WithoutInstancesABeatOnlyLogsItself) {
    impl->machineInstances.clear();
    impl->heartBeat.start();
    host.pump(milliseconds(300));
    impl->heartBeat.stop();
    EXPECT_EQ(beatLines(), 1u);
    EXPECT_EQ(log.count("MyHeartBeatEventHandler::notify", "Failed beat failed"), 0u);
}

}  // namespace
}  // namespace lifecycle
