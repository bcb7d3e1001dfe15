// `ostrel-sim validate`: the command line, the runs (each in its own child,
// J at a time), progress and the summary.
#include "hostsim/validate/validate.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "hostsim/sim/tokenizer.h"
#include "hostsim/validate/shrinker.h"
#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

const char* const kUsage =
    "Usage: ostrel-sim validate --addin MODULE [--seed S] [--runs K] [--steps N] [--level 1..10]\n"
    "                           [--machine \"OPTIONS\"]... [--timeout SEC] [--jobs J] [--out DIR]\n"
    "       ostrel-sim validate --addin MODULE --reproduce SEED [same options]\n";

struct Options {
    ValidateSettings settings;
    uint64_t seed = 0;
    bool seedGiven = false;
    long runs = 20;
    long steps = 200;
    long jobs = 1;
    std::vector<std::string> machines;
    std::string play;
};

int badArguments(const std::string& what) {
    std::cerr << "ostrel-sim validate: " << what << "\n" << kUsage;
    return kValidateBadArguments;
}

bool number(const char* text, long min, long max, long& value) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (!*text || *end || errno == ERANGE || parsed < min || parsed > max) return false;
    value = static_cast<long>(parsed);
    return true;
}

bool seedNumber(const char* text, uint64_t& value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (!*text || *text == '-' || *end || errno == ERANGE) return false;
    value = parsed;
    return true;
}

// The options of `setup add` that describe a machine.
std::string machineError(const std::string& machine) {
    static const std::set<std::string> keys = {"id", "vendor", "model", "description", "technology", "raw"};
    static const std::set<std::string> flags = {"writefails", "machine"};
    try {
        const auto words = splitLine(machine);
        if (words.empty())
            return "--machine needs options of `setup add`, such as \"vendor=Acme technology=FFF\"";
        for (const auto& word : words) {
            const size_t equals = word.text.find('=');
            if (equals != std::string::npos && equals < word.firstQuoted) {
                if (!keys.count(word.text.substr(0, equals)))
                    return "unknown machine option \"" + word.text.substr(0, equals + 1) + "\" in --machine";
            } else if (word.quoted || !flags.count(word.text)) {
                return "unexpected \"" + word.text + "\" in --machine";
            }
        }
    } catch (const std::exception& e) {
        return std::string("--machine: ") + e.what();
    }
    return "";
}

struct Failure {
    uint64_t seed;
    std::string invariant;
    std::string file;
    size_t steps;
};

}  // namespace

int validateMain(int argc, char** argv) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() { return argv[++i]; };
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsage;
            return kValidateHeld;
        }
        if (!hasValue) return badArguments(argument + " needs a value");
        if (argument == "--addin") {
            o.settings.module = value();
        } else if (argument == "--seed" || argument == "--reproduce") {
            if (!seedNumber(value(), o.seed))
                return badArguments("bad seed \"" + std::string(argv[i]) + "\"");
            o.seedGiven = true;
            if (argument == "--reproduce") o.runs = 1;
        } else if (argument == "--runs") {
            if (!number(value(), 1, 100000000, o.runs)) return badArguments("--runs takes a number from 1");
        } else if (argument == "--steps") {
            if (!number(value(), 1, 1000000, o.steps)) return badArguments("--steps takes a number from 1");
        } else if (argument == "--level") {
            long level = 0;
            if (!number(value(), 1, 10, level)) return badArguments("--level takes a number from 1 to 10");
            o.settings.level = static_cast<int>(level);
        } else if (argument == "--machine") {
            const std::string machine = value();
            const std::string error = machineError(machine);
            if (!error.empty()) return badArguments(error);
            o.machines.push_back(machine);
        } else if (argument == "--timeout") {
            long seconds = 0;
            if (!number(value(), 1, 86400, seconds)) return badArguments("--timeout takes seconds from 1");
            o.settings.timeoutSeconds = static_cast<int>(seconds);
        } else if (argument == "--jobs") {
            if (!number(value(), 1, 256, o.jobs)) return badArguments("--jobs takes a number from 1");
        } else if (argument == "--out") {
            o.settings.outDir = value();
        } else if (argument == "--play") {
            o.play = value();
        } else {
            return badArguments("unknown option " + argument);
        }
    }
    if (o.settings.module.empty()) return badArguments("--addin MODULE is required");
    if (!o.play.empty()) return playValidationRun(o.settings.module, o.play);

    std::error_code error;
    const fs::path module = fs::absolute(fs::u8path(o.settings.module), error);
    if (error || !fs::is_regular_file(module, error)) {
        std::cerr << "ostrel-sim validate: cannot load the add-in \"" << o.settings.module
                  << "\": no such file\n";
        return kValidateLoadFailed;
    }
    o.settings.module = module.u8string();
    o.settings.program = platform::currentExecutablePath();
    if (o.settings.program.empty()) {
        std::cerr << "ostrel-sim validate: cannot find this program's own path\n";
        return kValidateBadArguments;
    }
    if (o.settings.outDir.empty()) o.settings.outDir = "ostrel-validate";
    o.settings.outDir = fs::absolute(fs::u8path(o.settings.outDir), error).u8string();
    fs::create_directories(fs::u8path(o.settings.outDir) / "work", error);
    if (error)
        return badArguments("cannot make the folder \"" + o.settings.outDir + "\": " + error.message());
    if (!o.seedGiven)
        o.seed = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                 1000000000ull;

    std::cout << "ostrel-sim validate: " << o.settings.module << ", seeds " << o.seed << " to "
              << o.seed + static_cast<uint64_t>(o.runs) - 1 << ", " << o.steps << " steps per run, level "
              << o.settings.level << std::endl;

    const bool terminal = platform::standardErrorIsTerminal();
    const auto started = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::atomic<long> next{0};
    long done = 0;
    uint64_t steps = 0;
    std::vector<Failure> failures;
    std::atomic<bool> loadFailed{false};

    auto progress = [&](bool final) {
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const long rate = seconds > 0 ? static_cast<long>(static_cast<double>(steps) / seconds) : 0;
        const std::string text = "runs " + std::to_string(done) + "/" + std::to_string(o.runs) + ", " +
                                 std::to_string(steps) + " steps, " + std::to_string(rate) + " steps/s, " +
                                 std::to_string(failures.size()) + " failed";
        if (terminal)
            std::cerr << "\r" << text << (final ? "\n" : "") << std::flush;
        else if (!final && done % 10 == 0)
            std::cerr << text << "\n";
    };

    auto worker = [&]() {
        for (;;) {
            const long index = next++;
            if (index >= o.runs || loadFailed) return;
            const uint64_t seed = o.seed + static_cast<uint64_t>(index);
            SessionRequest request{seed, static_cast<int>(o.steps), o.settings.level, o.machines};
            const auto session = generateSession(request);
            const std::string work =
                (fs::u8path(o.settings.outDir) / "work" / std::to_string(seed)).u8string();
            RunOutcome outcome = runSession(o.settings, session, work);
            if (outcome.loadFailed) {
                std::lock_guard<std::mutex> lock(mutex);
                if (!loadFailed) std::cerr << outcome.detail << "\n";
                loadFailed = true;
                return;
            }
            if (!outcome.held) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    std::cerr << (terminal ? "\n" : "") << "seed " << seed
                              << ": broken: " << outcome.invariant
                              << (outcome.detail.empty() ? "" : ": " + outcome.detail) << "; shrinking\n";
                }
                RunOutcome last = outcome;
                const auto shrunk =
                    shrinkSession(o.settings, session, outcome.invariant, work + "-shrink", 800, last);
                const std::string firstBad =
                    last.badLine > 0 && static_cast<size_t>(last.badLine) <= shrunk.size()
                        ? "line " + std::to_string(last.badLine) + ": " +
                              shrunk[static_cast<size_t>(last.badLine) - 1].text()
                        : "the end of the session (the final stop)";
                const std::string file = writeShrunkScenario(o.settings, seed, shrunk, last, firstBad);
                std::error_code ignored;
                fs::remove_all(fs::u8path(work + "-shrink"), ignored);
                std::lock_guard<std::mutex> lock(mutex);
                failures.push_back({seed, outcome.invariant, file, shrunk.size()});
                std::cerr << "seed " << seed << ": " << shrunk.size() << " steps in " << file
                          << "\n  replay: ostrel-sim --addin " << o.settings.module << " " << file << "\n";
            }
            std::error_code ignored;
            fs::remove_all(fs::u8path(work), ignored);
            std::lock_guard<std::mutex> lock(mutex);
            ++done;
            steps += session.size();
            progress(false);
        }
    };
    std::vector<std::thread> workers;
    for (long i = 0; i < o.jobs; ++i) workers.emplace_back(worker);
    for (auto& thread : workers) thread.join();
    if (loadFailed) return kValidateLoadFailed;

    progress(true);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << "ostrel-sim validate: " << done << " runs, " << steps << " steps in "
              << static_cast<long>(seconds) << " s ("
              << (seconds > 0 ? static_cast<long>(static_cast<double>(steps) / seconds) : 0) << " steps/s), "
              << failures.size() << " failed" << std::endl;
    for (const auto& failure : failures)
        std::cout << "  seed " << failure.seed << ": " << failure.invariant << " (" << failure.steps
                  << " steps): " << failure.file << std::endl;
    std::error_code ignored;
    fs::remove(fs::u8path(o.settings.outDir) / "work", ignored);
    return failures.empty() ? kValidateHeld : kValidateBroken;
}

}  // namespace ostrelsim
