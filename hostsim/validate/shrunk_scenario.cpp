// The scenario file a shrunk failure is handed back in: a comment header that
// says what broke and how to replay it, the steps, and the expectation that
// states the broken invariant, so that plain ostrel-sim fails on it too.
#include <filesystem>
#include <fstream>
#include <set>

#include "hostsim/validate/checker.h"
#include "hostsim/validate/shrinker.h"

namespace ostrelsim {

namespace fs = std::filesystem;

namespace {

// The expectation that states an invariant, for the scenario a failure is
// handed back in; empty for a crash, hang or sanitizer report, which fail the
// replay by themselves.
std::string quotedOptions(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string expectationFor(const std::string& invariant, const std::vector<std::string>& machines) {
    if (invariant == kInstancesMatchInvariant) {
        std::string line = "expect instances-match";
        for (const auto& machine : machines) line += " " + quotedOptions(machine);
        return line;
    }
    static const std::pair<const char*, const char*> table[] = {
        {kDeadButtonInvariant, "expect no-dead-button"},
        {kHeartbeatInvariant, "expect heartbeat"},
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

// The lines that make the host reachable for the final stop, as a
// validation run makes it: failures still pending end (one armed for a later
// call stays), the environment is as at the start.
std::vector<GeneratedStep> finalStop(const std::vector<GeneratedStep>& steps) {
    std::vector<GeneratedStep> lines = {lineStep("application available"), lineStep("ui available")};
    bool pending = false;
    std::set<std::string> moved;
    for (const auto& step : steps) {
        const std::string text = step.text();
        if (text.compare(0, 5, "fail ") == 0 && text.find(" at ") == std::string::npos &&
            text.find(" off") == std::string::npos)
            pending = true;
        if (text.compare(0, 4, "env ") == 0 && text.compare(0, 12, "env restore ") != 0)
            moved.insert(text.substr(4, text.find(' ', 4) - 4));
    }
    if (pending) lines.push_back(lineStep("fail off"));
    for (const auto& name : moved) lines.push_back(lineStep("env restore " + name));
    lines.push_back(lineStep("addin stop"));
    return lines;
}

std::string firstBadLine(const std::vector<GeneratedStep>& steps, const RunOutcome& outcome) {
    if (outcome.badLine > 0 && static_cast<size_t>(outcome.badLine) <= steps.size())
        return "line " + std::to_string(outcome.badLine) + ": " +
               steps[static_cast<size_t>(outcome.badLine) - 1].text();
    return "the end of the session (the final stop)";
}

}  // namespace

std::string writeShrunkScenario(const ValidateSettings& settings, const std::string& name,
                                const std::string& origin, const std::vector<GeneratedStep>& steps,
                                const RunOutcome& outcome) {
    std::vector<GeneratedStep> lines = steps;
    const std::string expectation = expectationFor(outcome.invariant, settings.machines);
    if (!expectation.empty()) {
        if (outcome.badLine > 0 && static_cast<size_t>(outcome.badLine) <= lines.size()) {
            lines.insert(lines.begin() + outcome.badLine, lineStep(expectation));
        } else {
            // The final stop of a validation run, with the host reachable.
            for (auto& line : finalStop(steps)) lines.push_back(std::move(line));
            lines.push_back(lineStep(expectation));
        }
    }
    const fs::path file = fs::u8path(settings.outDir) / (name + ".scenario");
    const std::string replay = "ostrel-sim --addin " + settings.module + " " + file.u8string();
    std::string header =
        "# ostrel-sim validate: " + origin + "\n# Broken invariant: " + outcome.invariant + "\n";
    if (!outcome.detail.empty()) header += "#   " + outcome.detail + "\n";
    header += "# First bad line: " + firstBadLine(steps, outcome) +
              "\n# Replay (with APPDATA, TMP and TEMP pointing into a fresh folder): " + replay + "\n";

    // The plain replay must fail the same way; say so when it does not.
    RunOptions plain;
    plain.validation = false;
    const RunOutcome replayed = runSession(
        settings, lines, (fs::u8path(settings.outDir) / "work" / ("replay-" + name)).u8string(), plain);
    if (replayed.held)
        header += "# Note: a plain replay of these lines did not fail; the run that found it did.\n";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << header + scenarioText(lines);
    std::error_code ignored;
    fs::remove_all(fs::u8path(settings.outDir) / "work" / ("replay-" + name), ignored);
    return file.u8string();
}

}  // namespace ostrelsim
