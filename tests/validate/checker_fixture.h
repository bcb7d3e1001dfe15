// A session checker on the simulated host and a sandboxed log that a test
// writes lines into, as the framework would.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "hostsim/control.h"
#include "hostsim/validate/checker.h"
#include "tests/support/sandbox.h"

namespace {

using ostrelsim::LogWatch;
using ostrelsim::SessionChecker;

// The prefix of each line written by line(): a fixed timestamp and the two blanks that separate it
// from the source.
const char* const kStamp = "2026-12-13 04:40:00.000  ";

class CheckerTest : public ::testing::Test {
public:  // for the cases of parameterised tests
    // Resets the host and marks the log before starting the checker, so the checker begins with
    // nothing left from an earlier test.
    void SetUp() override {
        host.reset();
        log.mark();
        checker.start();
    }
    void TearDown() override { host.reset(); }

    void write(const std::string& text) {
        // Each write reopens the file in binary append mode, so text is added byte for byte after
        // what is there and '\n' is not translated.
        std::ofstream out(sandbox.logFile(), std::ios::binary | std::ios::app);
        out << text;
    }
    void line(const std::string& source, const std::string& message) {
        write(kStamp + source + " | " + message + "\n");
    }
    // Writes the line for one lifecycle step of the machine at path. beforeDestroy carries the
    // bare path as its message, the other steps name the path in quotes, and an unknown step makes
    // map::at throw std::out_of_range.
    void life(const std::string& what, const std::string& path) {
        static const std::map<std::string, std::pair<std::string, std::string>> lines = {
            {"created", {"IExtensibleMachine::IExtensibleMachine", "created"}},
            {"activated", {"IExtensibleMachine::activate", "activated"}},
            {"deactivated", {"IExtensibleMachine::deactivate", "deactivated"}},
            {"destroyed", {"IExtensibleMachine::~IExtensibleMachine", "destroyed"}}};
        if (what == "beforeDestroy") return line("IExtensibleMachine::beforeDestroy", path);
        const auto& entry = lines.at(what);
        line(entry.first, "ExtensibleMachine \"" + path + "\" is being " + entry.second);
    }

    testsupport::Sandbox sandbox;
    hostsim::Host& host = hostsim::Host::instance();
    LogWatch log;
    // Declared after host and log, so both are constructed before the checker that takes them.
    SessionChecker checker{host, log};
};

}  // namespace
