// What the framework does when a closing document or a stop cannot end the
// instances it tracks: the hook of an instance throws, or the document that
// closes cannot be told apart.
#include <gtest/gtest.h>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

const char* const kClosingSource = "DocumentClosingHandler::safeNotify";

class ClosedDocumentFailuresTest : public LifecycleTest {
protected:
    // A watched document "Part" with one printer instance; its machine path.
    std::string partWithAPrinter() {
        makeImpl().run();
        host.createDocument("Part");
        host.addSetup("Part", std::string("Print"), printer());
        EXPECT_EQ(impl->machineInstances.size(), 1u);
        return uuidOf("Part") + "/1";
    }
};

// beforeDestroy throws something that is no standard exception: the closing
// reports it, keeps the instance, and ends it at a later event once the hook
// lets it.
TEST_F(ClosedDocumentFailuresTest, AnInstanceWhoseHookThrowsAtTheClosingIsEndedAtALaterEvent) {
    const std::string path = partWithAPrinter();
    Probe::instance().throwOnBeforeDestroy = {path};
    log.mark();

    EXPECT_NO_THROW(host.closeDocument("Part"));
    EXPECT_EQ(log.count(kClosingSource, "Failed to end the instances of document Part: Unknown exception"),
              1u);
    EXPECT_EQ(impl->machineInstances.size(), 1u) << "kept for a later try";

    host.activateWorkspace("DesignEnvironment");  // the next event tries again, and the hook throws again
    EXPECT_EQ(
        log.count(kClosingSource, "Failed to end the instances of a closed document: Unknown exception"), 1u);
    EXPECT_EQ(impl->machineInstances.size(), 1u);

    Probe::instance().throwOnBeforeDestroy.clear();
    host.activateWorkspace("DesignEnvironment");
    EXPECT_TRUE(impl->machineInstances.empty());
    EXPECT_EQ(Probe::instance().destroyed, 1);
    EXPECT_EQ(
        log.count(kClosingSource, "Failed to end the instances of a closed document: Unknown exception"), 1u)
        << "ended once, not reported again";
}

// The stop reports a hook that throws something that is no standard exception
// and still takes its handlers off the host.
TEST_F(ClosedDocumentFailuresTest, AStopWhoseInstanceHookThrowsIsReportedAndStillLetsGoOfTheHost) {
    const std::string path = partWithAPrinter();
    Probe::instance().throwOnBeforeDestroy = {path};
    log.mark();

    EXPECT_NO_THROW(impl->stop());

    EXPECT_EQ(log.count("ZOVA::stop", "Failed Unknown exception"), 1u);
    EXPECT_TRUE(log.contains("========", "============")) << "the stop ran to its end";
    Probe::instance().throwOnBeforeDestroy.clear();
}

// A closing document whose UUID did not read is found by its name among the
// open documents; one that no name tells apart ends nothing: nothing is guessed.
TEST_F(ClosedDocumentFailuresTest, AClosingDocumentThatCannotBeToldApartEndsNothing) {
    struct Case {
        const char* name;
        const char* line;
    };
    const Case cases[] = {
        {"Gone", "Failed to end the instances of document Gone: it is not told apart from another"},
        {"", "Failed to end the instances of a closing document: it has no name"},
    };
    partWithAPrinter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        log.mark();
        impl->endClosedDocument(c.name, "");
        EXPECT_EQ(log.entries(), (std::vector<testsupport::Entry>{{kClosingSource, c.line}}));
        EXPECT_EQ(impl->machineInstances.size(), 1u);
        EXPECT_EQ(Probe::instance().beforeDestroy.size(), 0u);
    }
}

// The open documents are read to tell which tracked UUIDs are still carried;
// a read that fails ends nothing and is reported with the host's failure.
TEST_F(ClosedDocumentFailuresTest, AClosingWhoseOpenDocumentsDoNotReadEndsNothing) {
    struct Case {
        const char* call;
        const char* failure;
    };
    const Case cases[] = {
        {"Application.get", "No App available"},
        {"Application.documents", "Unknown exception"},
        {"Documents.item", "Unknown exception"},
        {"Document.attributes", "Unknown exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        impl.reset();
        host.reset();
        Probe::instance().clear();
        partWithAPrinter();
        host.createDocument("Other");
        log.mark();
        host.failCall(c.call);
        impl->endClosedDocument("Part", "");
        EXPECT_EQ(log.entries(),
                  (std::vector<testsupport::Entry>{
                      {kClosingSource,
                       std::string("Failed to end the instances of document Part: ") + c.failure}}));
        EXPECT_EQ(impl->machineInstances.size(), 1u);
        EXPECT_TRUE(Probe::instance().beforeDestroy.empty());
    }
}

}  // namespace
}  // namespace lifecycle
