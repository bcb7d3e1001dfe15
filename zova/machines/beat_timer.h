// The heartbeat's clock: what the main thread and the timing thread share.
//
// The timing thread sleeps on a condition variable rather than a plain sleep,
// so that stop() wakes it at once instead of blocking the host's main thread
// for the rest of a one-second sleep.
//
// Ownership: owned by value by its HeartBeat; the timing thread holds a plain
// pointer to it and is joined before the timer dies.
// Threads: arm() on the main thread while no timing thread runs; requestStop()
// and stopRequested() from any thread; sleepFrom() on the timing thread.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ZOVA {

class BeatTimer {
public:
    using Clock = std::chrono::steady_clock;

    explicit BeatTimer(Clock::duration beatPeriod = std::chrono::nanoseconds(1000000000));

    BeatTimer(const BeatTimer&) = delete;
    BeatTimer& operator=(const BeatTimer&) = delete;

    // Clears a stop request before a new timing thread starts.
    void arm();
    // Asks the timing thread to end and wakes it from its sleep.
    void requestStop();
    bool stopRequested() const;

    // Sleeps on the monotonic clock until one period has passed since `from`,
    // or until a stop is requested. True when woken by a stop request.
    bool sleepFrom(Clock::time_point from);

private:
    const Clock::duration period;
    // Written under `mutex` so that a stop requested between the timing
    // thread's test and its wait is never missed; atomic so that
    // stopRequested() needs no lock.
    std::atomic<bool> stopFlag{false};
    std::mutex mutex;
    std::condition_variable wake;
};

}  // namespace ZOVA
