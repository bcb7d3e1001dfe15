// One child run of a session, the shrinking of a failing one, and the scenario
// file a failure is handed back in.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "hostsim/sim/session_checker.h"
#include "hostsim/sim/validate.h"
#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

const std::string kMark = "ostrel-sim: validate: ";

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string joined(const std::vector<GeneratedStep>& steps) {
    std::string text;
    for (const auto& step : steps) text += step.text() + "\n";
    return text;
}

std::string lineAround(const std::string& output, const std::string& needle) {
    const size_t at = output.find(needle);
    if (at == std::string::npos) return "";
    const size_t start = output.rfind('\n', at);
    const size_t end = output.find('\n', at);
    return output.substr(
        start == std::string::npos ? 0 : start + 1,
        (end == std::string::npos ? output.size() : end) - (start == std::string::npos ? 0 : start + 1));
}

// The kind of a sanitizer report (its tool and the first word of its kind),
// and the line it starts with.
std::pair<std::string, std::string> sanitizerReport(const std::string& output) {
    static const std::pair<const char*, const char*> tools[] = {
        {"ERROR: AddressSanitizer: ", "AddressSanitizer"},
        {"ERROR: LeakSanitizer: ", "LeakSanitizer"},
        {"WARNING: ThreadSanitizer: ", "ThreadSanitizer"},
        {"ERROR: ThreadSanitizer: ", "ThreadSanitizer"}};
    for (const auto& tool : tools) {
        const size_t at = output.find(tool.first);
        if (at == std::string::npos) continue;
        const size_t start = at + std::string(tool.first).size();
        const size_t end = output.find_first_of(" \n", start);
        return {std::string("sanitizer report: ") + tool.second + ": " + output.substr(start, end - start),
                lineAround(output, tool.first)};
    }
    if (output.find("runtime error: ") != std::string::npos)
        return {"sanitizer report: UndefinedBehaviorSanitizer", lineAround(output, "runtime error: ")};
    return {};
}

RunOutcome classify(const platform::ChildResult& result, const std::string& output, int timeoutSeconds) {
    RunOutcome outcome;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, kMark.size(), kMark) != 0) continue;
        const std::string rest = line.substr(kMark.size());
        if (rest.compare(0, 5, "line ") == 0) {
            outcome.badLine = std::strtol(rest.c_str() + 5, nullptr, 10);
        } else if (rest.compare(0, 13, "skipped line ") == 0) {
            outcome.skippedLines.push_back(std::strtol(rest.c_str() + 13, nullptr, 10));
        } else if (rest.compare(0, 10, "broken at ") == 0) {
            const size_t colon = rest.find(": ");
            const std::string where = rest.substr(10, colon - 10);
            outcome.badLine =
                where.compare(0, 5, "line ") == 0 ? std::strtol(where.c_str() + 5, nullptr, 10) : 0;
            const std::string what = colon == std::string::npos ? "" : rest.substr(colon + 2);
            const size_t split = what.find(": ");
            outcome.invariant = what.substr(0, split);
            outcome.detail = split == std::string::npos ? "" : what.substr(split + 2);
        }
    }
    using End = platform::ChildResult::End;
    const auto sanitizer = sanitizerReport(output);
    if (!outcome.invariant.empty()) {
        // The rule the run saw broken first. A sanitizer's report at its exit
        // (a leak of what it left behind) comes after, and may end the run
        // by a signal when the sanitizer is told to abort.
    } else if (!sanitizer.first.empty()) {
        outcome.invariant = sanitizer.first;
        outcome.detail = sanitizer.second;
    } else if (result.end == End::TimedOut) {
        outcome.invariant = "hang";
        outcome.detail = "no end within " + std::to_string(timeoutSeconds) + " s";
    } else if (result.end == End::Crashed) {
        outcome.invariant = "crash";
        outcome.detail = "ended by signal or exception " + std::to_string(result.code);
    } else if (result.end == End::NotStarted) {
        outcome.invariant = "not started";
        outcome.detail = "the run could not be started (error " + std::to_string(result.code) + ")";
    } else if (result.code == kValidateLoadFailed &&
               (output.find("cannot load the add-in") != std::string::npos ||
                output.find("does not export") != std::string::npos)) {
        outcome.loadFailed = true;
        outcome.invariant = "module cannot be loaded";
        outcome.detail = lineAround(output, "ostrel-sim: ");
    } else if (result.code != 0) {
        outcome.invariant = result.code == kValidateBroken ? "expectation failed" : "abnormal exit";
        outcome.detail = "exit status " + std::to_string(result.code);
    } else {
        outcome.badLine = 0;
        outcome.invariant.clear();
    }
    // A sanitizer report or crash ends the run at the line it was playing.
    outcome.held = outcome.invariant.empty();
    return outcome;
}

}  // namespace

RunOutcome runSession(const ValidateSettings& settings, const std::vector<GeneratedStep>& steps,
                      const std::string& workDir, bool validation) {
    const fs::path work = fs::u8path(workDir);
    std::error_code ignored;
    fs::remove_all(work, ignored);
    for (const char* folder : {"appdata", "tmp", "temp"}) fs::create_directories(work / folder, ignored);
    const fs::path scenario = work / "session.scenario";
    writeText(scenario, joined(steps));
    const fs::path registry = work / "registry.reg";
    // A build manager that does nothing, so clicks export and start it
    // without opening anything on the machine.
    writeText(registry,
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
              "@=\"\\\"/bin/true\\\" \\\"%1\\\"\"\n");

    platform::ChildRequest request;
    request.program = settings.program;
    if (validation)
        request.arguments = {"validate", "--play", scenario.u8string(), "--addin", settings.module};
    else
        request.arguments = {"--addin", settings.module, "--quiet", scenario.u8string()};
    request.environment = {{"APPDATA", (work / "appdata").u8string()},
                           {"TMP", (work / "tmp").u8string()},
                           {"TEMP", (work / "temp").u8string()},
                           {"ZOVA_REGISTRY", registry.u8string()}};
    request.outputFile = (work / "output.txt").u8string();
    request.timeout = std::chrono::seconds(settings.timeoutSeconds);
    const platform::ChildResult result = platform::runChild(request);
    return classify(result, readAll(work / "output.txt"), settings.timeoutSeconds);
}

std::vector<GeneratedStep> shrinkSession(const ValidateSettings& settings, std::vector<GeneratedStep> steps,
                                         const std::string& invariant, const std::string& workDir, int budget,
                                         RunOutcome& last) {
    auto failsAlike = [&](const std::vector<GeneratedStep>& candidate) {
        if (budget <= 0) return false;
        --budget;
        RunOutcome outcome = runSession(settings, candidate, workDir);
        if (outcome.held || outcome.invariant != invariant) return false;
        last = outcome;
        return true;
    };
    // Steps after the one that broke the invariant play no part in it.
    if (last.badLine > 0 && static_cast<size_t>(last.badLine) < steps.size()) {
        std::vector<GeneratedStep> head(steps.begin(), steps.begin() + last.badLine);
        if (failsAlike(head)) steps = head;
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
            if (failsAlike(rest)) {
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
            if (failsAlike(candidate)) steps = candidate;
        }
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
        budget += 2;
        if (failsAlike(played))
            steps = played;
        else if (failsAlike(marked))
            steps = marked;
    }
    return steps;
}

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
    writeText(file, header + joined(lines));
    std::error_code ignored;
    fs::remove_all(fs::u8path(settings.outDir) / "work" / ("replay-" + std::to_string(seed)), ignored);
    return file.u8string();
}

}  // namespace ostrelsim
