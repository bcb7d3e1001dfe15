// The handlers the host would not let go of, asked for again.
#include "zova/core/refused_handlers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives way at its first try, after keeping another, as a host may run code of
// the add-in while it removes a handler.
struct KeepsAnotherAsItGoes final : ZOVA::RefusedHandler {
    int* tries;
    explicit KeepsAnotherAsItGoes(int* counter) : tries(counter) {}
    bool tryRemove() noexcept override {
        ++*tries;
        ZOVA::keepRefusedHandler(std::make_unique<GivesWay>(tries));
        return true;
    }
    struct GivesWay final : ZOVA::RefusedHandler {
        int* tries;
        explicit GivesWay(int* counter) : tries(counter) {}
        bool tryRemove() noexcept override {
            ++*tries;
            return true;
        }
    };
};

TEST(RefusedHandlersTest, AHandlerKeptWhileTheOthersAreAskedForIsAskedForAtTheNextTry) {
    ZOVA::retryRefusedRemovals();
    ASSERT_EQ(ZOVA::refusedHandlersKept(), 0u);
    int tries = 0;
    ZOVA::keepRefusedHandler(std::make_unique<KeepsAnotherAsItGoes>(&tries));

    ZOVA::retryRefusedRemovals();
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), 1u) << "the one kept meanwhile stays for the next try";

    ZOVA::retryRefusedRemovals();
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(ZOVA::refusedHandlersKept(), 0u);
}

}  // namespace
