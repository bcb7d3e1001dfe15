// Local time of a calendar time, and a time too far out to have one.
#include "platform/local_time.h"

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

#include "tests/support/sandbox.h"

namespace {

TEST(PlatformLocalTime, TimeBeyondAnyYearLeavesTheResultAlone) {
    testsupport::Sandbox sandbox;
    sandbox.setEnv("TZ", "UTC");
    std::tm result{};
    ASSERT_TRUE(platform::localTime(std::time_t{86400 * 365}, result));
    EXPECT_EQ(result.tm_year, 71);
    EXPECT_EQ(result.tm_yday, 0);

    result.tm_year = 1234;
    EXPECT_FALSE(platform::localTime(std::numeric_limits<std::time_t>::max(), result));
    EXPECT_EQ(result.tm_year, 1234);
}

}  // namespace
