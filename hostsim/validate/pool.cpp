/*
 * Runs indexed work on a set of threads while keeping a process-wide total of processor time
 * reported by child runs. `addChildCpu` adds whole microseconds to that total from any thread.
 * `RunPool` records the total and a steady clock when it is built, so `cpuShare` and `seconds`
 * cover the pool's whole life. `run` starts up to `most` threads, which take indices under one
 * mutex. With no fixed job count, each finished run resizes the gate `allowed` from the CPU used
 * per second of run life.
 */
#include "hostsim/validate/pool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace ostrelsim {
namespace {

std::atomic<uint64_t> childCpuMicros{0};

}  // namespace

void addChildCpu(double seconds) {
    // The cast drops fractions below a microsecond; relaxed order is enough because only the total
    // is ever read.
    childCpuMicros.fetch_add(static_cast<uint64_t>(seconds * 1e6), std::memory_order_relaxed);
}

double childCpuSeconds() { return static_cast<double>(childCpuMicros.load()) / 1e6; }

RunPool::RunPool(long jobs)
    : fixed_(jobs),
      cores_(std::max<long>(1, static_cast<long>(std::thread::hardware_concurrency()))),
      cpuAtStart_(childCpuSeconds()),
      started_(std::chrono::steady_clock::now()) {}

double RunPool::seconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string RunPool::cpuShare() const {
    const double wall = seconds();
    const double share =
        wall > 0 ? (childCpuSeconds() - cpuAtStart_) / (wall * static_cast<double>(cores_)) : 0;
    // Example: 14.8 s of child CPU over 10 s of wall time on 2 cores gives 0.74, shown as "74% of
    // 2 cores".
    return std::to_string(static_cast<long>(std::lround(share * 100))) + "% of " + std::to_string(cores_) +
           (cores_ == 1 ? " core" : " cores");
}

void RunPool::run(long count, const std::function<bool(long index)>& work) {
    const long most = fixed_ > 0 ? fixed_ : 8 * cores_;
    std::mutex mutex;
    std::condition_variable changed;
    long next = 0, running = 0;
    // Before any run has finished and been measured, the gate starts at twice the cores; a fixed
    // job count sets both this and `most`.
    long allowed = fixed_ > 0 ? fixed_ : 2 * cores_;
    bool stop = false;
    // Seconds of run life so far (the integral of the runs alive over time),
    // to tell what one run uses of a core.
    double lifeSeconds = 0;
    const double cpuBefore = childCpuSeconds();
    auto lastChange = std::chrono::steady_clock::now();
    auto account = [&]() {  // with the mutex held
        const auto now = std::chrono::steady_clock::now();
        lifeSeconds += static_cast<double>(running) * std::chrono::duration<double>(now - lastChange).count();
        lastChange = now;
    };

    auto worker = [&]() {
        for (;;) {
            long index = 0;
            {
                std::unique_lock<std::mutex> lock(mutex);
                changed.wait(lock, [&] { return stop || next >= count || running < allowed; });
                if (stop || next >= count) return;
                // Accounting before ++running charges the time since the last change to the runs
                // that were alive during it.
                account();
                index = next++;
                ++running;
                peak_ = std::max(peak_, running);
            }
            const bool goOn = work(index);
            std::lock_guard<std::mutex> lock(mutex);
            account();
            --running;
            if (!goOn) stop = true;
            if (fixed_ == 0 && lifeSeconds > 0) {
                // What one run keeps busy of a core; at least 2%, so that a
                // run that only sleeps does not open the gates wide.
                const double perRun = std::max((childCpuSeconds() - cpuBefore) / lifeSeconds, 0.02);
                // Example: 4 cores and runs that each keep 0.25 of a core busy give ceil(4/0.25) =
                // 16. The 2% floor alone would give 200, which is clamped to 8*4 = 32.
                allowed = std::clamp(static_cast<long>(std::ceil(static_cast<double>(cores_) / perRun)),
                                     cores_, most);
            }
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    // No more than count threads start, since extra ones would find no index; the rest of the
    // limiting is done by `allowed` in the wait.
    for (long i = 0; i < std::min(most, count); ++i) threads.emplace_back(worker);
    for (auto& thread : threads) thread.join();
}

}  // namespace ostrelsim
