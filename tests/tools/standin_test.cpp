// The stand-in build manager as a test or the demo sees it: its output, its
// exit code and the report it appends.
#include "standin.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "hostsim/threemf/package_writer.h"
#include "tests/support/sandbox.h"

namespace {

namespace fs = std::filesystem;

struct StandinRun {
    int code = -1;
    std::string out, err;
};

class Standin : public ::testing::Test {
protected:
    // Captures both streams in strings so that tests can compare the exact text. The default
    // std::nullopt runs without a report file.
    StandinRun run(const std::vector<std::string>& arguments,
                   const std::optional<std::string>& report = std::nullopt) {
        std::ostringstream out, err;
        StandinRun result;
        result.code = lumaret::runStandin(arguments, report, out, err);
        result.out = out.str();
        result.err = err.str();
        return result;
    }

    std::string writeModel(const std::string& fileName, const std::vector<hostsim::BoxBody>& bodies) {
        // The file goes into the sandbox's Temp folder, and u8path keeps a non-ASCII file name
        // intact.
        const std::string path = (sandbox.temp() / fs::u8path(fileName)).u8string();
        EXPECT_TRUE(hostsim::threemf::writePackage(path, bodies));
        return path;
    }

    testsupport::Sandbox sandbox;
};

TEST_F(Standin, ReportsEveryObjectItemAndTotalsOfTheModel) {
    // The file name holds a blank, a non-ASCII letter and a part that looks like an option, yet it
    // must arrive as one argument, echoed between brackets.
    const std::string path = writeModel("Setup 1 K\xC3\xB6rper -x.3mf",
                                        {{"Bracket", 40, 20, 5, 0, 0, 0}, {"Pin \"A\"", 2, 2, 10, 50, 0, 0}});
    const StandinRun r = run({path});
    EXPECT_EQ(r.code, lumaret::kRead);
    EXPECT_EQ(r.err, "");
    // Each volume is the product of the box's sizes: 40 × 20 × 5 = 4000 and 2 × 2 × 10 = 40.
    // Object 3 is the part whose two components sit at the bodies' positions, so the totals are 3
    // objects, 2 × 8 = 16 vertices and 2 × 12 = 24 triangles. Quotes in a name are printed with
    // backslashes.
    EXPECT_EQ(r.out,
              "Lumaret stand-in build manager\n"
              "argument count: 1\n"
              "argument 1: [" +
                  path +
                  "]\n"
                  "unit: millimeter\n"
                  "object 1 \"Bracket\": 8 vertices, 12 triangles, volume 4000\n"
                  "object 2 \"Pin \\\"A\\\"\": 8 vertices, 12 triangles, volume 40\n"
                  "object 3 \"\": 2 components: object 1 at (0, 0, 0) object 2 at (50, 0, 0)\n"
                  "build item 1: object 3 \"\"\n"
                  "totals: 3 objects, 1 build items, 16 vertices, 24 triangles\n"
                  "status: read\n");
}

TEST_F(Standin, FailsLoudlyOnWrongArgumentsAndUnreadableFiles) {
    const std::string notAPackage = (sandbox.temp() / "notes.3mf").u8string();
    testsupport::writeFile(fs::u8path(notAPackage), "just some text, not a package at all");
    const std::string missing = (sandbox.temp() / "missing.3mf").u8string();
    struct Case {
        const char* label;
        std::vector<std::string> arguments;
        int code;
        const char* outPart;
        const char* errPart;
    };
    // A path cut at its blank arrives as two arguments and is a usage error. The folder case has
    // an empty errPart, which any message matches.
    const Case cases[] = {
        {"no argument", {}, lumaret::kUsage, "argument count: 0\n", "expected exactly one argument"},
        {"path split at its blank",
         {"C:\\Temp", "Folder\\x.3mf"},
         lumaret::kUsage,
         "argument 1: [C:\\Temp]\nargument 2: [Folder\\x.3mf]\n",
         "got 2"},
        {"missing file", {missing}, lumaret::kUnreadable, "argument 1: [", "cannot open"},
        {"not a package",
         {notAPackage},
         lumaret::kUnreadable,
         "argument count: 1\n",
         "not a valid 3MF package"},
        {"a folder", {sandbox.temp().u8string()}, lumaret::kUnreadable, "argument count: 1\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const StandinRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.out.find(c.outPart), std::string::npos) << r.out;
        // Every failure still ends the output with a status line, and the error stream starts with
        // the program's prefix.
        EXPECT_NE(r.out.find("status: failed: "), std::string::npos) << r.out;
        EXPECT_EQ(r.err.rfind("lumaret-standin: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.errPart), std::string::npos) << r.err;
    }
}

// With a report file the report goes there only: the demo prints that file,
// and a copy on the host's output would show it twice.
TEST_F(Standin, AppendsEachRunToTheReportFileAndPrintsNothingElse) {
    const std::string report = (sandbox.temp() / "standin report.txt").u8string();
    const std::string path = writeModel("a.3mf", {{"Cube", 1, 1, 1, 0, 0, 0}});
    const StandinRun first = run({path}, report);
    // The second run is a usage error, so the report must hold a success followed by a failure.
    const StandinRun second = run({}, report);
    EXPECT_EQ(first.code, lumaret::kRead);
    EXPECT_EQ(second.code, lumaret::kUsage);
    EXPECT_EQ(first.out, "");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(first.err, "");
    EXPECT_NE(second.err.find("expected exactly one argument"), std::string::npos) << second.err;
    // The same two runs without a report give the text each one should have appended. Their
    // concatenation must equal the file, which shows the runs were appended in order and not
    // overwritten.
    const std::string printedFirst = run({path}).out, printedSecond = run({}).out;
    EXPECT_NE(printedFirst.find("status: read\n"), std::string::npos);
    EXPECT_EQ(testsupport::readFile(fs::u8path(report)), printedFirst + printedSecond);
}

TEST_F(Standin, AReportFileThatCannotBeWrittenIsAFailure) {
    const std::string path = writeModel("a.3mf", {{"Cube", 1, 1, 1, 0, 0, 0}});
    // "no folder" is never made, so appending fails even though the model is read. The read result
    // still reaches the output, and the exit code differs from kRead.
    const StandinRun r = run({path}, (sandbox.temp() / "no folder" / "report.txt").u8string());
    EXPECT_EQ(r.code, lumaret::kReportFailed);
    EXPECT_NE(r.out.find("status: read\n"), std::string::npos);
    EXPECT_NE(r.err.find("cannot append to the report file"), std::string::npos) << r.err;
}

}  // namespace
