// Random but legal host sessions for `ostrel-sim validate`, as scenario lines.
// The generator is our own (splitmix64 and integer arithmetic only), so a seed
// gives the same session on every platform and standard library. Any thread;
// each call is independent.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ostrelsim {

// splitmix64: small, fast, and the same everywhere.
class SplitMix64 {
public:
    explicit SplitMix64(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number in [0, bound); bound > 0. The tiny bias of the modulo does not
    // matter here, and it keeps the result the same everywhere.
    uint32_t below(uint32_t bound) { return static_cast<uint32_t>(next() % bound); }
    bool chance(uint32_t percent) { return below(100) < percent; }

private:
    uint64_t state_;
};

// One scenario line as words, each already quoted where it needs it.
// `fixed` words (the action and what it names) stay; the rest are options a
// shrinker may drop one by one.
struct GeneratedStep {
    std::vector<std::string> words;
    size_t fixed = 0;
    std::string text() const;
};

struct SessionRequest {
    uint64_t seed = 0;
    int steps = 200;
    int level = 10;  // 1: the plain user path; each level adds host faults, 10 is all of them
    // Options of `setup add` for the machines the module claims
    // ("vendor=Acme technology=FFF"); other machines are added by the generator.
    std::vector<std::string> machines;
};

std::vector<GeneratedStep> generateSession(const SessionRequest& request);

// The steps as a scenario: one line each.
std::string scenarioText(const std::vector<GeneratedStep>& steps);

// Splits "key=value key2=\"a b\" flag" into words as the scenario does.
std::vector<std::string> splitOptions(const std::string& options);

}  // namespace ostrelsim
