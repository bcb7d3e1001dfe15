// Local broken-down time of a calendar time, safe to call from any thread
// (localtime_r on POSIX, localtime_s on Windows).
#pragma once

#include <ctime>

namespace platform {

// False when the time cannot be represented; `result` is then unchanged.
bool localTime(std::time_t time, std::tm& result);

}  // namespace platform
