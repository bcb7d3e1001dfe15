// Dropping the framework object in any state leaves the host holding nothing
// of it: no handler, no custom event, no running timing thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

struct TeardownCase {
    const char* name;
    // Brings the object (and the host) into the state it is dropped in.
    std::function<void(ZOVA::EXMIimpl&, hostsim::Host&)> reach;
    // Timing threads started along the way.
    size_t threadsStarted;
};

const TeardownCase kTeardownCases[] = {
    {"NeverRun", [](ZOVA::EXMIimpl&, hostsim::Host&) {}, 0},
    {"RunFailed",
     [](ZOVA::EXMIimpl& impl, hostsim::Host& host) {
         host.setApplicationAvailable(false);
         impl.run();
         host.setApplicationAvailable(true);
     },
     0},
    {"RunFailedThenStopFailed",
     [](ZOVA::EXMIimpl& impl, hostsim::Host& host) {
         host.setApplicationAvailable(false);
         impl.run();
         host.setApplicationAvailable(true);
         impl.stop();
     },
     0},
    {"RunFailedAfterSubscribing",
     [](ZOVA::EXMIimpl& impl, hostsim::Host&) {
         // The documents are handled, then the heartbeat is refused: a second
         // start while the first one runs.
         impl.heartBeat.start();
         impl.run();
         impl.heartBeat.stop();
     },
     1},
    {"RunWithoutStop", [](ZOVA::EXMIimpl& impl, hostsim::Host&) { impl.run(); }, 1},
    {"StopFailedWithoutApplication",
     [](ZOVA::EXMIimpl& impl, hostsim::Host& host) {
         impl.run();
         host.setApplicationAvailable(false);
         impl.stop();
         host.setApplicationAvailable(true);
     },
     1},
    {"RunAndStop",
     [](ZOVA::EXMIimpl& impl, hostsim::Host&) {
         impl.run();
         impl.stop();
     },
     1},
    {"HeartBeatOnly", [](ZOVA::EXMIimpl& impl, hostsim::Host&) { impl.heartBeat.start(); }, 1},
};

class TeardownTest : public LifecycleTest, public ::testing::WithParamInterface<TeardownCase> {};

TEST_P(TeardownTest, DroppingTheObjectLeavesNothingAttached) {
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());
    host.createDocument("Other");

    makeImpl();
    GetParam().reach(*impl, host);
    impl.reset();

    EXPECT_EQ(host.totalHandlerCount(), 0u) << ::testing::PrintToString(host.handlerCounts());
    EXPECT_TRUE(host.customEventIds().empty());
    // Every timing thread that was started has ended ...
    EXPECT_EQ(log.count("heartBeatThreadFunc", "DONE"), GetParam().threadsStarted);
    // ... and nothing fires any more. (Beats fired before the end may still
    // wait in the host's queue; the host drops them.)
    host.pump(std::chrono::milliseconds(0));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_EQ(host.queuedCustomEvents(), 0u);

    // The host's events still work and reach nothing of ours.
    log.mark();
    host.createDocument("Later");
    host.addSetup("Part", std::string("Another"), printer());
    host.activateWorkspace("CAMEnvironment");
    EXPECT_TRUE(log.entries().empty());
}

INSTANTIATE_TEST_SUITE_P(States, TeardownTest, ::testing::ValuesIn(kTeardownCases),
                         [](const ::testing::TestParamInfo<TeardownCase>& caseInfo) { return caseInfo.param.name; });

}  // namespace
}  // namespace lifecycle
