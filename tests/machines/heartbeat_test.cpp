// The heartbeat when the host refuses to let go (a handler the host keeps
// after a stop takes the beats it is still given and does nothing with them;
// an event the host would not unregister goes at the next start), and a beat
// that arrives inside a hook of the beat before it.
#include "zova/machines/heartbeat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/machines/machines_fixture.h"
#include "zova/machines/leftover_custom_events.h"

namespace {

using machinetest::kPrinterId;
using machinetest::machine;
using std::chrono::milliseconds;

class HeartBeatRefusalsTest : public machinetest::RegistryTest {
protected:
    // Document "A" with one printer setup and its instance.
    void SetUp() override {
        makeDocument("A", "ua");
        host.addSetup("A", std::string("S1"), machine(kPrinterId, "Quelvar", std::string("PLX")));
        impl->ensureExtensibleMachineInstances(document("A"));
        ASSERT_EQ(impl->machineInstances.size(), 1u);
        takeJournal();
    }

    std::string eventId() const { return impl->heartBeat.eventIdentifier(); }

    // A start and a stop the host does not refuse take down what it kept.
    void expectTheNextRunLetsEverythingGo() {
        host.endCallFailures();
        impl->heartBeat.start();
        impl->heartBeat.stop();
        host.pump(milliseconds(0));
        EXPECT_EQ(host.customEventIds(), std::vector<std::string>());
        EXPECT_EQ(host.handlerCount("custom:" + eventId()), 0u);
    }
};

TEST_F(HeartBeatRefusalsTest, AHandlerTheHostKeptAfterTheStopTakesABeatAndDoesNothing) {
    impl->heartBeat.start();
    // Both asked twice: once more at once, as the framework does.
    host.failCall("CustomEvent.remove", 2);
    host.failCall("Application.unregisterCustomEvent", 2);
    impl->heartBeat.stop();
    EXPECT_TRUE(log.contains("ZOVA::removeHandler",
                             "Failed to remove MyHeartBeatEventHandler: the host still "
                             "holds it; it is kept and removed later"));
    ASSERT_EQ(host.customEventIds(), std::vector<std::string>{eventId()});
    ASSERT_EQ(host.handlerCount("custom:" + eventId()), 1u);
    host.pump(milliseconds(0));  // a beat the timing thread fired before it ended
    takeJournal();
    log.mark();

    ASSERT_TRUE(velmora::core::Application::get()->fireCustomEvent(eventId(), ""));
    host.pump(milliseconds(0));
    EXPECT_EQ(host.queuedCustomEvents(), 0u);
    EXPECT_EQ(takeJournal(), std::vector<std::string>());
    EXPECT_EQ(log.count("EXMIimpl::onHeartBeat", ""), 0u);

    expectTheNextRunLetsEverythingGo();
}

TEST_F(HeartBeatRefusalsTest, AnEventTheHostKeepsAtAQuietShutdownGoesAtTheNextStart) {
    impl->heartBeat.start();
    host.failCall("Application.unregisterCustomEvent");
    impl->heartBeat.shutdownQuietly();
    EXPECT_EQ(host.customEventIds(), std::vector<std::string>{eventId()});
    EXPECT_EQ(host.handlerCount("custom:" + eventId()), 0u);
    // It is on the list that the next start or stop works off first.
    ZOVA::unregisterLeftoverCustomEvents();
    EXPECT_EQ(host.customEventIds(), std::vector<std::string>());

    expectTheNextRunLetsEverythingGo();
}

// A machine whose beat hook lets another beat in, as a hook that runs the
// host's event loop (a modal dialog) does.
class BeatsAgain : public machinetest::RecordingMachine {
public:
    using RecordingMachine::RecordingMachine;
    void onHeartBeat() override {
        RecordingMachine::onHeartBeat();
        if (ZOVA::EXMIimpl* const impl = std::exchange(owner, nullptr)) impl->onHeartBeat();
    }
    static ZOVA::EXMIimpl* owner;
};
ZOVA::EXMIimpl* BeatsAgain::owner = nullptr;

class NestedBeatTest : public machinetest::RegistryTest {};

TEST_F(NestedBeatTest, ABeatInsideAHookReachesEveryInstanceAndTheOuterBeatGoesOn) {
    auto definition = machinetest::printerFamily();
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new BeatsAgain(std::move(uuid), operationId, std::move(self));
    };
    build({definition});
    makeDocument("A", "ua");
    for (const char* name : {"S1", "S2"})
        host.addSetup("A", std::string(name), machine(kPrinterId, "Quelvar", std::string("PLX")));
    impl->ensureExtensibleMachineInstances(document("A"));
    takeJournal();

    BeatsAgain::owner = impl.get();
    impl->onHeartBeat();
    EXPECT_EQ(BeatsAgain::owner, nullptr);
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"Printer:onHeartBeat:ua/1", "Printer:onHeartBeat:ua/1",
                                        "Printer:onHeartBeat:ua/2", "Printer:onHeartBeat:ua/2"}));
    // Both beats are over: the next one walks the registry afresh.
    impl->onHeartBeat();
    EXPECT_EQ(takeJournal(),
              (std::vector<std::string>{"Printer:onHeartBeat:ua/1", "Printer:onHeartBeat:ua/2"}));
}

}  // namespace
