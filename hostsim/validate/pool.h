// Running many child runs at once. The runs mostly sleep (in `wait` steps and
// in process start-up), so more of them run at a time than there are cores:
// by default as many as keep the cores busy, derived from the processor time
// the finished runs used per second of their life, between the number of
// cores and eight times that. Main thread creates it; `run` calls the work
// on its own threads.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace ostrelsim {

// Processor time of every child run so far, in seconds. Any thread.
void addChildCpu(double seconds);
double childCpuSeconds();

class RunPool {
public:
    // `jobs` 0: derived as said above.
    explicit RunPool(long jobs);

    // Calls work(i) for i = 0, 1, ... count-1 (in order of start) until all
    // are done or work answers false (then no new index starts).
    void run(long count, const std::function<bool(long index)>& work);

    // Over the pool's life: the most runs at once, and the share of the
    // machine's cores the child runs kept busy ("74% of 2 cores").
    long peakJobs() const { return peak_; }
    std::string cpuShare() const;
    double seconds() const;

private:
    long fixed_;
    long cores_;
    long peak_ = 0;
    double cpuAtStart_;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace ostrelsim
