// The scenario file a shrunk failure is handed back in: a comment header that
// says what broke and how to replay it, the steps, and the expectation that
// states the broken invariant, so that plain ostrel-sim fails on it too.
#include <filesystem>
#include <fstream>

#include "hostsim/validate/checker.h"
#include "hostsim/validate/shrinker.h"

namespace ostrelsim {

namespace fs = std::filesystem;

namespace {

// The expectation that states an invariant, for the scenario a failure is
// handed back in; empty for a crash, hang or sanitizer report, which fail the
// replay by themselves.
std::string expectationFor(const std::string& invariant) {
    static const std::pair<const char*, const char*> table[] = {
        {kLifecycleInvariant, "expect lifecycle"},
        {kUnexplainedFailureInvariant, "expect failures-explained"},
        {kEscapedExceptionInvariant, "expect no-escapes"},
        {kHandlersLeftInvariant, "expect handlers total 0"},
        {kCustomEventsLeftInvariant, "expect custom-events 0"},
        {kHostTextsLeftInvariant, "expect host-texts 0"},
        {kCommandsLeftInvariant, "expect addin-commands 0"},
        {kInstancesLeftInvariant, "expect instances 0"},
        {kMachineFilesLeftInvariant, "expect machine-files 0"}};
    for (const auto& entry : table)
        if (invariant == entry.first) return entry.second;
    return "";
}

GeneratedStep lineStep(const std::string& text) {
    GeneratedStep step;
    step.words = {text};
    step.fixed = 1;
    return step;
}

}  // namespace

std::string writeShrunkScenario(const ValidateSettings& settings, uint64_t seed,
                                const std::vector<GeneratedStep>& steps, const RunOutcome& outcome,
                                const std::string& firstBadLine) {
    std::vector<GeneratedStep> lines = steps;
    const std::string expectation = expectationFor(outcome.invariant);
    if (!expectation.empty()) {
        if (outcome.badLine > 0 && static_cast<size_t>(outcome.badLine) <= lines.size()) {
            lines.insert(lines.begin() + outcome.badLine, lineStep(expectation));
        } else {
            // The final stop of a validation run, with the host reachable.
            lines.push_back(lineStep("application available"));
            lines.push_back(lineStep("ui available"));
            lines.push_back(lineStep("addin stop"));
            lines.push_back(lineStep(expectation));
        }
    }
    const fs::path file = fs::u8path(settings.outDir) / (std::to_string(seed) + ".scenario");
    const std::string replay = "ostrel-sim --addin " + settings.module + " " + file.u8string();
    std::string header = "# ostrel-sim validate: seed " + std::to_string(seed) + ", level " +
                         std::to_string(settings.level) + "\n# Broken invariant: " + outcome.invariant + "\n";
    if (!outcome.detail.empty()) header += "#   " + outcome.detail + "\n";
    header += "# First bad line: " + firstBadLine +
              "\n# Replay (with APPDATA, TMP and TEMP pointing into a fresh folder): " + replay + "\n";

    // The plain replay must fail the same way; say so when it does not.
    const RunOutcome replayed = runSession(
        settings, lines,
        (fs::u8path(settings.outDir) / "work" / ("replay-" + std::to_string(seed))).u8string(), false);
    if (replayed.held)
        header += "# Note: a plain replay of these lines did not fail; the run that found it did.\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << header + scenarioText(lines);
    std::error_code ignored;
    fs::remove_all(fs::u8path(settings.outDir) / "work" / ("replay-" + std::to_string(seed)), ignored);
    return file.u8string();
}

}  // namespace ostrelsim
