// The session generator: the same session for a seed everywhere (a digest of
// one seed's session is fixed here, so another platform or standard library
// that generated otherwise fails), faults only from the level that brings
// them, and lines that the scenario language reads.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "hostsim/sim/tokenizer.h"
#include "hostsim/validate/generator.h"

namespace {

using ostrelsim::generateSession;
using ostrelsim::SessionRequest;

std::string text(const SessionRequest& request) {
    std::string all;
    for (const auto& step : generateSession(request)) all += step.text() + "\n";
    return all;
}

uint64_t fnv1a(const std::string& text) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

const SessionRequest kQuelvar{
    4242, 300, 10, {"id=893a0f43-8e63-4afd-ba1f-c6eb4326140d vendor=Quelvar technology=PLX"}};

TEST(SessionGenerator, SameSeedSameSessionOnEveryPlatform) {
    const std::string session = text(kQuelvar);
    EXPECT_EQ(session, text(kQuelvar));
    EXPECT_EQ(fnv1a(session), 16712067153597863818ull) << session.substr(0, 400);
    SessionRequest other = kQuelvar;
    other.seed = 4243;
    EXPECT_NE(session, text(other));
}

// Levels 1 to 7 make the sessions they made before host call and
// environment faults came (levels 8 to 10).
TEST(SessionGenerator, LevelsBelowEightKeepTheirSessions) {
    SessionRequest request = kQuelvar;
    const std::pair<int, uint64_t> digests[] = {
        {1, 7055843783926908635ull}, {4, 8115580142722313966ull}, {7, 17629156073846500297ull}};
    for (const auto& digest : digests) {
        request.level = digest.first;
        EXPECT_EQ(fnv1a(text(request)), digest.second) << "level " << digest.first;
    }
}

TEST(SessionGenerator, GivesTheStepsAsked) {
    for (int steps : {1, 7, 500}) {
        SessionRequest request = kQuelvar;
        request.steps = steps;
        EXPECT_EQ(generateSession(request).size(), static_cast<size_t>(steps));
    }
}

TEST(SessionGenerator, FaultsComeWithTheLevel) {
    const char* faults[] = {
        "raise ",      "writefails", "raw=",    "export fails", "ui unavailable", "application unavailable",
        "noargs",      "fail ",      " always", "env TMP ",     "env TEMP ",      "env ZOVA_REGISTRY ",
        "env restore "};
    SessionRequest plain = kQuelvar;
    plain.level = 1;
    plain.steps = 3000;
    const std::string calm = text(plain);
    for (const char* fault : faults) EXPECT_EQ(calm.find(fault), std::string::npos) << fault;
    SessionRequest all = plain;
    all.level = 10;
    const std::string stormy = text(all);
    for (const char* fault : faults) EXPECT_NE(stormy.find(fault), std::string::npos) << fault;
    // A machine change the user interface's outage interrupts, met again after it.
    const size_t outage = stormy.find("ui unavailable\nsetup machine ");
    ASSERT_NE(outage, std::string::npos);
    const size_t back = stormy.find("ui available\nsetup rename ", outage);
    EXPECT_EQ(back, stormy.find("\n", stormy.find("\n", outage) + 1) + 1);
}

TEST(SessionGenerator, UsesTheClaimedMachinesAndEveryKindOfStep) {
    SessionRequest request = kQuelvar;
    request.steps = 1000;
    const std::string session = text(request);
    for (const char* expected :
         {"new ", "close ", "activate ", "save ", "open ", "body ", "setup add ", "setup activate ",
          "setup deactivate ", "setup rename ", "setup delete ", "setup machine ", "workspace CAMEnvironment",
          "click *", "wait ", "addin stop", "addin run", "vendor=Quelvar technology=PLX"})
        EXPECT_NE(session.find(expected), std::string::npos) << expected;
}

TEST(SessionGenerator, EveryLineSplitsIntoWords) {
    for (const auto& step : generateSession(kQuelvar)) {
        const auto words = ostrelsim::splitLine(step.text());
        EXPECT_EQ(words.size(), step.words.size()) << step.text();
    }
}

}  // namespace
