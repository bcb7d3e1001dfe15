// The simulated host's events: their order, and the bookkeeping of handlers.
#include <gmock/gmock.h>

#include <atomic>
#include <thread>

#include "tests/hostsim/recorder.h"
#include "tests/support/host_test.h"

namespace {

using hostsimtest::Journal;
using testing::ElementsAre;
using velmora::core::Application;
using velmora::core::Ptr;

// Each test starts with the application, a journal that the recorders append to, and six document
// recorders labelled by event. The recorders stay unattached until attachDocumentRecorders is
// called.
class HostEvents : public testsupport::HostTest {
protected:
    Ptr<Application> app = Application::get();
    Journal journal;
    // As the expected journals show, each entry is the label followed by the document name, for
    // example "created A".
    hostsimtest::DocumentRecorder created{journal, "created"}, opened{journal, "opened"},
        activating{journal, "activating"}, activated{journal, "activated"}, deactivating{journal, "deactivating"},
        closing{journal, "closing"};

    void attachDocumentRecorders() {
        app->documentCreated()->add(&created);
        app->documentOpened()->add(&opened);
        app->documentActivating()->add(&activating);
        app->documentActivated()->add(&activated);
        app->documentDeactivating()->add(&deactivating);
        app->documentClosing()->add(&closing);
    }

    // Returns the CAM product of the open document with exactly this name, found by walking the
    // documents by index. It answers an empty Ptr when no document has that name.
    Ptr<velmora::cam::CAM> cam(const std::string& document) {
        for (size_t i = 0; i < app->documents()->count(); ++i) {
            auto doc = app->documents()->item(i);
            if (doc->name() == document)
                return doc->products()->itemByProductType("CAMProductType").cast<velmora::cam::CAM>();
        }
        return {};
    }
};

// Creating a document also makes it active, so A raises created, activating and activated.
// Creating B first deactivates A. Closing the active B raises deactivating then closing, and
// activates the remaining A. Closing the last document leaves no active one.
TEST_F(HostEvents, DocumentsRaiseCreatedThenActivationThenClosing) {
    attachDocumentRecorders();
    host.createDocument("A");
    host.createDocument("B");
    host.activateDocument("B");  // already active: nothing
    host.closeDocument("B");
    host.closeDocument("A");
    EXPECT_THAT(journal, ElementsAre("created A", "activating A", "activated A",                     //
                                     "created B", "deactivating A", "activating B", "activated B",  //
                                     "deactivating B", "closing B", "activating A", "activated A",  //
                                     "deactivating A", "closing A"));
    EXPECT_FALSE(host.activeDocumentName());
}

// Each probe reads the active document inside its own event. During activating, A is still active;
// during activated, B is. So the switch happens between the two events.
TEST_F(HostEvents, ActiveFlagChangesBetweenActivatingAndActivated) {
    host.createDocument("A");
    std::vector<bool> seen;
    hostsimtest::DocumentRecorder probeActivating(journal, "activating"), probeActivated(journal, "activated");
    probeActivating.then = [&] { seen.push_back(app->activeDocument()->name() == "B"); };
    probeActivated.then = [&] { seen.push_back(app->activeDocument()->name() == "B"); };
    app->documentActivating()->add(&probeActivating);
    app->documentActivated()->add(&probeActivated);
    host.createDocument("B");
    EXPECT_THAT(seen, ElementsAre(false, true));
}

// Every setup event is attached on the CAM product of "D", so the journal holds the setup events
// alone, in the order the host raises them.
TEST_F(HostEvents, SetupsRaiseTheirEventsInOrder) {
    host.createDocument("D");
    auto camProduct = cam("D");
    ASSERT_TRUE(camProduct);
    hostsimtest::SetupRecorder setupCreated(journal, "created"), destroying(journal, "destroying"),
        sActivating(journal, "activating"), sActivated(journal, "activated"), sDeactivating(journal, "deactivating"),
        sDeactivated(journal, "deactivated");
    hostsimtest::SetupChangeRecorder changed(journal, "changed");
    camProduct->setupCreated()->add(&setupCreated);
    camProduct->setupDestroying()->add(&destroying);
    camProduct->setupActivating()->add(&sActivating);
    camProduct->setupActivated()->add(&sActivated);
    camProduct->setupDeactivating()->add(&sDeactivating);
    camProduct->setupDeactivated()->add(&sDeactivated);
    camProduct->setupChanged()->add(&changed);

    // addSetup answers the new setup's id: 1 for S1, then 2 for S2.
    EXPECT_EQ(host.addSetup("D", std::string("S1"), std::nullopt), 1);
    EXPECT_EQ(host.addSetup("D", std::string("S2"), hostsim::MachineSpec{}), 2);
    host.activateSetup("D", "S1");
    // "#2" names the setup by its id rather than its name, as the journal's "activating S2" shows.
    // Activating S2 while S1 is active first deactivates S1.
    host.activateSetup("D", "#2");
    // Both the machine change and the rename raise setupChanged. The rename's event already
    // carries the new name, S3.
    host.changeMachine("D", "S2", std::nullopt);
    host.renameSetup("D", "S2", "S3");
    host.deactivateSetup("D", "S3");
    host.deactivateSetup("D", "S3");  // not active: nothing
    // Deleting S1, which is not active, raises only destroying. Afterwards only id 2 remains.
    host.deleteSetup("D", "S1");
    EXPECT_THAT(journal,
                ElementsAre("created S1", "created S2", "activating S1", "activated S1", "deactivating S1",
                            "deactivated S1", "activating S2", "activated S2", "changed S2", "changed S3",
                            "deactivating S3", "deactivated S3", "destroying S1"));
    EXPECT_THAT(host.setupIds("D"), ElementsAre(2));
}

// A handler that removes `victim` (maybe itself) from the event when it runs.
class Remover : public velmora::core::DocumentEventHandler {
public:
    Remover(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<velmora::core::DocumentEventArgs>&) override {
        journal_.push_back(label_);
        // The answer of remove is kept, so the test can check that the host accepted a removal
        // made in the middle of a delivery.
        if (victim) removed = Application::get()->documentCreated()->remove(victim);
    }
    velmora::core::DocumentEventHandler* victim = nullptr;
    bool removed = false;

private:
    Journal& journal_;
    std::string label_;
};

TEST_F(HostEvents, AHandlerRemovedDuringADeliveryIsNeverCalledAgain) {
    struct Case {
        const char* name;
        int remover;  // which of the three removes
        int victim;   // which one it removes
        std::vector<std::string> first, second;
    };
    // In "a later one", h0 removes h2 before h2's turn, so h2 is skipped in that same delivery. In
    // "itself", h1 removes itself after running and h2 still runs; the second delivery is h0, h2.
    // In "an earlier one", h2 removes h0, which has already run, so the first delivery has all
    // three and the second has h1, h2.
    const Case cases[] = {
        {"a later one", 0, 2, {"h0", "h1"}, {"h0", "h1"}},
        {"itself", 1, 1, {"h0", "h1", "h2"}, {"h0", "h2"}},
        {"an earlier one", 2, 0, {"h0", "h1", "h2"}, {"h1", "h2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a reset host, which drops the previous case's handlers, and app is
        // fetched again after the reset.
        host.reset();
        app = Application::get();
        Journal local;
        // The handlers are registered by address, so this array must outlive both deliveries of
        // the case.
        Remover handlers[] = {{local, "h0"}, {local, "h1"}, {local, "h2"}};
        for (auto& handler : handlers) ASSERT_TRUE(app->documentCreated()->add(&handler));
        handlers[c.remover].victim = &handlers[c.victim];
        host.createDocument("First");
        EXPECT_EQ(local, c.first);
        EXPECT_TRUE(handlers[c.remover].removed);
        // Cleared so the second delivery removes nothing more.
        handlers[c.remover].victim = nullptr;
        local.clear();
        host.createDocument("Second");
        EXPECT_EQ(local, c.second);
        // Three handlers were added and one was removed, leaving two.
        EXPECT_EQ(host.handlerCount("documentCreated"), 2u);
    }
}

// add answers false for a handler that is already attached and for null. remove answers false for
// a handler that is not attached. Neither changes the count. Once the one recorder is removed,
// creating a document reaches nobody.
TEST_F(HostEvents, AddingTwiceOrRemovingAnUnknownHandlerAnswersFalse) {
    EXPECT_TRUE(app->documentCreated()->add(&created));
    EXPECT_FALSE(app->documentCreated()->add(&created));
    EXPECT_FALSE(app->documentCreated()->remove(&opened));
    EXPECT_FALSE(app->documentCreated()->add(nullptr));
    EXPECT_EQ(host.handlerCount("documentCreated"), 1u);
    EXPECT_TRUE(app->documentCreated()->remove(&created));
    EXPECT_FALSE(app->documentCreated()->remove(&created));
    host.createDocument("A");
    EXPECT_TRUE(journal.empty());
}

// Application events are counted under their own name, and events of a document's CAM product
// under "document:event". The total of 8 is the six document recorders plus the two setup
// recorders. The refused null workspace handler creates no key at all.
TEST_F(HostEvents, HandlersAreCountedPerEventKeyAndDroppedByReset) {
    attachDocumentRecorders();
    host.createDocument("Part");
    hostsimtest::SetupRecorder setupCreated(journal, "setup");
    hostsimtest::SetupChangeRecorder changed(journal, "changed");
    cam("Part")->setupCreated()->add(&setupCreated);
    cam("Part")->setupChanged()->add(&changed);
    app->userInterface()->workspaceActivated()->add(
        static_cast<velmora::core::WorkspaceEventHandler*>(nullptr));  // refused

    const auto counts = host.handlerCounts();
    EXPECT_EQ(counts.at("documentCreated"), 1u);
    EXPECT_EQ(counts.at("Part:setupCreated"), 1u);
    EXPECT_EQ(counts.at("Part:setupChanged"), 1u);
    EXPECT_EQ(counts.count("workspaceActivated"), 0u);
    EXPECT_EQ(host.totalHandlerCount(), 8u);

    // reset drops every handler, so the recreated "Part" reaches none of the old recorders.
    host.reset();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
    EXPECT_TRUE(host.handlerCounts().empty());
    journal.clear();
    host.createDocument("Part");  // the dropped handlers are not called
    EXPECT_TRUE(journal.empty());
}

// A handler on a CAM product's event stays counted after its document closes. It can still be
// removed through the Ptr kept from before the close, which brings the total back to zero.
TEST_F(HostEvents, HandlersLeftOnAClosedDocumentStillCount) {
    host.createDocument("Part");
    hostsimtest::SetupRecorder setupCreated(journal, "setup");
    auto camProduct = cam("Part");
    camProduct->setupCreated()->add(&setupCreated);
    host.closeDocument("Part");
    EXPECT_EQ(host.handlerCount("Part:setupCreated"), 1u);
    EXPECT_TRUE(camProduct->setupCreated()->remove(&setupCreated));
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

// A click raises commandCreated on the definition. Its handler attaches execute and destroy
// handlers to the new command, and those then run in that order.
TEST_F(HostEvents, AClickRaisesCreatedExecuteDestroyAndDeletingTheDefinitionDetaches) {
    auto ui = app->userInterface();
    auto definition = ui->commandDefinitions()->addButtonDefinition("Cmd", "Command", "tip", "res/");
    ASSERT_TRUE(definition);
    // A second definition with the same id is refused with an empty answer.
    EXPECT_FALSE(ui->commandDefinitions()->addButtonDefinition("Cmd", "Again", "", ""));
    // A definition becomes clickable only once a control for it sits on a panel; here it is placed
    // on "ToolsUtilityPanel".
    auto control = ui->allToolbarPanels()->itemById("ToolsUtilityPanel")->controls()->addCommand(definition, "", false);
    ASSERT_TRUE(control);

    hostsimtest::CommandRecorder onExecute(journal, "execute"), onDestroy(journal, "destroy");
    struct Created : velmora::core::CommandCreatedEventHandler {
        Journal* journal;
        hostsimtest::CommandRecorder *execute, *destroy;
        void notify(const Ptr<velmora::core::CommandCreatedEventArgs>& args) override {
            journal->push_back("created");
            args->command()->execute()->add(execute);
            args->command()->destroy()->add(destroy);
        }
    } onCreated;
    onCreated.journal = &journal;
    onCreated.execute = &onExecute;
    onCreated.destroy = &onDestroy;
    definition->commandCreated()->add(&onCreated);

    host.clickCommand("Cmd");
    EXPECT_THAT(journal, ElementsAre("created", "execute", "destroy"));
    EXPECT_EQ(host.handlerCount("Cmd:commandCreated"), 1u);
    EXPECT_EQ(host.handlerCount("command:execute"), 1u);  // never detached by this handler

    // Deleting the definition invalidates it and detaches its commandCreated handlers. A second
    // delete answers false, and clicking the deleted command throws.
    EXPECT_TRUE(definition->deleteObject());
    EXPECT_FALSE(definition->isValid());
    EXPECT_FALSE(definition->deleteObject());
    EXPECT_EQ(host.handlerCount("Cmd:commandCreated"), 0u);
    EXPECT_THROW(host.clickCommand("Cmd"), std::invalid_argument);
}

// clickCommand throws for a definition that has no control and for one whose control is hidden.
// Once the control is deleted it is on no panel, so panelOfControl answers "".
TEST_F(HostEvents, AHiddenOrMissingButtonCannotBeClicked) {
    auto ui = app->userInterface();
    auto definition = ui->commandDefinitions()->addButtonDefinition("Cmd", "Command", "", "");
    EXPECT_THROW(host.clickCommand("Cmd"), std::invalid_argument);
    auto control = ui->allToolbarPanels()->itemById("CAMActionPanel")->controls()->addCommand(definition, "", false);
    control->setIsVisible(false);
    EXPECT_THROW(host.clickCommand("Cmd"), std::invalid_argument);
    control->setIsVisible(true);
    EXPECT_NO_THROW(host.clickCommand("Cmd"));
    EXPECT_TRUE(control->deleteObject());
    EXPECT_FALSE(control->isValid());
    EXPECT_EQ(host.panelOfControl("Cmd"), "");
}

// Records each delivery's info text and the thread it ran on, so tests can check both what was
// delivered and where the handler was called.
class CustomRecorder : public velmora::core::CustomEventHandler {
public:
    void notify(const Ptr<velmora::core::CustomEventArgs>& args) override {
        infos.push_back(args->additionalInfo());
        threads.push_back(std::this_thread::get_id());
    }
    std::vector<std::string> infos;
    std::vector<std::thread::id> threads;
};

// fireCustomEvent on another thread answers true for a registered id and queues the delivery.
// Nothing is delivered until pump runs on the main thread, which then delivers all 50 in firing
// order.
TEST_F(HostEvents, CustomEventsFiredOnAnotherThreadArriveOnTheMainThreadWhenPumped) {
    CustomRecorder recorder;
    auto event = app->registerCustomEvent("beat");
    ASSERT_TRUE(event);
    ASSERT_TRUE(event->add(&recorder));
    EXPECT_EQ(host.handlerCount("custom:beat"), 1u);

    std::atomic<int> accepted{0};
    std::thread firing([&] {
        auto threadApp = Application::get();
        for (int i = 0; i < 50; ++i) accepted += threadApp->fireCustomEvent("beat", std::to_string(i)) ? 1 : 0;
        // Weighted by 100, so a true answer for the unregistered id would show as 150 rather than
        // pass as one more beat.
        accepted += threadApp->fireCustomEvent("unknown", "") ? 100 : 0;
    });
    firing.join();
    EXPECT_EQ(accepted, 50);
    EXPECT_TRUE(recorder.infos.empty());
    EXPECT_EQ(host.queuedCustomEvents(), 50u);

    // A zero timeout still delivers everything that is already queued.
    host.pump(std::chrono::milliseconds(0));
    ASSERT_EQ(recorder.infos.size(), 50u);
    EXPECT_EQ(recorder.infos.front(), "0");
    EXPECT_EQ(recorder.infos.back(), "49");
    for (const auto& id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(host.queuedCustomEvents(), 0u);
}

// pump keeps waiting for its whole time: an event fired 30 ms into a 300 ms pump is still
// delivered inside it.
TEST_F(HostEvents, PumpKeepsDeliveringUntilItsTimeIsUp) {
    CustomRecorder recorder;
    auto event = app->registerCustomEvent("beat");
    event->add(&recorder);
    std::thread late([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        Application::get()->fireCustomEvent("beat", "late");
    });
    host.pump(std::chrono::milliseconds(300));
    late.join();
    EXPECT_THAT(recorder.infos, ElementsAre("late"));
}

// Registering an id twice answers an event with the same id. Unregistering drops both the queued
// delivery and the handlers; a second unregister answers false, and firing the id afterwards
// answers false.
TEST_F(HostEvents, AnUnregisteredEventDropsWhatIsQueuedAndItsHandlers) {
    CustomRecorder recorder;
    auto event = app->registerCustomEvent("beat");
    EXPECT_EQ(app->registerCustomEvent("beat")->eventId(), "beat");
    event->add(&recorder);
    app->fireCustomEvent("beat", "queued");
    EXPECT_TRUE(app->unregisterCustomEvent("beat"));
    EXPECT_FALSE(app->unregisterCustomEvent("beat"));
    EXPECT_FALSE(app->fireCustomEvent("beat", "after"));
    EXPECT_EQ(host.handlerCount("custom:beat"), 0u);

    // Registered again under the same id: the old delivery stays dropped.
    auto again = app->registerCustomEvent("beat");
    again->add(&recorder);
    host.pump(std::chrono::milliseconds(0));
    EXPECT_TRUE(recorder.infos.empty());
    // Two registrations, an unregister and a new registration leave exactly one id.
    EXPECT_TRUE(host.customEventIds() == std::vector<std::string>{"beat"});
}

// nameText hands out a host-allocated copy that liveHostTexts counts until deallocateArray frees
// it. The string-answering id() and model() leave the count unchanged, as the last check shows.
TEST_F(HostEvents, EveryHostTextHandedOutIsCountedUntilFreed) {
    const long before = host.liveHostTexts();
    host.createDocument("Part");
    host.addSetup("Part", std::string("S"), hostsim::MachineSpec{std::string("id"), std::string("v"), std::nullopt,
                                                                 std::nullopt, std::nullopt, std::nullopt, false});
    auto document = app->activeDocument();
    char* raw = document->nameText();
    EXPECT_EQ(host.liveHostTexts(), before + 1);
    velmora::core::deallocateArray(raw);
    auto machine = cam("Part")->setups()->item(0)->machine();
    EXPECT_EQ(machine->id(), "id");
    EXPECT_EQ(machine->model(), "");  // absent: a null text, nothing to free
    EXPECT_EQ(machine->modelText(), nullptr);
    EXPECT_EQ(host.liveHostTexts(), before);
}

// cast answers an empty Ptr unless the object really is of that type, so the drawing document is
// no OstrelDocument. Index 2, past the two documents, answers empty, and the drawing has no CAM
// product.
TEST_F(HostEvents, TypeViewsAnswerOnlyForWhatTheObjectIs) {
    host.createDocument("Design");
    host.createDocument("Sheet", hostsim::DocumentKind::Drawing);
    auto documents = app->documents();
    EXPECT_TRUE(documents->item(0).cast<velmora::ostrel::OstrelDocument>());
    EXPECT_FALSE(documents->item(1).cast<velmora::ostrel::OstrelDocument>());
    EXPECT_FALSE(documents->item(2));
    auto products = documents->item(0)->products();
    EXPECT_TRUE(products->itemByProductType("CAMProductType").cast<velmora::cam::CAM>());
    EXPECT_FALSE(products->itemByProductType("DesignProductType").cast<velmora::cam::CAM>());
    EXPECT_FALSE(documents->item(1)->products()->itemByProductType("CAMProductType"));
}

// Language and availability are whatever the control surface set last. reset brings back an
// available application and English.
TEST_F(HostEvents, AvailabilityAndLanguageAreWhatTheUserSet) {
    host.setUserLanguage(velmora::core::GermanLanguage);
    EXPECT_EQ(app->preferences()->generalPreferences()->userLanguage(), velmora::core::GermanLanguage);
    host.setUserInterfaceAvailable(false);
    EXPECT_FALSE(app->userInterface());
    host.setApplicationAvailable(false);
    EXPECT_FALSE(Application::get());
    host.reset();
    EXPECT_TRUE(Application::get());
    EXPECT_EQ(Application::get()->preferences()->generalPreferences()->userLanguage(),
              velmora::core::EnglishLanguage);
}

// Each call here names something missing or already present: "Part" exists, "#7" is no setup id,
// and "missing.osd" does not exist. Each throws invalid_argument, and afterwards the journal, the
// documents, the setups and the four panels are as before.
TEST_F(HostEvents, ControlSurfaceCallsNamingWhatDoesNotExistThrowAndChangeNothing) {
    attachDocumentRecorders();
    host.createDocument("Part");
    host.addSetup("Part", std::string("S1"), std::nullopt);
    journal.clear();
    const std::vector<std::function<void()>> calls = {
        [&] { host.createDocument("Part"); },
        [&] { host.closeDocument("Nope"); },
        [&] { host.activateDocument("Nope"); },
        [&] { host.addSetup("Nope", std::string("S"), std::nullopt); },
        [&] { host.addSetup("Part", std::string("S"), std::nullopt, 1); },
        [&] { host.activateSetup("Part", "Nope"); },
        [&] { host.deleteSetup("Part", "#7"); },
        [&] { host.changeMachine("Part", "Nope", std::nullopt); },
        [&] { host.clickCommand("Nope"); },
        [&] { host.removeToolbarPanel("Nope"); },
        [&] { host.addToolbarPanel("NoTab", "P", "P"); },
        [&] { host.addCAMProduct("Part"); },
        [&] { host.raiseWithEmptyArgs("noSuchEvent"); },
        [&] { host.openDocument((sandbox.root() / "missing.osd").string()); },
    };
    for (size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(calls[i](), std::invalid_argument);
    }
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(host.documentNames(), std::vector<std::string>{"Part"});
    EXPECT_THAT(host.setupIds("Part"), ElementsAre(1));
    EXPECT_EQ(host.panels().size(), 4u);
}

// raiseWithEmptyArgs delivers a null args Ptr, which the recorders note as "(no arguments)".
// raiseSetupEventWithoutSetup delivers args without a setup, or, when passed true, no args at all.
TEST_F(HostEvents, EmptyArgumentsReachTheHandlers) {
    attachDocumentRecorders();
    host.createDocument("Part");
    journal.clear();
    host.raiseWithEmptyArgs("documentOpened");
    hostsimtest::SetupRecorder setupCreated(journal, "setupCreated");
    cam("Part")->setupCreated()->add(&setupCreated);
    host.raiseSetupEventWithoutSetup("Part", "setupCreated");
    host.raiseSetupEventWithoutSetup("Part", "setupCreated", true);
    EXPECT_THAT(journal, ElementsAre("opened (no arguments)", "setupCreated (no setup)", "setupCreated (no arguments)"));
}

// The boxes answer OK for an OK box and Yes for a Yes/No box, and every box is recorded with its
// text, title and icon. With echo on, each box prints one line, "[message box: icon, buttons]
// title: text", with newlines in the text written as \n.
TEST_F(HostEvents, MessageBoxesAreRecordedAndEchoedOnOneLine) {
    auto ui = app->userInterface();
    EXPECT_EQ(
        ui->messageBox("first\nsecond", "Title", velmora::core::OKButtonType, velmora::core::WarningIconType),
        velmora::core::DialogOK);
    host.setEcho(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ui->messageBox("Sure?", "", velmora::core::YesNoButtonType, velmora::core::QuestionIconType),
              velmora::core::DialogYes);
    host.setEcho(false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[message box: question, Yes/No] : Sure?\n");
    ASSERT_EQ(host.messageBoxes().size(), 2u);
    EXPECT_EQ(host.messageBoxes()[0].text, "first\nsecond");
    EXPECT_EQ(host.messageBoxes()[0].title, "Title");
    EXPECT_EQ(host.messageBoxes()[0].icon, velmora::core::WarningIconType);
    host.setEcho(true);
    testing::internal::CaptureStdout();
    ui->messageBox("a\nb", "T", velmora::core::OKButtonType, velmora::core::NoIconIconType);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[message box: no icon, OK] T: a\\nb\n");
}

// A handler that throws does not end the delivery or escape from createDocument. The host reports
// the exception on stderr, and the handler attached after it still records.
TEST_F(HostEvents, AHandlerThatThrowsIsReportedAndTheOthersStillRun) {
    struct Thrower : velmora::core::DocumentEventHandler {
        void notify(const Ptr<velmora::core::DocumentEventArgs>&) override { throw std::runtime_error("boom"); }
    } thrower;
    app->documentCreated()->add(&thrower);
    app->documentCreated()->add(&created);
    testing::internal::CaptureStderr();
    EXPECT_NO_THROW(host.createDocument("Part"));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("documentCreated let an exception escape: boom"));
    EXPECT_THAT(journal, ElementsAre("created Part"));
}

}  // namespace
