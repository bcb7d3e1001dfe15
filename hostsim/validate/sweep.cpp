// `ostrel-sim validate --sweep SCENARIO`, as SQLite's tests fail each
// allocation and I/O call in turn: one fault-free play that counts the host
// calls the add-in makes, then one play per counted call with that call
// alone answering its failure form, each checked against every invariant;
// a failing play is shrunk to a scenario that fails the call by name.
#include "hostsim/validate/sweep.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

#include "hostsim/validate/pool.h"
#include "hostsim/validate/shrinker.h"
#include "hostsim/validate/validate.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

constexpr size_t kMostShrunk = 24;

GeneratedStep lineStep(const std::string& text) {
    GeneratedStep step;
    step.words = {text};
    step.fixed = 1;
    return step;
}

bool isExpectation(const std::string& line) {
    const size_t start = line.find_first_not_of(" \t");
    return start != std::string::npos && line.compare(start, 7, "expect ") == 0;
}

// One failing play: which call failed (its ordinal, or its name for a call
// only the heartbeat makes) and how the play ended.
struct Failed {
    uint64_t ordinal = 0;
    std::string name;
    RunOutcome outcome;
};

}  // namespace

std::vector<GeneratedStep> failingCallAt(const std::vector<GeneratedStep>& steps, uint64_t ordinal,
                                         const std::map<long, uint64_t>& callsAfterLine,
                                         const std::vector<std::string>& callNames) {
    if (ordinal == 0 || ordinal > callNames.size()) return {};
    const std::string& name = callNames[ordinal - 1];
    // The line during which the call was made: the first whose count passed it.
    long line = -1;
    uint64_t before = 0;
    for (const auto& pair : callsAfterLine) {
        if (pair.second >= ordinal) {
            line = pair.first;
            break;
        }
        before = pair.second;
    }
    uint64_t k = 0;
    for (uint64_t j = before + 1; j <= ordinal; ++j)
        if (callNames[j - 1] == name) ++k;
    std::vector<GeneratedStep> result = steps;
    const GeneratedStep fail = lineStep("fail " + name + " at " + std::to_string(k));
    if (line < 0)
        result.push_back(fail);  // the final stop
    else if (line == 0)
        result.insert(result.begin(), fail);  // the first run: a line before it meets it
    else
        result.insert(result.begin() + std::min<long>(line - 1, static_cast<long>(result.size())), fail);
    return result;
}

int sweepScenario(const SweepRequest& request) {
    const ValidateSettings& settings = request.settings;
    std::ifstream in(fs::u8path(request.scenario), std::ios::binary);
    if (!in) {
        std::cerr << "ostrel-sim validate: cannot read the scenario \"" << request.scenario << "\"\n";
        return kValidateBadArguments;
    }
    std::vector<GeneratedStep> steps, withoutExpectations;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        steps.push_back(lineStep(line));
        // Kept as a blank line, so that the lines keep their numbers.
        withoutExpectations.push_back(lineStep(isExpectation(line) ? "" : line));
    }
    const std::string stem = fs::u8path(request.scenario).stem().u8string();
    std::cout << "ostrel-sim validate: " << settings.module << ", sweep of " << request.scenario << std::endl;

    RunPool pool(request.jobs);
    const fs::path work = fs::u8path(settings.outDir) / "work";
    std::error_code ignored;
    RunOptions counting;
    counting.countCalls = true;
    const RunOutcome first = runSession(settings, steps, (work / "count").u8string(), counting);
    fs::remove_all(work / "count", ignored);
    if (first.loadFailed) {
        std::cerr << first.detail << "\n";
        return kValidateLoadFailed;
    }
    if (!first.held) {
        std::cout << "ostrel-sim validate: the scenario does not hold without a fault: "
                  << (first.badLine > 0 ? "line " + std::to_string(first.badLine) : std::string("at its end"))
                  << ": " << first.invariant << (first.detail.empty() ? "" : ": " + first.detail)
                  << std::endl;
        return kValidateBroken;
    }
    const uint64_t counted = first.callNames.size();
    // Calls only the heartbeat makes are failed by name: the first of them.
    const std::set<std::string> countedNames(first.callNames.begin(), first.callNames.end());
    std::vector<std::string> byName;
    for (const auto& pair : first.uncountedCalls)
        if (!countedNames.count(pair.first)) byName.push_back(pair.first);
    std::cout << "  " << counted << " host calls counted, " << byName.size()
              << " more made only by the heartbeat (swept by name)" << std::endl;

    std::mutex mutex;
    std::vector<Failed> failed;
    std::vector<size_t> made = first.instancesMade;
    long done = 0;
    const long total = static_cast<long>(counted + byName.size());
    pool.run(total, [&](long index) {
        const std::string folder = (work / ("call-" + std::to_string(index + 1))).u8string();
        Failed play;
        if (static_cast<uint64_t>(index) < counted) {
            RunOptions options;
            options.failCall = static_cast<uint64_t>(index) + 1;
            play.ordinal = options.failCall;
            play.outcome = runSession(settings, withoutExpectations, folder, options);
        } else {
            play.name = byName[static_cast<size_t>(index) - counted];
            auto lines = withoutExpectations;
            lines.insert(lines.begin(), lineStep("fail " + play.name));
            play.outcome = runSession(settings, lines, folder);
        }
        fs::remove_all(fs::u8path(folder), ignored);
        std::lock_guard<std::mutex> lock(mutex);
        ++done;
        for (size_t i = 0; i < made.size() && i < play.outcome.instancesMade.size(); ++i)
            made[i] += play.outcome.instancesMade[i];
        if (!play.outcome.held) {
            std::cerr << "host call "
                      << (play.ordinal
                              ? std::to_string(play.ordinal) + " (" + first.callNames[play.ordinal - 1] + ")"
                              : play.name + " (the heartbeat's)")
                      << ": broken: " << play.outcome.invariant
                      << (play.outcome.detail.empty() ? "" : ": " + play.outcome.detail) << "\n";
            failed.push_back(std::move(play));
        }
        if (done % 100 == 0)
            std::cerr << "swept " << done << "/" << total << ", " << failed.size() << " failed\n";
        return true;
    });

    // Shrunk: the first failure of each kind (invariant, call and the shape
    // of what broke), so that a fault behind many calls costs one shrinking;
    // past kMostShrunk kinds the rest are listed unshrunk.
    std::sort(failed.begin(), failed.end(), [](const Failed& a, const Failed& b) {
        return a.ordinal != b.ordinal ? (a.ordinal == 0 ? false : b.ordinal == 0 || a.ordinal < b.ordinal)
                                      : a.name < b.name;
    });
    std::set<std::string> kinds;
    std::vector<std::string> written, unshrunk;
    for (const Failed& play : failed) {
        const std::string name = play.ordinal ? first.callNames[play.ordinal - 1] : play.name;
        const std::string kind =
            play.outcome.invariant + "\n" + name + "\n" + faultShape(play.outcome.detail);
        if (kinds.count(kind)) continue;
        kinds.insert(kind);
        if (kinds.size() > kMostShrunk) {
            unshrunk.push_back("host call " +
                               (play.ordinal ? std::to_string(play.ordinal) + " (" + name + ")" : name) +
                               ": " + play.outcome.invariant + ": " + play.outcome.detail);
            continue;
        }
        std::vector<GeneratedStep> lines;
        std::string origin = "sweep of " + request.scenario + ", host call ";
        if (play.ordinal) {
            lines = failingCallAt(withoutExpectations, play.ordinal, first.callsAfterLine, first.callNames);
            origin += std::to_string(play.ordinal) + " (" + name + ") failing";
        } else {
            lines = withoutExpectations;
            lines.insert(lines.begin(), lineStep("fail " + name));
            origin += name + " (the heartbeat's first) failing";
        }
        const std::string shrinkWork = (work / "shrink").u8string();
        RunOutcome last = runSession(settings, lines, shrinkWork);
        if (!last.held && last.invariant == play.outcome.invariant &&
            faultShape(last.detail) == faultShape(play.outcome.detail))
            lines = shrinkSession(settings, lines, play.outcome.invariant, shrinkWork, 400, last);
        else
            last = play.outcome;  // the named failure did not replay it: handed back as it is
        fs::remove_all(fs::u8path(shrinkWork), ignored);
        const std::string file = writeShrunkScenario(
            settings,
            "sweep-" + stem + "-" +
                (play.ordinal ? "call-" + std::to_string(play.ordinal) : "heartbeat-" + name),
            origin, lines, last);
        written.push_back(file);
        std::cerr << "  " << lines.size() << " steps in " << file << "\n";
    }

    std::cout << "ostrel-sim validate: swept " << total << " host calls (" << counted << " counted, "
              << byName.size() << " by name), " << total - static_cast<long>(failed.size()) << " held, "
              << failed.size() << " failed, in " << static_cast<long>(std::lround(pool.seconds()))
              << " s (CPU " << pool.cpuShare() << ", up to " << pool.peakJobs() << " runs at once)"
              << std::endl;
    for (const auto& file : written) std::cout << "  " << file << std::endl;
    if (!unshrunk.empty()) {
        std::cout << "  " << unshrunk.size() << " more kinds of failure, not shrunk:" << std::endl;
        for (const auto& failure : unshrunk) std::cout << "    " << failure << std::endl;
    }
    const bool matched = familiesMadeInstances(settings.machines, made, std::cout);
    if (!failed.empty()) return kValidateBroken;
    return matched ? kValidateHeld : kValidateBadArguments;
}

}  // namespace ostrelsim
