// ostrel-sim run as a program from a test: the scenario written to the
// sandbox, the program's exit status and its two output streams read back.
// Main thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/host_test.h"

namespace testsupport {

namespace fs = std::filesystem;

struct SimRun {
    int status = -1;
    std::string out, err;
};

class OstrelSim : public HostTest {
protected:
    // Plays `scenario` (a text) with ostrel-sim and the event-printer module.
    SimRun play(const std::string& scenario, const std::string& options = "") {
        return playWith({EVENT_PRINTER_MODULE}, scenario, options);
    }
    // Plays `scenario` with these add-in modules, loaded in this order.
    SimRun playWith(const std::vector<std::string>& modules, const std::string& scenario,
                    const std::string& options = "") {
        const fs::path file = sandbox.root() / "test.scenario";
        writeFile(file, scenario);
        std::string arguments;
        for (const auto& module : modules) arguments += "--addin \"" + module + "\" ";
        return runSim(arguments + options + " \"" + file.string() + "\"");
    }
    SimRun runSim(const std::string& arguments) {
        const fs::path out = sandbox.root() / "out.txt", err = sandbox.root() / "err.txt";
        const std::string command = "\"" + std::string(OSTREL_SIM) + "\" " + arguments + " >\"" +
                                    out.string() + "\" 2>\"" + err.string() + "\"";
#if defined(_WIN32)
        // cmd.exe takes away the first and the last quote of the whole line.
        const std::string line = "\"" + command + "\"";
#else
        const std::string& line = command;
#endif
        SimRun run;
        run.status = exitStatus(std::system(line.c_str()));
        // Windows writes text-mode output with CR LF line ends.
        run.out = withoutCarriageReturns(readFile(out));
        run.err = withoutCarriageReturns(readFile(err));
        return run;
    }
    static std::string withoutCarriageReturns(std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    static int exitStatus(int system) {
#if defined(_WIN32)
        return system;
#else
        return (system >> 8) & 0xFF;  // the wait status of the shell
#endif
    }
    std::string scenarioFile() const { return (sandbox.root() / "test.scenario").string(); }
};

}  // namespace testsupport
