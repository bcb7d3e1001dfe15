// Random host sessions against QuelvarAddIn, held after every step against the
// product model (product_model.h). A mismatch is shrunk to a short scenario,
// printed as ostrel-sim plays it (with the expectation that states the broken
// rule), replayed in a plain ostrel-sim to show that it fails there too, and
// fails the test.
//
// Options (after the GoogleTest ones), each also an environment variable:
//   --steps=N          steps in all (ZOVA_MODEL_STEPS; default 50000)
//   --first-seed=S     the first session's seed (ZOVA_MODEL_SEED; default 1)
//   --session-steps=N  steps per session (ZOVA_MODEL_SESSION_STEPS; default 500)
//   --findings=DIR     also write each shrunk scenario to DIR/model-<seed>.scenario (ZOVA_MODEL_FINDINGS)
//   --max-failures=N   sessions that may fail before the test stops looking (ZOVA_MODEL_MAX_FAILURES; default
//   3)
//   --level=N          the generator's level, 1 to 7 (ZOVA_MODEL_LEVEL; default 5, see below)
//   --shrink=0         name each failing session's first mismatch without shrinking it (ZOVA_MODEL_SHRINK),
//                      to survey many seeds quickly
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "hostsim/validate/generator.h"
#include "hostsim/validate/shrinker.h"
#include "machine_claim.h"
#include "platform/child_process.h"
#include "session_player.h"

namespace {

namespace fs = std::filesystem;
using ostrelsim::GeneratedStep;
using productmodel::Mismatch;
using productmodel::PlayOutcome;

struct Options {
    long steps = 50000;
    unsigned long long firstSeed = 1;
    long sessionSteps = 500;
    long maxFailures = 3;
    std::string findings;
    bool shrink = true;
    int level = 5;
};

Options options;

// The suite plays level 5: host faults up to exports that fail and machine
// files that fail to write or hold raw text. Levels 6 and 7 add outages of the
// user interface and the application, after which the model demands nothing
// of the toolbar until the add-in is stopped (product_model.h). Left out at
// every level, as no user could say what the toolbar should show:
// setup events raised without their setup (the host claims a change it did
// not make), and machine files that are not well-formed XML (the framework
// lets the parse error end the whole document event that read it, so what the
// other setups of that document get depends on the order of the walk).

// The Quelvar family as the generator should offer it: by everything, by its
// id alone (in capitals, beside a vendor another machine has), by technology.
const std::vector<std::string> kClaimedMachines = {
    "id=893a0f43-8e63-4afd-ba1f-c6eb4326140d vendor=Quelvar technology=PLX",
    "id=893A0F43-8E63-4AFD-BA1F-C6EB4326140D vendor=Other", "vendor=Tesaro technology=PLX"};

std::vector<GeneratedStep> session(unsigned long long seed, int steps) {
    ostrelsim::SessionRequest request;
    request.seed = seed;
    request.steps = steps;
    request.level = options.level;
    request.machines = kClaimedMachines;
    std::vector<GeneratedStep> kept;
    for (auto& step : ostrelsim::generateSession(request)) {
        if (step.words.size() >= 2 && step.words[0] == "setup" && step.words[1] == "raise") continue;
        for (size_t word = step.words.size(); word-- > step.fixed;)
            if (step.words[word].compare(0, 4, "raw=") == 0 &&
                !productmodel::wellFormedMachineFile(step.words[word]))
                step.words.erase(step.words.begin() + static_cast<long>(word));
        kept.push_back(std::move(step));
    }
    return kept;
}

// This run's folder, named before the sessions point TMP and TEMP elsewhere.
const fs::path& workRoot() {
    static const fs::path root = fs::temp_directory_path() / ("zova-model-" + std::to_string(::getpid()));
    return root;
}

productmodel::PlayerSettings settings(const std::string& folder) {
    const fs::path work = workRoot() / folder;
    fs::create_directories(work);
    return {QUELVAR_ADDIN_MODULE, START_RECORDER, work.u8string()};
}

// The shrunk session as a scenario: the steps, with the line that states the
// broken rule after the step that broke it.
std::string scenarioText(unsigned long long seed, const std::vector<GeneratedStep>& steps,
                         const Mismatch& mismatch, bool replayFails) {
    std::string text = "# Product model: seed " + std::to_string(seed) + ", level " +
                       std::to_string(options.level) + "\n# Broken rule: " + mismatch.rule + "\n#   " +
                       mismatch.detail +
                       "\n# Replay with APPDATA, TMP and TEMP pointing into a fresh folder (TEMP holding a "
                       "Velmora folder) and a\n"
                       "# build manager registered in the file ZOVA_REGISTRY names: ostrel-sim --addin "
                       "QuelvarAddIn.so <this file>\n";
    if (!replayFails) text += "# Note: a plain replay of these lines did not fail; the model run did.\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        text += steps[i].text() + "\n";
        if (i == mismatch.step && !mismatch.expectation.empty()) text += mismatch.expectation + "\n";
    }
    return text;
}

// Whether plain ostrel-sim fails on the scenario, in a sandbox of its own.
bool plainReplayFails(const std::string& scenario) {
    const fs::path work = fs::u8path(settings("replay").workRoot);
    for (const char* folder : {"appdata", "tmp", "temp/Velmora"}) fs::create_directories(work / folder);
    { std::ofstream(work / "replay.scenario", std::ios::binary) << scenario; }
    productmodel::writeBuildManagerRegistry((work / "registry.reg").u8string(), START_RECORDER);
    platform::ChildRequest request;
    request.program = OSTREL_SIM;
    request.arguments = {"--addin", QUELVAR_ADDIN_MODULE, "--quiet", (work / "replay.scenario").u8string()};
    request.environment = {{"APPDATA", (work / "appdata").u8string()},
                           {"TMP", (work / "tmp").u8string()},
                           {"TEMP", (work / "temp").u8string()},
                           {"ZOVA_REGISTRY", (work / "registry.reg").u8string()},
                           {"ZOVA_START_LOG", (work / "starts.txt").u8string()}};
    request.outputFile = (work / "output.txt").u8string();
    request.timeout = std::chrono::seconds(120);
    const platform::ChildResult result = platform::runChild(request);
    if (result.end != platform::ChildResult::End::Exited || result.code == 0) return false;
    // Failed by the expectation that states the rule, not by a line in error.
    std::ifstream output(work / "output.txt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(output)), std::istreambuf_iterator<char>());
    return text.find("expectation failed") != std::string::npos;
}

// Shrinks a failing session to a short scenario that fails the same way and
// reports it; answers the scenario text.
std::string reportFailure(unsigned long long seed, std::vector<GeneratedStep> steps, Mismatch mismatch) {
    const auto player = settings("shrink");
    Mismatch last = mismatch;
    auto failsAlike = [&](const std::vector<GeneratedStep>& candidate, bool refuseErrors) {
        const PlayOutcome outcome = productmodel::playSession(player, candidate, refuseErrors);
        if (!outcome.mismatch || outcome.mismatch->rule != mismatch.rule) return false;
        last = *outcome.mismatch;
        return true;
    };
    // Lines that name what a dropped step made are refused by the host and
    // change nothing, so the shrinking plays past them; they are left out at
    // the end, so that the scenario plays in plain ostrel-sim, where a refused
    // line ends the play.
    std::vector<GeneratedStep> shrunk = ostrelsim::shrinkSteps(
        steps, [&](const std::vector<GeneratedStep>& candidate) { return failsAlike(candidate, false); }, 800,
        static_cast<long>(mismatch.step + 1));
    const PlayOutcome tolerant = productmodel::playSession(player, shrunk, false);
    std::vector<GeneratedStep> played;
    for (size_t i = 0; i < shrunk.size(); ++i)
        if (std::find(tolerant.refused.begin(), tolerant.refused.end(), i) == tolerant.refused.end())
            played.push_back(shrunk[i]);
    if (failsAlike(played, true)) {
        shrunk = played;
    } else {
        shrunk = ostrelsim::shrinkSteps(
            steps, [&](const std::vector<GeneratedStep>& candidate) { return failsAlike(candidate, true); },
            800, static_cast<long>(mismatch.step + 1));
        failsAlike(shrunk, true);
    }
    std::string text = scenarioText(seed, shrunk, last, false);
    text = scenarioText(seed, shrunk, last, plainReplayFails(text));
    if (!options.findings.empty()) {
        fs::create_directories(fs::u8path(options.findings));
        std::ofstream(fs::u8path(options.findings) / ("model-level" + std::to_string(options.level) +
                                                      "-seed" + std::to_string(seed) + ".scenario"),
                      std::ios::binary)
            << text;
    }
    return text;
}

TEST(ProductModel, RandomSessionsShowTheUserWhatTheModelSays) {
    const auto player = settings("play");
    const auto started = std::chrono::steady_clock::now();
    long played = 0, failures = 0;
    for (unsigned long long seed = options.firstSeed;
         played < options.steps && failures < options.maxFailures; ++seed) {
        const int length = static_cast<int>(std::min(options.sessionSteps, options.steps - played));
        const auto steps = session(seed, length);
        const PlayOutcome outcome = productmodel::playSession(player, steps, false);
        ASSERT_TRUE(outcome.loadError.empty()) << outcome.loadError;
        played += static_cast<long>(outcome.played);
        if (!outcome.mismatch) continue;
        ++failures;
        std::cout << "seed " << seed << ": step " << outcome.mismatch->step + 1 << " ("
                  << steps[outcome.mismatch->step].text() << "): " << outcome.mismatch->rule << ": "
                  << outcome.mismatch->detail << "; shrinking" << std::endl;
        ADD_FAILURE() << "seed " << seed << ": " << outcome.mismatch->rule << "\n"
                      << (options.shrink ? reportFailure(seed, steps, *outcome.mismatch) : "");
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "product model: " << played << " steps in " << static_cast<long>(seconds) << " s ("
              << static_cast<long>(played / (seconds > 0 ? seconds : 1)) << " steps/s), " << failures
              << " failed" << std::endl;
    std::error_code ignored;
    fs::remove_all(workRoot(), ignored);
}

bool option(const std::string& argument, const char* name, std::string& value) {
    const std::string prefix = std::string(name) + "=";
    if (argument.compare(0, prefix.size(), prefix) != 0) return false;
    value = argument.substr(prefix.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    auto fromEnvironment = [](const char* name, std::string& value) {
        if (const char* text = std::getenv(name)) value = text;
    };
    std::string steps, seed, sessionSteps, maxFailures, shrink, level;
    fromEnvironment("ZOVA_MODEL_STEPS", steps);
    fromEnvironment("ZOVA_MODEL_SEED", seed);
    fromEnvironment("ZOVA_MODEL_SESSION_STEPS", sessionSteps);
    fromEnvironment("ZOVA_MODEL_MAX_FAILURES", maxFailures);
    fromEnvironment("ZOVA_MODEL_FINDINGS", options.findings);
    fromEnvironment("ZOVA_MODEL_SHRINK", shrink);
    fromEnvironment("ZOVA_MODEL_LEVEL", level);
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!(option(argument, "--steps", steps) || option(argument, "--first-seed", seed) ||
              option(argument, "--session-steps", sessionSteps) ||
              option(argument, "--findings", options.findings) ||
              option(argument, "--max-failures", maxFailures) || option(argument, "--shrink", shrink) ||
              option(argument, "--level", level))) {
            std::cerr << "model_test: unknown option " << argument << "\n";
            return 2;
        }
    }
    try {
        if (!steps.empty()) options.steps = std::stol(steps);
        if (!seed.empty()) options.firstSeed = std::stoull(seed);
        if (!sessionSteps.empty()) options.sessionSteps = std::stol(sessionSteps);
        if (!maxFailures.empty()) options.maxFailures = std::stol(maxFailures);
        if (!shrink.empty()) options.shrink = std::stol(shrink) != 0;
        if (!level.empty()) options.level = static_cast<int>(std::stol(level));
    } catch (const std::exception&) {
        std::cerr << "model_test: --steps, --first-seed, --session-steps and --max-failures take numbers\n";
        return 2;
    }
    if (options.steps < 1 || options.sessionSteps < 1 || options.maxFailures < 1) {
        std::cerr << "model_test: counts start at 1\n";
        return 2;
    }
    if (options.level < 1 || options.level > 7) {
        std::cerr << "model_test: --level takes 1 to 7 (the model does not follow failing host calls)\n";
        return 2;
    }
    return RUN_ALL_TESTS();
}
