#include "hostsim/validate/shrinker.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <thread>

namespace ostrelsim {

std::vector<GeneratedStep> shrinkStepsWith(std::vector<GeneratedStep> steps, const FirstFailing& firstFailing,
                                           int budget, long firstBad) {
    using Candidates = std::vector<std::vector<GeneratedStep>>;
    auto first = [&](Candidates candidates) -> long {
        if (budget <= 0 || candidates.empty()) return -1;
        if (static_cast<long>(candidates.size()) > budget) candidates.resize(static_cast<size_t>(budget));
        budget -= static_cast<int>(candidates.size());
        return firstFailing(candidates);
    };
    // Steps after the one that broke the invariant play no part in it.
    if (firstBad > 0 && static_cast<size_t>(firstBad) < steps.size()) {
        std::vector<GeneratedStep> head(steps.begin(), steps.begin() + firstBad);
        if (first({head}) == 0) steps = head;
    }
    // Delta debugging over the steps: drop chunks while the failure stays.
    size_t chunks = 2;
    while (steps.size() >= 2 && budget > 0) {
        const size_t size = (steps.size() + chunks - 1) / chunks;
        Candidates rests;
        for (size_t start = 0; start < steps.size(); start += size) {
            std::vector<GeneratedStep> rest(steps.begin(), steps.begin() + static_cast<long>(start));
            rest.insert(rest.end(), steps.begin() + static_cast<long>(std::min(start + size, steps.size())),
                        steps.end());
            rests.push_back(std::move(rest));
        }
        const long failing = first(rests);
        if (failing >= 0) {
            steps = rests[static_cast<size_t>(failing)];
            chunks = std::max<size_t>(chunks - 1, 2);
            continue;
        }
        if (chunks >= steps.size()) break;
        chunks = std::min(chunks * 2, steps.size());
    }
    // Then each step's options, one at a time.
    for (size_t i = 0; i < steps.size() && budget > 0;) {
        Candidates fewer;
        for (size_t word = steps[i].words.size(); word-- > steps[i].fixed;) {
            auto candidate = steps;
            candidate[i].words.erase(candidate[i].words.begin() + static_cast<long>(word));
            fewer.push_back(std::move(candidate));
        }
        const long failing = first(fewer);
        if (failing >= 0)
            steps = fewer[static_cast<size_t>(failing)];  // and this step again
        else
            ++i;
    }
    return steps;
}

std::vector<GeneratedStep> shrinkSteps(
    std::vector<GeneratedStep> steps,
    const std::function<bool(const std::vector<GeneratedStep>&)>& stillFails, int budget, long firstBad) {
    // One at a time, stopping at the first that fails; the budget counts the
    // questions asked, not the candidates handed over.
    int asked = 0;
    return shrinkStepsWith(
        std::move(steps),
        [&](const std::vector<std::vector<GeneratedStep>>& candidates) -> long {
            for (size_t i = 0; i < candidates.size() && asked < budget; ++i) {
                ++asked;
                if (stillFails(candidates[i])) return static_cast<long>(i);
            }
            return -1;
        },
        budget <= 0 ? 0 : std::numeric_limits<int>::max(), firstBad);
}

std::string faultShape(const std::string& detail) {
    auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::string shape;
    for (size_t i = 0; i < detail.size();) {
        size_t end = i;
        while (end < detail.size() && hex(detail[end])) ++end;
        if (end - i >= 8) {
            shape += '#';  // an identity or an address
            i = end;
        } else if (digit(detail[i])) {
            while (i < detail.size() && digit(detail[i])) ++i;
            shape += '#';  // a count or a number in a name
        } else {
            shape += detail[i++];
        }
    }
    return shape;
}

std::vector<GeneratedStep> shrinkSession(const ValidateSettings& settings, std::vector<GeneratedStep> steps,
                                         const std::string& invariant, const std::string& workDir, int budget,
                                         RunOutcome& last) {
    // Candidates are tried this many at once: the runs mostly wait.
    constexpr size_t kAtOnce = 8;
    const std::string detail = faultShape(last.detail);
    auto failsAlike = [&](const std::vector<GeneratedStep>& candidate, size_t slot, RunOutcome& outcome) {
        outcome = runSession(settings, candidate, workDir + "-" + std::to_string(slot));
        return !outcome.held && outcome.invariant == invariant && faultShape(outcome.detail) == detail;
    };
    auto firstFailing = [&](const std::vector<std::vector<GeneratedStep>>& candidates) -> long {
        for (size_t group = 0; group < candidates.size(); group += kAtOnce) {
            const size_t end = std::min(candidates.size(), group + kAtOnce);
            std::vector<RunOutcome> outcomes(end - group);
            std::vector<char> failed(end - group, 0);
            std::vector<std::thread> threads;
            for (size_t i = group; i < end; ++i)
                threads.emplace_back([&, i] {
                    failed[i - group] = failsAlike(candidates[i], i - group, outcomes[i - group]) ? 1 : 0;
                });
            for (auto& thread : threads) thread.join();
            for (size_t i = 0; i < failed.size(); ++i)
                if (failed[i]) {
                    last = outcomes[i];
                    return static_cast<long>(group + i);
                }
        }
        return -1;
    };
    steps = shrinkStepsWith(std::move(steps), firstFailing, budget, last.badLine);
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
        const long failing = firstFailing({played, marked});
        if (failing >= 0) steps = failing == 0 ? played : marked;
    }
    std::error_code ignored;
    for (size_t slot = 0; slot < kAtOnce; ++slot)
        std::filesystem::remove_all(std::filesystem::u8path(workDir + "-" + std::to_string(slot)), ignored);
    return steps;
}

}  // namespace ostrelsim
