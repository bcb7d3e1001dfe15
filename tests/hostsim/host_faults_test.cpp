// Host call failures in the simulated host: a call told to fail answers its
// failure form and changes nothing; the calls an add-in makes are counted in
// order for the sweep, the heartbeat's apart.
#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "tests/hostsim/recorder.h"
#include "tests/support/host_test.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::Pair;
using velmora::core::Application;
using velmora::core::Ptr;

// A handler that runs a piece of test code in the event's delivery.
template <class Handler, class Args>
class Probe : public Handler {
public:
    // Turns a lambda into a handler for any handler and args pair, so a test can run its own code
    // inside a delivery.
    explicit Probe(std::function<void(const Ptr<Args>&)> run) : run_(std::move(run)) {}
    void notify(const Ptr<Args>& args) override { run_(args); }

private:
    std::function<void(const Ptr<Args>&)> run_;
};
using SetupProbe = Probe<velmora::cam::SetupEventHandler, velmora::cam::SetupEventArgs>;
using CustomProbe = Probe<velmora::core::CustomEventHandler, velmora::core::CustomEventArgs>;

// Builds a document "Part" with one setup "S1", then fetches the host objects. Those six fetches
// are the counted calls that TheCountedCallWithTheOrdinalFailsAndOnlyIt expects before its own
// calls.
class HostFaults : public testsupport::HostTest {
protected:
    HostFaults() {
        host.createDocument("Part");
        host.addSetup("Part", std::string("S1"),
                      hostsim::MachineSpec{std::string("893a"), std::string("Quelvar"), std::nullopt,
                                           std::nullopt, std::string("PLX"), std::nullopt, false});
        // The objects are fetched after addSetup, so setups->item(0) finds S1.
        app = Application::get();
        document = app->activeDocument();
        cam = document->products()->itemByProductType("CAMProductType").cast<velmora::cam::CAM>();
        setups = cam->setups();
        setup = setups->item(0);
    }

public:
    // The host objects of a document "Part" with one printer setup "S1".
    Ptr<Application> app;
    Ptr<velmora::core::Document> document;
    Ptr<velmora::cam::CAM> cam;
    Ptr<velmora::cam::Setups> setups;
    Ptr<velmora::cam::Setup> setup;
};

// One call of each kind, and whether it gave its ordinary answer.
struct CallCase {
    // Names the host call that a failure is armed for. The answers function makes that call and
    // returns true when the ordinary answer came back.
    const char* call;
    std::function<bool(HostFaults&)> answers;
};

// A failure of SetupEventArgs.setup can only show inside a delivery. So the probe is attached to
// setupActivated and S1 is activated to raise the event. Deactivating S1 and removing the probe
// then leave the host as it was for the next run of the case.
bool setupEventArgsAnswer(HostFaults& f, hostsim::Host& host) {
    bool answered = false;
    SetupProbe probe([&](const Ptr<velmora::cam::SetupEventArgs>& args) { answered = bool(args->setup()); });
    f.cam->setupActivated()->add(&probe);
    host.activateSetup("Part", "S1");
    host.deactivateSetup("Part", "S1");
    f.cam->setupActivated()->remove(&probe);
    return answered;
}

class EveryKindOfCall : public HostFaults {
protected:
    // Covers each failure form: an empty object (Application.get, CAM.setups, Setups.item,
    // SetupEventArgs.setup), false (Attribute.setValue, SetupEvent.add) and a null text
    // (Setup.nameText).
    std::vector<CallCase> cases() {
        return {
            {"Application.get", [](HostFaults&) { return bool(Application::get()); }},
            {"CAM.setups", [](HostFaults& f) { return bool(f.cam->setups()); }},
            {"Setups.item", [](HostFaults& f) { return bool(f.setups->item(0)); }},
            {"Attribute.setValue",
             [](HostFaults& f) {
                 auto attribute = f.document->attributes()->add("G", "N", "before");
                 return attribute->setValue("after");
             }},
            {"Setup.nameText",
             [](HostFaults& f) {
                 char* text = f.setup->nameText();
                 const bool answered = text != nullptr;
                 // Freed so that the live text count is zero at the end of the test.
                 velmora::core::deallocateArray(text);
                 return answered;
             }},
            {"SetupEvent.add",
             [](HostFaults& f) {
                 SetupProbe probe([](const auto&) {});
                 const bool added = f.cam->setupCreated()->add(&probe);
                 // Removed so that repeated runs of the case leave no handler behind.
                 f.cam->setupCreated()->remove(&probe);
                 return added;
             }},
            {"SetupEventArgs.setup", [this](HostFaults& f) { return setupEventArgsAnswer(f, host); }},
        };
    }
};

// failCall without a count arms one failure. It stays pending until the next call of that name
// answers its failure form, and callFailuresAnswered rises by exactly one.
TEST_F(EveryKindOfCall, TheNextCallAnswersItsFailureFormAndTheOneAfterDoesNot) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.call);
        const size_t before = host.callFailuresAnswered();
        EXPECT_TRUE(c.answers(*this));
        host.failCall(c.call);
        EXPECT_TRUE(host.callFailuresPending());
        EXPECT_FALSE(c.answers(*this));
        EXPECT_FALSE(host.callFailuresPending());
        EXPECT_TRUE(c.answers(*this));
        EXPECT_EQ(host.callFailuresAnswered(), before + 1);
    }
    // Every nameText copy was freed, so none is live.
    EXPECT_EQ(host.liveHostTexts(), 0);
}

// kAlways fails every call of that name until endCallFailure. A count fails that many calls and
// then answers normally: with 3, three falses and then true.
TEST_F(EveryKindOfCall, AlwaysFailsUntilEndedAndNFailsNTimes) {
    for (const auto& c : cases()) {
        SCOPED_TRACE(c.call);
        host.failCall(c.call, hostsim::Host::kAlways);
        for (int i = 0; i < 4; ++i) EXPECT_FALSE(c.answers(*this));
        EXPECT_TRUE(host.callFailuresPending());
        host.endCallFailure(c.call);
        EXPECT_FALSE(host.callFailuresPending());
        EXPECT_TRUE(c.answers(*this));

        host.failCall(c.call, 3);
        EXPECT_FALSE(c.answers(*this));
        EXPECT_FALSE(c.answers(*this));
        EXPECT_FALSE(c.answers(*this));
        EXPECT_TRUE(c.answers(*this));
    }
}

TEST_F(HostFaults, AFailingCallChangesNothingInTheHost) {
    // An add that fails attaches nothing; a remove that fails leaves the handler.
    SetupProbe probe([](const auto&) {});
    host.failCall("SetupEvent.add");
    EXPECT_FALSE(cam->setupCreated()->add(&probe));
    EXPECT_EQ(host.handlerCount("Part:setupCreated"), 0u);
    EXPECT_TRUE(cam->setupCreated()->add(&probe));
    host.failCall("SetupEvent.remove");
    EXPECT_FALSE(cam->setupCreated()->remove(&probe));
    EXPECT_EQ(host.handlerCount("Part:setupCreated"), 1u);
    EXPECT_TRUE(cam->setupCreated()->remove(&probe));
    EXPECT_EQ(host.handlerCount("Part:setupCreated"), 0u);

    host.failCall("Attributes.add");
    EXPECT_FALSE(document->attributes()->add("ZOVA", "DocumentUUID", "abc"));
    // The failed add created nothing, so the host has no such attribute.
    EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), std::nullopt);

    host.failCall("Machine.writeToFile");
    const fs::path file = fs::path(host.temporaryFolder()) / "m.machine";
    // The failed write leaves no file behind.
    EXPECT_FALSE(setup->machine()->writeToFile(4, file.string()));
    EXPECT_FALSE(fs::exists(file));

    host.failCall("Application.registerCustomEvent");
    EXPECT_FALSE(app->registerCustomEvent("beat"));
    EXPECT_TRUE(host.customEventIds().empty());
}

// endCallFailures disarms every armed call at once. reset also zeroes the answered failures and
// the counted calls, and Ptrs taken before the reset still answer afterwards.
TEST_F(HostFaults, EndingAllFailuresAndResettingDisarmEverything) {
    host.failCall("CAM.setups", hostsim::Host::kAlways);
    host.failCall("Setups.item", 5);
    host.endCallFailures();
    EXPECT_FALSE(host.callFailuresPending());
    EXPECT_TRUE(cam->setups());
    EXPECT_TRUE(setups->item(0));

    host.failCall("Setups.item", hostsim::Host::kAlways);
    EXPECT_FALSE(setups->item(0));
    host.reset();
    EXPECT_FALSE(host.callFailuresPending());
    EXPECT_EQ(host.callFailuresAnswered(), 0u);
    EXPECT_EQ(host.countedCalls(), 0u);
    EXPECT_TRUE(setups->item(0));
}

// Unknown names, including case and one-letter differences, throw invalid_argument that lists the
// near names. "Event.add" lists every concrete event's add. A call with no failure form, and a
// count or ordinal of 0, get their own messages.
TEST_F(HostFaults, UnknownNamesAndBadCountsAreRefusedWithTheNearNames) {
    struct Case {
        std::function<void()> call;
        const char* error;
    };
    const Case cases[] = {
        {[&] { host.failCall("Setups.itme"); },
         "unknown host call \"Setups.itme\"; did you mean Setups.item?"},
        {[&] { host.failCall("setups.item"); },
         "unknown host call \"setups.item\"; did you mean Setups.item?"},
        {[&] { host.failCall("CAM.setup"); }, "unknown host call \"CAM.setup\"; did you mean CAM.setups?"},
        {[&] { host.failCall("Setups.count"); },
         "host call \"Setups.count\" has no failure form (it answers a count)"},
        {[&] { host.failCall("Setups.size"); },
         "unknown host call \"Setups.size\"; did you mean Setups.item?"},
        {[&] { host.failCall("Event.add"); },
         "unknown host call \"Event.add\"; did you mean DocumentEvent.add, WorkspaceEvent.add, "
         "CustomEvent.add, "
         "CommandCreatedEvent.add, CommandEvent.add, InputChangedEvent.add, SetupEvent.add or "
         "SetupChangeEvent.add?"},
        {[&] { host.failCallAt("Frobnicate", 1); },
         "unknown host call \"Frobnicate\" (ostrel-sim --list-calls lists them)"},
        {[&] { host.endCallFailure("CAM.export3mf"); },
         "unknown host call \"CAM.export3mf\"; did you mean CAM.export3MF?"},
        {[&] { host.failCall("Setups.item", 0); },
         "a host call fails a number of times from 1 on, or always (not 0)"},
        {[&] { host.failCallAt("Setups.item", 0); }, "the call that fails is counted from 1 on"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        try {
            c.call();
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.error);
        }
    }
    // None of the refused calls armed anything.
    EXPECT_FALSE(host.callFailuresPending());
    EXPECT_TRUE(setups->item(0));
}

// failCallAt fails only the k-th call of that name from now. With k = 3, five item calls answer
// true, true, false, true, true.
TEST_F(HostFaults, AtKFailsOnlyTheKthCallFromNow) {
    host.failCallAt("Setups.item", 3);
    EXPECT_FALSE(host.callFailuresPending());  // armed for one call, not in force
    std::vector<bool> answers;
    for (int i = 0; i < 5; ++i) answers.push_back(bool(setups->item(0)));
    EXPECT_THAT(answers, ElementsAre(true, true, false, true, true));
    EXPECT_EQ(host.callFailuresAnswered(), 1u);
}

// Calls that do not depend on each other, so that any one can fail alone.
std::vector<bool> independentCalls(HostFaults& f) {
    // Six calls in a fixed order, none of whose answers depends on an earlier one, so failing any
    // one of them leaves the other five answering normally.
    std::vector<bool> answered;
    answered.push_back(bool(f.setups->item(0)));
    char* name = f.setup->nameText();
    answered.push_back(name != nullptr);
    velmora::core::deallocateArray(name);
    answered.push_back(bool(f.setup->machine()));
    answered.push_back(bool(f.cam->setupCreated()));
    answered.push_back(f.document->isActive());
    answered.push_back(bool(f.app->activeDocument()));
    return answered;
}

// countedCallName names the counted call with that ordinal, counted from 1; 0 and any ordinal past
// the end answer "". Starting from start, the i-th call of independentCalls has ordinal start + 1
// + i, so failCountedCall with that ordinal fails only that call. failCountedCall(0) fails none.
TEST_F(HostFaults, TheCountedCallWithTheOrdinalFailsAndOnlyIt) {
    // The fixture's own calls, each once (the host's lookups inside them are none).
    const uint64_t before = host.countedCalls();
    std::vector<std::string> fixtureCalls;
    for (uint64_t i = 1; i <= before; ++i) fixtureCalls.push_back(host.countedCallName(i));
    EXPECT_THAT(fixtureCalls,
                ElementsAre("Application.get", "Application.activeDocument", "Document.products",
                            "Products.itemByProductType", "CAM.setups", "Setups.item"));
    EXPECT_EQ(host.countedCallName(0), "");
    EXPECT_EQ(host.countedCallName(before + 1), "");
    const auto all = independentCalls(*this);
    EXPECT_THAT(all, testing::Each(true));
    ASSERT_EQ(host.countedCalls(), before + 6);
    const std::vector<std::string> names = {"Setups.item",       "Setup.nameText",
                                            "Setup.machine",     "CAM.setupCreated",
                                            "Document.isActive", "Application.activeDocument"};
    for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(host.countedCallName(before + 1 + i), names[i]);

    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const uint64_t start = host.countedCalls();
        host.failCountedCall(start + 1 + i);
        const auto answered = independentCalls(*this);
        for (size_t j = 0; j < answered.size(); ++j) EXPECT_EQ(answered[j], j != i) << "call " << names[j];
        EXPECT_EQ(host.countedCallName(start + 1 + i), names[i]);
    }
    host.failCountedCall(0);
    EXPECT_THAT(independentCalls(*this), testing::Each(true));
}

// Control-surface calls on host are neither counted nor listed as uncounted. Only the API calls
// counted here are the setupCreated getter and its add.
TEST_F(HostFaults, TheHostsOwnWorkIsNoCall) {
    const uint64_t before = host.countedCalls();
    SetupProbe probe([](const auto&) {});
    cam->setupCreated()->add(&probe);  // one counted call each: the getter and the add
    const uint64_t attached = host.countedCalls();
    EXPECT_EQ(attached, before + 2);
    host.addSetup("Part", std::string("S2"), std::nullopt);
    host.activateSetup("Part", "S2");
    host.createDocument("Other");
    host.saveDocument("Part", (sandbox.root() / "part.osd").string());
    host.closeDocument("Part");
    host.openDocument((sandbox.root() / "part.osd").string());
    host.panels();
    host.documents();
    EXPECT_EQ(host.countedCalls(), attached);
    EXPECT_TRUE(host.uncountedCalls().empty());
}

// Calls made on another thread, and calls made while pump delivers a custom event, are tallied by
// name in uncountedCalls and take no ordinal. That is why failCallAt("Application.get", 1) is
// still waiting for the main thread's next own call. The thread's get and the probe's get make 2.
TEST_F(HostFaults, CallsOnAnotherThreadOrInCustomEventsAreCountedApart) {
    ASSERT_TRUE(app->registerCustomEvent("beat"));
    bool delivered = false;
    CustomProbe probe([&](const auto& args) {
        delivered = true;
        EXPECT_TRUE(Application::get());
        EXPECT_EQ(args->additionalInfo(), "tick");
    });
    ASSERT_TRUE(app->registerCustomEvent("beat")->add(&probe));
    const uint64_t before = host.countedCalls();

    host.failCallAt("Application.get", 1);  // counts only the main thread's calls
    std::thread timing([] {
        auto application = Application::get();
        ASSERT_TRUE(application);
        EXPECT_TRUE(application->fireCustomEvent("beat", "tick"));
    });
    timing.join();
    host.pump(std::chrono::milliseconds(0));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(host.countedCalls(), before);
    EXPECT_THAT(host.uncountedCalls(),
                ElementsAre(Pair("Application.fireCustomEvent", 1u), Pair("Application.get", 2u),
                            Pair("CustomEventArgs.additionalInfoText", 1u)));
    // The first counted Application.get since arming fails, and the counted calls rise by one.
    EXPECT_FALSE(Application::get());  // the first counted one
    EXPECT_EQ(host.countedCalls(), before + 1);

    // A failure that is not tied to the count reaches every thread.
    host.failCall("Application.get");
    std::thread other([] { EXPECT_FALSE(Application::get()); });
    other.join();
    EXPECT_TRUE(Application::get());
    app->registerCustomEvent("beat")->remove(&probe);
}

// The temporary folder stays as it was until the next reset, whatever TMP and TEMP now say. A
// failed write recreates the host's own folder. After reset the folder is the new TMP joined with
// "Velmora".
TEST_F(HostFaults, TheHostsTemporaryFolderStaysWhereItWasUntilReset) {
    const std::string own = host.temporaryFolder();
    const fs::path elsewhere = sandbox.root() / "elsewhere";
    sandbox.setEnv("TMP", elsewhere.string());
    sandbox.setEnv("TEMP", elsewhere.string());
    EXPECT_EQ(host.temporaryFolder(), own);
    fs::remove_all(own);
    // A write that fails makes the host's own folder again, not the new one.
    EXPECT_FALSE(setup->machine()->writeToFile(4, (elsewhere / "Velmora" / "x.machine").string()));
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_FALSE(fs::exists(elsewhere));
    host.reset();
    EXPECT_EQ(fs::path(host.temporaryFolder()), elsewhere / "Velmora");
}

// Every name in fallibleCalls appears exactly once, and each has one of the three failure forms.
TEST(HostCallTable, NamesEachCallOnceWithAKnownFailureForm) {
    std::set<std::string> names;
    for (const auto& call : hostsim::Host::fallibleCalls()) {
        EXPECT_TRUE(names.insert(call.name).second) << call.name << " twice";
        EXPECT_THAT(call.failureForm, testing::AnyOf("empty object", "false", "null text")) << call.name;
    }
}

}  // namespace
