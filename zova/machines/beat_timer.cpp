/*
 * Shares a stop flag between the main thread and the timing thread: arm clears it before a thread
 * starts, requestStop sets it under the mutex and wakes the sleeper, and sleepFrom waits one
 * period or until a stop.
 */
#include "zova/machines/beat_timer.h"

namespace ZOVA {

BeatTimer::BeatTimer(Clock::duration beatPeriod) : period(beatPeriod) {}

void BeatTimer::arm() {
    std::lock_guard<std::mutex> lock(mutex);
    stopFlag.store(false, std::memory_order_seq_cst);
}

void BeatTimer::requestStop() {
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopFlag.store(true, std::memory_order_seq_cst);
    }
    wake.notify_all();
}

bool BeatTimer::stopRequested() const { return stopFlag.load(std::memory_order_seq_cst); }

bool BeatTimer::sleepFrom(Clock::time_point from) {
    // Counted from `from`, not from the call, so time already spent shortens the sleep; a `from`
    // over a period ago returns at once.
    const Clock::time_point deadline = from + period;
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate form also sleeps on after a spurious wake-up.
    return wake.wait_until(lock, deadline, [this] { return stopFlag.load(std::memory_order_seq_cst); });
}

}  // namespace ZOVA
