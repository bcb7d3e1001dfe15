/*
 * Converts a time_t to local calendar time and writes the result only when localtime_s succeeds.
 */
#include "platform/local_time.h"

#include <time.h>

namespace platform {

bool localTime(std::time_t time, std::tm& result) {
    std::tm converted{};
    if (localtime_s(&converted, &time) != 0) return false;
    result = converted;
    return true;
}

}  // namespace platform
