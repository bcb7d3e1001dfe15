// Host call failures: which calls answer their failure form, and the count of
// calls the sweep works by. The table of calls is host_calls.h.
//
// Threads: Application.get and fireCustomEvent come from the add-in's timing
// thread, so the armed failures are guarded by a mutex, behind an atomic flag
// that keeps the common case (nothing armed) to one load. The counted calls
// belong to the main thread (the one that reset the host last) and need no
// lock; the uncounted ones are atomic counters per call.
#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/host_calls.h"
#include "hostsim/typing_distance.h"

namespace hostsim {
namespace {

struct Armed {
    int remaining = 0;  // calls left to fail; Host::kAlways: every call
    uint64_t at = 0;    // counted calls of this name until the one that fails; 0: none
};

thread_local uint64_t threadGeneration = 0;
thread_local int customDeliveryDepth = 0;

class CallFaults {
public:
    bool shouldFail(size_t call) {
        const bool counted = isMainThread() && customDeliveryDepth == 0;
        bool fail = false;
        if (counted) {
            counted_.push_back(static_cast<uint8_t>(call));
            fail = failOrdinal_ != 0 && failOrdinal_ == counted_.size();
        } else {
            uncounted_[call].fetch_add(1, std::memory_order_relaxed);
        }
        if (armed_.load(std::memory_order_acquire)) {
            std::lock_guard<std::mutex> lock(mutex_);
            Armed& armed = calls_[call];
            if (armed.remaining != 0) {
                fail = true;
                if (armed.remaining > 0) --armed.remaining;
            }
            if (counted && armed.at != 0 && --armed.at == 0) fail = true;
            updateArmed();
        }
        if (fail) answered_.fetch_add(1, std::memory_order_relaxed);
        return fail;
    }

    void reset() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.fill(Armed{});
            updateArmed();
        }
        threadGeneration = generation_.fetch_add(1) + 1;
        customDeliveryDepth = 0;
        counted_.clear();
        failOrdinal_ = 0;
        for (auto& count : uncounted_) count.store(0);
        answered_.store(0);
    }

    void fail(size_t call, int count) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_[call].remaining = count;
        updateArmed();
    }
    void failAt(size_t call, uint64_t k) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_[call].at = k;
        updateArmed();
    }
    void end(size_t call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_[call] = Armed{};
        updateArmed();
    }
    void endAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.fill(Armed{});
        updateArmed();
    }
    bool pending() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(calls_.begin(), calls_.end(),
                           [](const Armed& armed) { return armed.remaining != 0; });
    }
    size_t answered() const { return answered_.load(); }

    uint64_t countedCalls() const { return counted_.size(); }
    std::string countedCallName(uint64_t ordinal) const {
        if (ordinal == 0 || ordinal > counted_.size()) return "";
        return kHostCalls[counted_[ordinal - 1]].name;
    }
    void failCounted(uint64_t ordinal) { failOrdinal_ = ordinal; }
    std::map<std::string, uint64_t> uncounted() const {
        std::map<std::string, uint64_t> calls;
        for (size_t i = 0; i < kHostCallCount; ++i)
            if (const uint64_t count = uncounted_[i].load()) calls[kHostCalls[i].name] = count;
        return calls;
    }

private:
    bool isMainThread() const { return threadGeneration == generation_.load(std::memory_order_relaxed); }
    // Called with the mutex held.
    void updateArmed() {
        const bool any = std::any_of(calls_.begin(), calls_.end(), [](const Armed& armed) {
            return armed.remaining != 0 || armed.at != 0;
        });
        armed_.store(any, std::memory_order_release);
    }

    // Guarded by mutex_.
    mutable std::mutex mutex_;
    std::array<Armed, kHostCallCount> calls_{};
    std::atomic<bool> armed_{false};

    // reset() gives its thread the new generation: until the first reset no
    // thread is the main one.
    std::atomic<uint64_t> generation_{1};
    std::vector<uint8_t> counted_;  // one byte a call: a long session stays small
    uint64_t failOrdinal_ = 0;

    std::array<std::atomic<uint64_t>, kHostCallCount> uncounted_{};
    std::atomic<size_t> answered_{0};
};

static_assert(kHostCallCount <= 256, "counted calls are kept as 8-bit indices");

CallFaults& callFaults() {
    // Never destroyed, like the host state: add-ins may call the host while
    // the process ends.
    static CallFaults* faults = new CallFaults();
    return *faults;
}

std::string lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The names a typing slip away from `call` (at most three edits, nearest
// first, at most five); else those it is the end of ("Event.add":
// SetupEvent.add, ...); else the calls of the class it names.
std::vector<std::string> nearNames(const std::string& call) {
    const std::string typed = lowered(call);
    std::vector<std::pair<size_t, std::string>> near;
    for (const HostCall& known : kHostCalls) {
        const size_t distance = typingDistance(typed, known.name);
        if (distance <= 3) near.emplace_back(distance, known.name);
    }
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> names;
    for (const auto& entry : near)
        if (names.size() < 5) names.push_back(entry.second);
    if (!names.empty()) return names;
    for (const HostCall& known : kHostCalls) {
        const std::string name = lowered(known.name);
        if (name.size() > typed.size() && name.compare(name.size() - typed.size(), typed.size(), typed) == 0)
            names.push_back(known.name);
    }
    if (!names.empty()) return names;
    const std::string typedClass = typed.substr(0, typed.find('.')) + ".";
    for (const HostCall& known : kHostCalls)
        if (lowered(known.name).compare(0, typedClass.size(), typedClass) == 0) names.push_back(known.name);
    return names;
}

size_t callIndex(const std::string& call) {
    for (size_t i = 0; i < kHostCallCount; ++i)
        if (call == kHostCalls[i].name) return i;
    for (const HostCallWithoutFailure& known : kHostCallsWithoutFailure)
        if (call == known.name)
            throw std::invalid_argument("host call \"" + call + "\" has no failure form (it answers " +
                                        known.answers + ")");
    std::string message = "unknown host call \"" + call + "\"";
    const auto near = nearNames(call);
    if (near.empty()) throw std::invalid_argument(message + " (ostrel-sim --list-calls lists them)");
    message += "; did you mean ";
    for (size_t i = 0; i < near.size(); ++i)
        message += (i == 0 ? "" : i + 1 == near.size() ? " or " : ", ") + near[i];
    throw std::invalid_argument(message + "?");
}

}  // namespace

bool shouldFail(size_t call) { return callFaults().shouldFail(call); }

CustomDeliveryScope::CustomDeliveryScope() { ++customDeliveryDepth; }
CustomDeliveryScope::~CustomDeliveryScope() { --customDeliveryDepth; }

void resetCallFaults() { callFaults().reset(); }

const std::vector<FallibleCall>& Host::fallibleCalls() {
    static const std::vector<FallibleCall> calls = [] {
        std::vector<FallibleCall> list;
        for (const HostCall& call : kHostCalls) list.push_back({call.name, call.failureForm});
        return list;
    }();
    return calls;
}

void Host::failCall(const std::string& call, int count) {
    const size_t index = callIndex(call);
    if (count < 1 && count != kAlways)
        throw std::invalid_argument("a host call fails a number of times from 1 on, or always (not " +
                                    std::to_string(count) + ")");
    callFaults().fail(index, count);
}

void Host::failCallAt(const std::string& call, uint64_t k) {
    const size_t index = callIndex(call);
    if (k < 1) throw std::invalid_argument("the call that fails is counted from 1 on");
    callFaults().failAt(index, k);
}

void Host::endCallFailure(const std::string& call) { callFaults().end(callIndex(call)); }
void Host::endCallFailures() { callFaults().endAll(); }
bool Host::callFailuresPending() const { return callFaults().pending(); }
size_t Host::callFailuresAnswered() const { return callFaults().answered(); }
uint64_t Host::countedCalls() const { return callFaults().countedCalls(); }
std::string Host::countedCallName(uint64_t ordinal) const { return callFaults().countedCallName(ordinal); }
void Host::failCountedCall(uint64_t ordinal) { callFaults().failCounted(ordinal); }
std::map<std::string, uint64_t> Host::uncountedCalls() const { return callFaults().uncounted(); }

}  // namespace hostsim
