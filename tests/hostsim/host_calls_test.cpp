// The list of host calls that can fail cannot drift: it names exactly the
// methods host/*.h declares that answer a host object, a bool or a host text,
// every other method with an answer is listed as having no failure form, and
// the README's table is what `ostrel-sim --list-calls` prints.
#include "hostsim/host_calls.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tests/hostsim/sim_fixture.h"

namespace {

namespace fs = std::filesystem;
using testsupport::OstrelSim;

struct DeclaredCalls {
    std::map<std::string, std::string> fallible;  // name -> failure form
    std::set<std::string> others;                 // methods with an answer of another kind
};

std::string failureFormOf(const std::string& type) {
    if (type.rfind("Ptr<", 0) == 0) return "empty object";
    if (type == "bool") return "false";
    if (type == "char*") return "null text";
    return "";
}

// Reads the host API's headers: each class, the virtual methods it declares
// (and Application's static get), by the class that declares them; the
// template Event<H>'s methods go to each concrete event class. Handlers are
// the add-in's, not the host's.
DeclaredCalls declaredCalls(const fs::path& hostFolder) {
    const std::regex classLine(R"(^\s*class\s+(\w+)\s*(?::\s*public\s+([\w:]+)(<\w+>)?)?\s*\{)");
    const std::regex methodLine(R"(^\s*(?:virtual|static\s+VELMORA_HOST_API)\s+([\w:<>]+\*?)\s+(\w+)\()");
    std::vector<std::pair<std::string, std::string>> eventMethods;  // type, name
    std::vector<std::string> eventClasses;
    DeclaredCalls calls;
    auto record = [&](const std::string& owner, const std::string& type, const std::string& method) {
        if (type == "void" || owner.empty() ||
            owner.size() > 7 && owner.substr(owner.size() - 7) == "Handler")
            return;
        const std::string name = owner + "." + method;
        const std::string form = failureFormOf(type);
        if (form.empty())
            calls.others.insert(name);
        else
            calls.fallible[name] = form;
    };
    for (const auto& entry : fs::directory_iterator(hostFolder)) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream in(entry.path());
        std::string line, owner;
        std::smatch match;
        while (std::getline(in, line)) {
            if (std::regex_search(line, match, classLine)) {
                owner = match[1];
                const std::string base = match[2];
                if (base.size() >= 5 && base.substr(base.size() - 5) == "Event" && match[3].matched)
                    eventClasses.push_back(owner);
            } else if (std::regex_search(line, match, methodLine)) {
                if (owner == "Event")
                    eventMethods.emplace_back(match[1], match[2]);
                else
                    record(owner, match[1], match[2]);
            }
        }
    }
    for (const auto& event : eventClasses)
        for (const auto& [type, method] : eventMethods) record(event, type, method);
    return calls;
}

TEST(HostCalls, TheTableNamesEveryMethodOfTheHostApiThatCanFail) {
    const DeclaredCalls declared = declaredCalls(fs::u8path(PROJECT_DIR) / "host");
    ASSERT_GT(declared.fallible.size(), 100u) << "the headers were not read";
    std::map<std::string, std::string> table;
    for (const auto& call : hostsim::Host::fallibleCalls()) table[call.name] = call.failureForm;
    EXPECT_EQ(table, declared.fallible);
    EXPECT_EQ(table.count("SetupEvent.add"), 1u);
    EXPECT_EQ(table.count("Application.get"), 1u);

    std::set<std::string> withoutFailure;
    for (const auto& call : hostsim::kHostCallsWithoutFailure) withoutFailure.insert(call.name);
    EXPECT_EQ(withoutFailure, declared.others);
}

// The lines of the README's table of host calls.
std::string readmeTable() {
    std::ifstream in(fs::u8path(PROJECT_DIR) / "README.md");
    std::string line, table;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line == "| host call | failure form |") inTable = true;
        if (inTable && (line.empty() || line[0] != '|')) break;
        if (inTable) table += line + "\n";
    }
    return table;
}

TEST_F(OstrelSim, TheReadmeListsTheHostCallsAsListCallsPrintsThem) {
    const testsupport::SimRun run = runSim("--list-calls");
    EXPECT_EQ(run.status, 0);
    EXPECT_THAT(run.out, testing::StartsWith("| host call | failure form |\n|---|---|\n| `Application.get` | "
                                             "empty object |\n"));
    EXPECT_EQ(readmeTable(), run.out) << "regenerate the README's table with ostrel-sim --list-calls";
}

}  // namespace
