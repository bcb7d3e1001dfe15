// A machine implementation may throw something that is not a standard
// exception; every entry from the host still catches it and reports it as
// "Failed Unknown exception" under its own source.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/lifecycle/lifecycle_fixture.h"

namespace lifecycle {
namespace {

struct NotAStandardException {};

class ForeignThrowingMachine : public ZOVA::IExtensibleMachine {
public:
    using IExtensibleMachine::IExtensibleMachine;
    void onActivate() override { throw NotAStandardException(); }
    void onHeartBeat() override { throw 42; }
};

ZOVA::MachineDefinition foreignDefinition() {
    ZOVA::MachineDefinition definition = testDefinition();
    definition.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition self) {
        return new ForeignThrowingMachine(std::move(uuid), operationId, std::move(self));
    };
    return definition;
}

class ForeignExceptionTest : public LifecycleTest {
protected:
    ZOVA::EXMIimpl& makeForeignImpl() {
        impl = std::make_unique<ZOVA::EXMIimpl>(kAddinName,
                                                std::vector<ZOVA::MachineDefinition>{foreignDefinition()});
        return *impl;
    }
    static constexpr const char* kFailure = "Failed Unknown exception";
};

TEST_F(ForeignExceptionTest, SetupAndDocumentHandlersReportIt) {
    makeForeignImpl().run();
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());

    host.activateSetup("Part", "Print");  // the machine's onActivate throws
    EXPECT_EQ(log.count("ZOVASetupEventHandler::notify", kFailure), 1u);

    host.createDocument("Other");
    host.activateDocument("Part");  // the document handler activates the machine again
    EXPECT_EQ(log.count("ZOVADocumentEventHandler::notify", kFailure), 1u);

    host.deactivateSetup("Part", "Print");
    host.activateSetup("Part", "Print");
    EXPECT_EQ(log.count("ZOVASetupEventHandler::notify", kFailure), 2u);
    impl->stop();
    EXPECT_EQ(host.totalHandlerCount(), 0u);
}

TEST_F(ForeignExceptionTest, RunReportsIt) {
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());
    host.activateSetup("Part", "Print");

    makeForeignImpl().run();  // the existing document's active setup is activated during run

    EXPECT_EQ(log.count("ZOVA::run", kFailure), 1u);
    impl->stop();
}

TEST_F(ForeignExceptionTest, HeartBeatHandlerReportsIt) {
    host.createDocument("Part");
    host.addSetup("Part", std::string("Print"), printer());
    makeForeignImpl().run();

    host.pump(std::chrono::milliseconds(200));  // the first beat comes at once

    EXPECT_GE(log.count("MyHeartBeatEventHandler::notify", kFailure), 1u);
    impl->stop();
    EXPECT_TRUE(host.customEventIds().empty());
}

}  // namespace
}  // namespace lifecycle
