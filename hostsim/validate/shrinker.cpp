#include "hostsim/validate/shrinker.h"

#include <algorithm>

namespace ostrelsim {

std::vector<GeneratedStep> shrinkSteps(
    std::vector<GeneratedStep> steps,
    const std::function<bool(const std::vector<GeneratedStep>&)>& stillFails, int budget, long firstBad) {
    auto fails = [&](const std::vector<GeneratedStep>& candidate) {
        if (budget <= 0) return false;
        --budget;
        return stillFails(candidate);
    };
    // Steps after the one that broke the invariant play no part in it.
    if (firstBad > 0 && static_cast<size_t>(firstBad) < steps.size()) {
        std::vector<GeneratedStep> head(steps.begin(), steps.begin() + firstBad);
        if (fails(head)) steps = head;
    }
    // Delta debugging over the steps: drop chunks while the failure stays.
    size_t chunks = 2;
    while (steps.size() >= 2 && budget > 0) {
        const size_t size = (steps.size() + chunks - 1) / chunks;
        bool reduced = false;
        for (size_t start = 0; start < steps.size() && budget > 0; start += size) {
            std::vector<GeneratedStep> rest(steps.begin(), steps.begin() + static_cast<long>(start));
            rest.insert(rest.end(), steps.begin() + static_cast<long>(std::min(start + size, steps.size())),
                        steps.end());
            if (fails(rest)) {
                steps = rest;
                chunks = std::max<size_t>(chunks - 1, 2);
                reduced = true;
                break;
            }
        }
        if (reduced) continue;
        if (chunks >= steps.size()) break;
        chunks = std::min(chunks * 2, steps.size());
    }
    // Then each step's options, one at a time.
    for (size_t i = 0; i < steps.size() && budget > 0; ++i)
        for (size_t word = steps[i].words.size(); word-- > steps[i].fixed && budget > 0;) {
            auto candidate = steps;
            candidate[i].words.erase(candidate[i].words.begin() + static_cast<long>(word));
            if (fails(candidate)) steps = candidate;
        }
    return steps;
}

std::vector<GeneratedStep> shrinkSession(const ValidateSettings& settings, std::vector<GeneratedStep> steps,
                                         const std::string& invariant, const std::string& workDir, int budget,
                                         RunOutcome& last) {
    auto failsAlike = [&](const std::vector<GeneratedStep>& candidate) {
        RunOutcome outcome = runSession(settings, candidate, workDir);
        if (outcome.held || outcome.invariant != invariant) return false;
        last = outcome;
        return true;
    };
    steps = shrinkSteps(std::move(steps), failsAlike, budget, last.badLine);
    // Lines the run skipped changed nothing: without them the scenario plays
    // in plain ostrel-sim too.
    // Where a skipped line still counts as a step (a fault of the step before
    // explains a "Failed" line), it becomes a line that only prints.
    if (!last.skippedLines.empty()) {
        const std::vector<long> skipped = last.skippedLines;
        auto isSkipped = [&](size_t i) {
            return std::find(skipped.begin(), skipped.end(), static_cast<long>(i + 1)) != skipped.end();
        };
        std::vector<GeneratedStep> played, marked;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (!isSkipped(i)) played.push_back(steps[i]);
            marked.push_back(isSkipped(i) ? GeneratedStep{{"print", "\"(a step the host refused)\""}, 2}
                                          : steps[i]);
        }
        if (failsAlike(played))
            steps = played;
        else if (failsAlike(marked))
            steps = marked;
    }
    return steps;
}

}  // namespace ostrelsim
