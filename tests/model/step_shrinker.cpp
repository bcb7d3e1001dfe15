/*
 * Shrinks a failing step list while stillFails keeps reporting failure, spending one budget unit
 * per candidate tried. First it deletes whole chunks, coarsening after a success and halving chunk
 * size when nothing can go. Then it drops single words from each step beyond its fixed ones,
 * keeping only removals that still fail.
 */
#include "step_shrinker.h"

#include <algorithm>

namespace productmodel {

using ostrelsim::GeneratedStep;

std::vector<GeneratedStep> shrinkSteps(std::vector<GeneratedStep> steps, const StillFails& stillFails,
                                       int budget) {
    auto fails = [&](const std::vector<GeneratedStep>& candidate) {
        // Budget is spent before testing, so once it reaches zero stillFails is no longer called
        // and every candidate counts as passing.
        return budget-- > 0 && stillFails(candidate);
    };
    size_t chunks = 2;
    while (steps.size() >= 2 && budget > 0) {
        // Ceiling division: 10 steps in 2 chunks gives chunks of 5; 10 in 4 gives 3, with a last
        // chunk of 1.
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
        // With single-step chunks already tried and none removable, no finer split exists.
        if (chunks >= steps.size()) break;
        chunks = std::min(chunks * 2, steps.size());
    }
    for (size_t i = 0; i < steps.size() && budget > 0; ++i)
        for (size_t word = steps[i].words.size(); word-- > steps[i].fixed && budget > 0;) {
            auto candidate = steps;
            candidate[i].words.erase(candidate[i].words.begin() + static_cast<long>(word));
            if (fails(candidate)) steps = candidate;
        }
    return steps;
}

}  // namespace productmodel
