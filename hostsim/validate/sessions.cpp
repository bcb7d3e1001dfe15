// Random sessions: each seed's session generated, played in a child, shrunk
// when it breaks a rule; progress and the summary.
#include <cmath>
#include <filesystem>
#include <iostream>
#include <mutex>

#include "hostsim/validate/pool.h"
#include "hostsim/validate/shrinker.h"
#include "hostsim/validate/validate.h"
#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

// Failures shrunk per validation; the others are listed by seed.
constexpr size_t kMostShrunk = 12;

// One broken seed for the summary. An empty file means the session was not shrunk and is replayed
// by seed; steps is the shrunk length, or the original length when not shrunk.
struct Failure {
    uint64_t seed;
    std::string invariant;
    std::string file;
    size_t steps;
};

}  // namespace

// Generates and plays one session per seed from request.seed on, and shrinks it when broken. Pool
// threads share the counters below under one mutex. At the end it prints a summary and returns a
// status: load failure, broken, held, or bad arguments when the families' instance counts do not
// match.
int validateSessions(const SessionsRequest& request) {
    const ValidateSettings& settings = request.settings;
    std::cout << "ostrel-sim validate: " << settings.module << ", seeds " << request.seed << " to "
              << request.seed + static_cast<uint64_t>(request.runs) - 1 << ", " << request.steps
              << " steps per run, level " << settings.level << std::endl;

    // On a terminal the progress line is redrawn in place with \r; otherwise a line is written
    // after every tenth finished run.
    const bool terminal = platform::standardErrorIsTerminal();
    RunPool pool(request.jobs);
    std::mutex mutex;
    long done = 0;
    uint64_t steps = 0;
    std::vector<Failure> failures;
    size_t shrinking = 0;
    // Instances made per --machine family, summed over all runs.
    std::vector<size_t> made(settings.machines.size(), 0);
    bool loadFailed = false;

    auto rate = [&]() {
        const double seconds = pool.seconds();
        // Whole steps per second since the pool started; 0 before any time has passed.
        return seconds > 0 ? static_cast<long>(std::lround(static_cast<double>(steps) / seconds)) : 0L;
    };
    auto progress = [&](bool final) {
        const std::string text = "runs " + std::to_string(done) + "/" + std::to_string(request.runs) + ", " +
                                 std::to_string(steps) + " steps, " + std::to_string(rate()) + " steps/s, " +
                                 std::to_string(failures.size()) + " failed";
        if (terminal)
            std::cerr << "\r" << text << (final ? "\n" : "") << std::flush;
        else if (!final && done % 10 == 0)
            std::cerr << text << "\n";
    };

    pool.run(request.runs, [&](long index) {
        // Seeds follow the index, so seed S is run index S - request.seed and can be replayed on
        // its own.
        const uint64_t seed = request.seed + static_cast<uint64_t>(index);
        SessionRequest generate{seed, static_cast<int>(request.steps), settings.level, settings.machines};
        const auto session = generateSession(generate);
        // A directory per seed keeps concurrent runs from sharing a sandbox.
        const std::string work = (fs::u8path(settings.outDir) / "work" / std::to_string(seed)).u8string();
        RunOutcome outcome = runSession(settings, session, work);
        std::error_code ignored;
        // A module that cannot load fails every seed alike. The message is printed once, and
        // returning false starts no new seeds.
        if (outcome.loadFailed) {
            fs::remove_all(fs::u8path(work), ignored);
            std::lock_guard<std::mutex> lock(mutex);
            if (!loadFailed) std::cerr << outcome.detail << "\n";
            loadFailed = true;
            return false;
        }
        if (!outcome.held) {
            bool shrink = true;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // A failure shrinks for minutes; past a dozen the seeds are
                // listed, each replayable with --reproduce.
                shrink = ++shrinking <= kMostShrunk;
                std::cerr << (terminal ? "\n" : "") << "seed " << seed << ": broken: " << outcome.invariant
                          << (outcome.detail.empty() ? "" : ": " + outcome.detail)
                          << (shrink ? "; shrinking" : "; not shrunk") << "\n";
                if (!shrink) failures.push_back({seed, outcome.invariant, "", session.size()});
            }
            if (shrink) {
                // shrinkSession overwrites this copy with the outcome of the last candidate that
                // failed alike, and that outcome goes into the written scenario.
                RunOutcome last = outcome;
                const auto shrunk =
                    shrinkSession(settings, session, outcome.invariant, work + "-shrink", 800, last);
                const std::string file = writeShrunkScenario(
                    settings, std::to_string(seed),
                    "seed " + std::to_string(seed) + ", level " + std::to_string(settings.level), shrunk,
                    last);
                fs::remove_all(fs::u8path(work + "-shrink"), ignored);
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back({seed, outcome.invariant, file, shrunk.size()});
                std::cerr << "seed " << seed << ": " << shrunk.size() << " steps in " << file
                          << "\n  replay: ostrel-sim --addin " << settings.module << " " << file << "\n";
            }
        }
        // Reached on every path except a load failure, which removed the directory already.
        fs::remove_all(fs::u8path(work), ignored);
        std::lock_guard<std::mutex> lock(mutex);
        // Only families present in both the settings and the outcome are summed.
        for (size_t i = 0; i < made.size() && i < outcome.instancesMade.size(); ++i)
            made[i] += outcome.instancesMade[i];
        ++done;
        steps += session.size();
        progress(false);
        return true;
    });
    // A load failure skips the summary; its message was already printed.
    if (loadFailed) return kValidateLoadFailed;

    progress(true);
    std::cout << "ostrel-sim validate: " << done << " runs, " << steps << " steps in "
              << static_cast<long>(std::lround(pool.seconds())) << " s (" << rate() << " steps/s, CPU "
              << pool.cpuShare() << ", up to " << pool.peakJobs() << " runs at once), " << failures.size()
              << " failed" << std::endl;
    for (const auto& failure : failures)
        std::cout << "  seed " << failure.seed << ": " << failure.invariant << " (" << failure.steps
                  << " steps"
                  << (failure.file.empty() ? ", not shrunk): --reproduce " + std::to_string(failure.seed)
                                           : "): " + failure.file)
                  << std::endl;
    const bool matched = familiesMadeInstances(settings.machines, made, std::cout);
    // Broken seeds take precedence over an instance-count mismatch, whose report
    // familiesMadeInstances has already written.
    if (!failures.empty()) return kValidateBroken;
    return matched ? kValidateHeld : kValidateBadArguments;
}

}  // namespace ostrelsim
