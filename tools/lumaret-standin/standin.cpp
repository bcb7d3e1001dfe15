#include "standin.h"

#include <exception>
#include <filesystem>
#include <fstream>

#include "model_summary.h"
#include "report.h"

namespace lumaret {

namespace {

// One write per report, so that a reader waiting for the file sees a report
// whole or not at all (as far as the file system allows).
bool appendReport(const std::string& file, const std::string& text) {
    std::ofstream report(std::filesystem::u8path(file), std::ios::binary | std::ios::app);
    if (!report) return false;
    report.write(text.data(), static_cast<std::streamsize>(text.size()));
    report.close();
    return static_cast<bool>(report);
}

}  // namespace

int runStandin(const std::vector<std::string>& arguments, const std::optional<std::string>& reportFile,
               std::ostream& out, std::ostream& err) {
    std::string report = argumentLines(arguments);
    int code = kRead;
    std::string failure;
    if (arguments.size() != 1) {
        code = kUsage;
        failure =
            "expected exactly one argument, the path of a 3MF file; got " + std::to_string(arguments.size());
    } else {
        try {
            report += modelLines(readModel(arguments[0]));
        } catch (const std::exception& e) {
            code = kUnreadable;
            failure = e.what();
        }
    }
    report += code == kRead ? "status: read\n" : "status: failed: " + failure + "\n";
    if (code != kRead) err << "lumaret-standin: " << failure << std::endl;
    // The report goes to one place: the file when one is named (the demo and
    // the tests read it there, and the host's own output stays the host's),
    // standard output otherwise or when the file cannot take it.
    if (reportFile && appendReport(*reportFile, report)) return code;
    if (reportFile) {
        err << "lumaret-standin: cannot append to the report file \"" << *reportFile << "\"" << std::endl;
        if (code == kRead) code = kReportFailed;
    }
    out << report << std::flush;
    return code;
}

}  // namespace lumaret
