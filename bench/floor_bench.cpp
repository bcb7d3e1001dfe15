// Each host event the add-in handles, timed against its floor: the same I/O
// done with plain system calls (bench/floor_twins.h), side by side in this
// process. Prints one table; script/bench builds Release and runs it.
//
//   zova_floor_bench [--rounds N]        the table
//   zova_floor_bench --session N         one session with N setups (run as a
//                                        child process to measure its memory)
//   zova_floor_bench --host-only N       only the host's document of N setups
//   zova_floor_bench --profile OP [S]    one side of OP at 1000 setups for S
//                                        seconds, for a profiler to watch: OP is
//                                        activation, scan or heartbeat (the
//                                        add-in) or the same with "-floor"
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_environment.h"
#include "bench/floor_twins.h"
#include "bench/side_by_side.h"
#include "hostsim/control.h"
#include "zova/core/exmi_impl.h"
#include "zova/util/log.h"

namespace {

using bench::Row;

const char* const kDocument = "Bench";

hostsim::MachineSpec printer(int i) {
    hostsim::MachineSpec machine;
    machine.id = "bench-" + std::to_string(i);
    machine.vendor = "Bench";
    machine.model = "B1";
    machine.description = "Bench printer";
    machine.technology = "PLX";
    return machine;
}

std::string setupName(int i) { return "Setup " + std::to_string(i); }

// A fresh host with one document of `setups` printer setups, and the
// framework object that watches it, its instances made.
struct Session {
    explicit Session(int setups) {
        auto& host = hostsim::Host::instance();
        host.reset();
        host.createDocument(kDocument);
        for (int i = 0; i < setups; ++i) host.addSetup(kDocument, setupName(i), printer(i));
        impl = std::make_unique<ZOVA::EXMIimpl>("Bench Add-In",
                                                std::vector<ZOVA::MachineDefinition>{bench::printerFamily()});
        document = ZOVA::getActiveDocument();
        ZOVA::EnsureUniqueZOVAAttribute(document, {}, false);
        // The setup events reach the framework, as in a running add-in.
        impl->registerSetupHandlers(document);
        impl->ensureExtensibleMachineInstances(document);
    }
    ~Session() {
        impl->unregisterSetupHandlers(document);
        impl->destroyExtensibleMachineInstances(document, nullptr);
        impl.reset();
        document = nullptr;
        hostsim::Host::instance().reset();
    }
    std::unique_ptr<ZOVA::EXMIimpl> impl;
    ZOVA::DocumentPtr document;
};

// Composed once: the floor twins take them ready-made.
const std::string& logPath() {
    static const std::string path =
        (bench::sandbox() / "AppData/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log").string();
    return path;
}

const std::string& probeFolder() {
    static const std::string path = (bench::sandbox() / "Temp/Velmora").string();
    return path;
}

// Runs `operation` once and reads back what it logged: the floor must write
// the same lines, and a probe for each machine file the add-in had written.
bench::LogWork captureWork(const std::function<void()>& operation) {
    const auto before = std::filesystem::file_size(logPath());
    operation();
    std::ifstream in(logPath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(before));
    bench::LogWork work;
    std::string line;
    // "YYYY-MM-DD HH:MM:SS.mmm  source | message"
    while (std::getline(in, line)) {
        if (line.size() < 25) continue;
        const std::string rest = line.substr(25);
        if (rest.rfind("EXMIimpl::handlePotentialNewMachine | Setup \"", 0) == 0 &&
            rest.find("; Technology = \"") != std::string::npos)
            ++work.probes;
        work.lines.push_back(rest);
    }
    return work;
}

Row timedRow(const std::string& name, const std::function<void()>& addin, const bench::LogWork& work,
             const std::string& machineFile, int rounds, int batch, double units, const std::string& target) {
    const auto floor = [&] { bench::floorReplay(work, logPath(), probeFolder(), machineFile); };
    const bench::Medians m = bench::sideBySide(addin, floor, rounds, batch, units);
    return Row{name,
               bench::microseconds(m.addin),
               bench::microseconds(m.floor),
               bench::fixed(m.addin / m.floor, 2),
               "",
               target};
}

std::string growth(const Row& at1, const Row& atN) {
    const double first = std::stod(at1.addin);
    return first > 0 ? "x" + bench::fixed(std::stod(atN.addin) / first, 2) : "";
}

// --- the operations -------------------------------------------------------

Row logLine(int rounds) {
    bench::LogWork work;
    work.lines.push_back("Benchmark::logLine | Document \"Bench\" has 1 setups..");
    const auto addin = [] { ZOVA::log("Document \"Bench\" has 1 setups..", "Benchmark::logLine"); };
    return timedRow("log line", addin, work, "", rounds, 500, 1, "<= 1.2");
}

std::vector<Row> documentScans(int rounds) {
    std::vector<Row> rows;
    // The size of what the simulated host writes for printer(0).
    const std::string machineFile =
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<machine id=\"bench-0\" vendor=\"Bench\" model=\"B1\">\n  <additive "
        "technology=\"PLX\"/>\n</machine>\n";
    for (int setups : {1, 10, 100, 1000}) {
        Session session(setups);
        const auto addin = [&] { session.impl->ensureExtensibleMachineInstances(session.document); };
        const bench::LogWork work = captureWork(addin);
        rows.push_back(timedRow("document scan per setup, " + std::to_string(setups) + " setups", addin, work,
                                machineFile, rounds, std::max(1, 200 / setups), setups, "<= 1.3"));
    }
    for (size_t k = 1; k < rows.size(); ++k) rows[k].growth = growth(rows[0], rows[k]);
    rows[0].growth = "x1.00";
    return rows;
}

std::vector<Row> activations(int rounds) {
    std::vector<Row> rows;
    for (int setups : {2, 1000}) {
        Session session(setups);
        auto& host = hostsim::Host::instance();
        // Two setups take turns, so every call really activates one.
        const auto addin = [&] {
            host.activateSetup(kDocument, setupName(0));
            host.activateSetup(kDocument, setupName(1));
        };
        const bench::LogWork work = captureWork(addin);
        rows.push_back(timedRow("setup activation, " + std::to_string(setups) + "-setup document", addin,
                                work, "", rounds, setups > 100 ? 2 : 100, 2, setups > 100 ? "<= 1.3" : ""));
    }
    rows[1].growth = growth(rows[0], rows[1]);
    rows[0].growth = "x1.00";
    return rows;
}

std::vector<Row> heartBeats(int rounds) {
    std::vector<Row> rows;
    for (int instances : {1, 1000}) {
        Session session(instances);
        // The floor calls the very instances the beat must reach, gathered in
        // an array beforehand: where the factory put them in memory is the
        // implementer's, not the framework's, and costs both sides alike.
        std::vector<ZOVA::IExtensibleMachine*> machines;
        for (const auto& entry : session.impl->machineInstances)
            for (const auto& instance : entry.second.instances) machines.push_back(instance.get());
        const auto addin = [&] { session.impl->onHeartBeat(); };
        const bench::LogWork work = captureWork(addin);
        const auto floor = [&] {
            bench::floorReplay(work, logPath(), probeFolder(), "");
            for (ZOVA::IExtensibleMachine* machine : machines) machine->onHeartBeat();
        };
        const bench::Medians m = bench::sideBySide(addin, floor, rounds, instances > 100 ? 50 : 500, 1);
        rows.push_back(Row{"heartbeat, " + std::to_string(instances) + " instances",
                           bench::microseconds(m.addin), bench::microseconds(m.floor),
                           bench::fixed(m.addin / m.floor, 2), "", instances > 100 ? "<= 2" : ""});
    }
    rows[1].growth = growth(rows[0], rows[1]);
    rows[0].growth = "x1.00";
    return rows;
}

// The host's main thread waits for stop(); the heartbeat is at some point of
// its one-second period when it comes.
Row stopWithHeartBeat(int rounds) {
    std::mt19937 random(12345);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        auto& host = hostsim::Host::instance();
        host.reset();
        host.createDocument(kDocument);
        host.addSetup(kDocument, setupName(0), printer(0));
        auto impl = std::make_unique<ZOVA::EXMIimpl>(
            "Bench Add-In", std::vector<ZOVA::MachineDefinition>{bench::printerFamily()});
        impl->run();
        host.pump(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 999)(random)));
        const auto start = std::chrono::steady_clock::now();
        impl->stop();
        times.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        impl.reset();
        host.reset();
    }
    return Row{"stop() with the heartbeat running",
               bench::microseconds(bench::median(times)),
               "",
               "",
               "",
               "< 50 ms"};
}

// Peak resident memory of a child process that runs one session, or only
// builds the host's document when `hostOnly`.
long sessionPeakKiB(const char* self, int setups, bool hostOnly = false) {
    const pid_t child = fork();
    if (child == 0) {
        const std::string count = std::to_string(setups);
        execl(self, self, hostOnly ? "--host-only" : "--session", count.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

// The whole session's growth, and the share of it that is the simulated
// host's own record of the setups (the same document built, no add-in).
std::vector<Row> memory(const char* self) {
    std::vector<double> empty, full, hostEmpty, hostFull;
    // Peak resident memory wanders by a hundred KiB or so from run to run
    // (where the allocator and the kernel happen to place things); the median
    // of several runs holds still.
    for (int i = 0; i < 7; ++i) {
        empty.push_back(static_cast<double>(sessionPeakKiB(self, 0)));
        full.push_back(static_cast<double>(sessionPeakKiB(self, 1000)));
        hostEmpty.push_back(static_cast<double>(sessionPeakKiB(self, 0, true)));
        hostFull.push_back(static_cast<double>(sessionPeakKiB(self, 1000, true)));
    }
    const auto mib = [](double kib) { return bench::fixed(kib / 1024.0, 2) + " MiB"; };
    const double emptyKiB = bench::median(empty);
    const double fullKiB = bench::median(full);
    const double hostEmptyKiB = bench::median(hostEmpty);
    const double hostFullKiB = bench::median(hostFull);
    return {Row{"peak memory, 1000 setups vs empty session", mib(fullKiB), mib(emptyKiB),
                "+" + mib(fullKiB - emptyKiB), "", "<= +1 MB"},
            Row{"  of which the simulated host's setups", mib(hostFullKiB), mib(hostEmptyKiB),
                "+" + mib(hostFullKiB - hostEmptyKiB), "", ""}};
}

// A whole session in this (child) process: start, scan, stop.
int session(int setups) {
    auto& host = hostsim::Host::instance();
    host.reset();
    host.createDocument(kDocument);
    for (int i = 0; i < setups; ++i) host.addSetup(kDocument, setupName(i), printer(i));
    auto impl = std::make_unique<ZOVA::EXMIimpl>(
        "Bench Add-In", std::vector<ZOVA::MachineDefinition>{bench::printerFamily()});
    impl->run();
    impl->stop();
    impl.reset();
    host.reset();
    return 0;
}

// The host's part of session(): the same document, no add-in.
int hostOnly(int setups) {
    auto& host = hostsim::Host::instance();
    host.reset();
    host.createDocument(kDocument);
    for (int i = 0; i < setups; ++i) host.addSetup(kDocument, setupName(i), printer(i));
    host.reset();
    return 0;
}

// The add-in's side of one operation alone, over and over for `seconds`: a
// steady target for a profiler.
int profile(const std::string& operation, double seconds) {
    const int setups = 1000;
    Session session(setups);
    auto& host = hostsim::Host::instance();
    std::function<void()> call;
    std::string machineFile;
    const std::string name = operation.substr(0, operation.find('-'));
    if (name == "activation")
        call = [&] {
            host.activateSetup(kDocument, setupName(0));
            host.activateSetup(kDocument, setupName(1));
        };
    else if (name == "scan") {
        call = [&] { session.impl->ensureExtensibleMachineInstances(session.document); };
        machineFile = std::string(135, 'x');
    } else if (name == "heartbeat")
        call = [&] { session.impl->onHeartBeat(); };
    if (!call || (name != operation && operation != name + "-floor")) {
        std::fprintf(stderr,
                     "zova_floor_bench: --profile takes activation, scan or heartbeat, each with -floor or not\n");
        return 2;
    }
    if (name != operation) {
        // The floor's twin of the same work.
        const bench::LogWork work = captureWork(call);
        call = [&, work] { bench::floorReplay(work, logPath(), probeFolder(), machineFile); };
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long calls = 0;
    while (std::chrono::steady_clock::now() < end) {
        call();
        ++calls;
    }
    std::printf("%s, %d setups: %ld calls in %.1f s\n", operation.c_str(), setups, calls, seconds);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bench::sandbox();
    if (argc == 3 && (std::string(argv[1]) == "--session" || std::string(argv[1]) == "--host-only")) {
        const int setups = std::atoi(argv[2]);
        const int result = std::string(argv[1]) == "--session" ? session(setups) : hostOnly(setups);
        std::filesystem::remove_all(bench::sandbox());
        return result;
    }
    if (argc >= 3 && std::string(argv[1]) == "--profile") {
        const int result = profile(argv[2], argc >= 4 ? std::atof(argv[3]) : 5.0);
        std::filesystem::remove_all(bench::sandbox());
        return result;
    }
    int rounds = 21;
    if (argc == 3 && std::string(argv[1]) == "--rounds") rounds = std::max(1, std::atoi(argv[2]));

    std::vector<Row> rows;
    rows.push_back(logLine(rounds));
    for (Row& row : documentScans(rounds)) rows.push_back(row);
    for (Row& row : activations(rounds)) rows.push_back(row);
    for (Row& row : heartBeats(rounds)) rows.push_back(row);
    rows.push_back(stopWithHeartBeat(rounds));
    for (Row& row : memory("/proc/self/exe")) rows.push_back(row);
    bench::printTable(rows);
    std::filesystem::remove_all(bench::sandbox());
    return 0;
}
