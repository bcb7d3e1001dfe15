// One child run of a session: its sandbox, the child, and what its output
// says about how it ended.
#include "hostsim/validate/run.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "hostsim/validate/pool.h"
#include "hostsim/validate/validate.h"
#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

// Prefix of every line the child writes for this parent; classify ignores all other lines.
const std::string kMark = "ostrel-sim: validate: ";

// A file that cannot be opened yields an empty string, which classify treats as output with no
// marks.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Returns the whole line holding the first occurrence of needle, without its newline. For example,
// "a\nx ERROR y\nb" with "ERROR" gives "x ERROR y". The result is empty when needle is absent.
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
    // Checked in this order, so when several tools reported, the first in this table wins, not the
    // earliest in the output.
    static const std::pair<const char*, const char*> tools[] = {
        {"ERROR: AddressSanitizer: ", "AddressSanitizer"},
        {"ERROR: LeakSanitizer: ", "LeakSanitizer"},
        {"WARNING: ThreadSanitizer: ", "ThreadSanitizer"},
        {"ERROR: ThreadSanitizer: ", "ThreadSanitizer"}};
    for (const auto& tool : tools) {
        const size_t at = output.find(tool.first);
        if (at == std::string::npos) continue;
        const size_t start = at + std::string(tool.first).size();
        // The kind ends at a space or newline, or runs to the end of the output when neither
        // follows, since substr clamps the length.
        const size_t end = output.find_first_of(" \n", start);
        return {std::string("sanitizer report: ") + tool.second + ": " + output.substr(start, end - start),
                lineAround(output, tool.first)};
    }
    // Undefined-behaviour reports carry no tool prefix here, so only the sanitizer's name is given
    // as the kind.
    if (output.find("runtime error: ") != std::string::npos)
        return {"sanitizer report: UndefinedBehaviorSanitizer", lineAround(output, "runtime error: ")};
    return {};
}

// Reads the child's marked lines into an outcome, then names the first cause of failure in a fixed
// order: an invariant the child reported, a sanitizer report, a timeout, a crash, a failed start,
// a failed load, and then a nonzero exit.
RunOutcome classify(const platform::ChildResult& result, const std::string& output, int timeoutSeconds) {
    RunOutcome outcome;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, kMark.size(), kMark) != 0) continue;
        const std::string rest = line.substr(kMark.size());
        // A later "line N" overwrites an earlier one, so badLine holds the last line the child
        // reported.
        if (rest.compare(0, 5, "line ") == 0) {
            outcome.badLine = std::strtol(rest.c_str() + 5, nullptr, 10);
        } else if (rest.compare(0, 13, "skipped line ") == 0) {
            outcome.skippedLines.push_back(std::strtol(rest.c_str() + 13, nullptr, 10));
        } else if (rest.compare(0, 15, "instances made:") == 0) {
            std::istringstream counts(rest.substr(15));
            // Cleared first so only the last such line counts; for example, "instances made: 2 0
            // 1" gives {2, 0, 1}.
            outcome.instancesMade.clear();
            for (size_t count = 0; counts >> count;) outcome.instancesMade.push_back(count);
        } else if (rest.compare(0, 17, "calls after line ") == 0) {
            char* end = nullptr;
            const long after = std::strtol(rest.c_str() + 17, &end, 10);
            if (*end == ':') outcome.callsAfterLine[after] = std::strtoull(end + 1, nullptr, 10);
        } else if (rest.compare(0, 5, "call ") == 0) {
            const size_t colon = rest.find(": ");
            if (colon != std::string::npos) outcome.callNames.push_back(rest.substr(colon + 2));
        } else if (rest.compare(0, 15, "uncounted call ") == 0) {
            // rfind is used, so a call name that itself holds ": " stays whole, and the count is
            // read after the last one.
            const size_t colon = rest.rfind(": ");
            if (colon != std::string::npos)
                outcome.uncountedCalls[rest.substr(15, colon - 15)] =
                    std::strtoull(rest.c_str() + colon + 2, nullptr, 10);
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
        // A clean exit resets badLine to 0, meaning the run reached its end.
        outcome.badLine = 0;
        outcome.invariant.clear();
    }
    // A sanitizer report or crash ends the run at the line it was playing.
    outcome.held = outcome.invariant.empty();
    return outcome;
}

}  // namespace

// Builds a fresh sandbox under workDir and runs the child in it with its output sent to a file.
// The output is then classified, and the child's CPU time is added to the process-wide total that
// RunPool reads.
RunOutcome runSession(const ValidateSettings& settings, const std::vector<GeneratedStep>& steps,
                      const std::string& workDir, const RunOptions& options) {
    const fs::path work = fs::u8path(workDir);
    std::error_code ignored;
    // Leftovers from an earlier run in the same directory are removed first. Errors are ignored,
    // so a directory that does not exist yet is fine.
    fs::remove_all(work, ignored);
    for (const char* folder : {"appdata", "tmp", "temp"}) fs::create_directories(work / folder, ignored);
    const fs::path scenario = work / "session.scenario";
    writeText(scenario, scenarioText(steps));
    const fs::path registry = work / "registry.reg";
    // A build manager that does nothing, so clicks export and start it
    // without opening anything on the machine.
    writeText(registry,
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
              "@=\"\\\"/bin/true\\\" \\\"%1\\\"\"\n");

    platform::ChildRequest request;
    request.program = settings.program;
    if (options.validation) {
        // Validation mode hands the scenario to `validate --play`, with each claimed machine
        // family as its own --machine pair. --fail-call and --count-calls are added only when set.
        request.arguments = {"validate", "--play", scenario.u8string(), "--addin", settings.module};
        for (const auto& machine : settings.machines) {
            request.arguments.push_back("--machine");
            request.arguments.push_back(machine);
        }
        if (options.failCall > 0) {
            request.arguments.push_back("--fail-call");
            request.arguments.push_back(std::to_string(options.failCall));
        }
        if (options.countCalls) {
            request.arguments.push_back("--count-calls");
            request.arguments.push_back("yes");
        }
    } else
        request.arguments = {"--addin", settings.module, "--quiet", scenario.u8string()};
    // APPDATA, TMP and TEMP point into this run's sandbox, so concurrent runs do not share files;
    // ZOVA_REGISTRY points at the registry file written above.
    request.environment = {{"APPDATA", (work / "appdata").u8string()},
                           {"TMP", (work / "tmp").u8string()},
                           {"TEMP", (work / "temp").u8string()},
                           {"ZOVA_REGISTRY", registry.u8string()}};
    request.outputFile = (work / "output.txt").u8string();
    request.timeout = std::chrono::seconds(settings.timeoutSeconds);
    const platform::ChildResult result = platform::runChild(request);
    // The timeout is passed here only to word the hang message; the child itself was limited by
    // request.timeout.
    RunOutcome outcome = classify(result, readAll(work / "output.txt"), settings.timeoutSeconds);
    outcome.cpuSeconds = result.cpuSeconds;
    // Feeds the total that RunPool uses to size its gate and to report its CPU share.
    addChildCpu(result.cpuSeconds);
    return outcome;
}

}  // namespace ostrelsim
