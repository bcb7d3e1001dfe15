// The scenario language: one action per line. Every action is described once,
// in the action table, which also yields the --help text. A line is checked
// in full (words, numbers, options) before anything is applied.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hostsim/control.h"
#include "hostsim/sim/addin_module.h"
#include "hostsim/sim/log_watch.h"
#include "hostsim/sim/tokenizer.h"
#include "hostsim/validate/checker.h"

namespace ostrelsim {

// What the actions of one scenario work on. Main thread.
struct Context {
    hostsim::Host& host;
    // The loaded add-ins in the order they were loaded (run in this order,
    // stopped in reverse).
    std::vector<AddInModule*> addins;
    std::ostream& out;
    std::ostream& errors;
    LogWatch log;
    std::string file;
    size_t line = 0;
    int failedExpectations = 0;
    bool addinFailed = false;
    // The invariants' view of the session; made by startChecks().
    std::unique_ptr<SessionChecker> checker{};

    // Reports an expectation that did not hold, naming the line.
    void fail(const std::string& what);
    // Call after the log is marked and before the add-in runs: what the host
    // holds then is not the add-in's, and the run is the session's first step.
    void startChecks();
    // Runs every add-in in load order / stops them in reverse, as a host
    // starts and ends a session; false when one let an exception escape.
    bool runAddIns();
    bool stopAddIns();
    // Runs or stops the add-in of that name (its module's file name without
    // folder and extension). Throws ScenarioError naming the loaded ones when
    // there is none of that name.
    bool runOrStop(const std::string& name, bool run);
};

// The words of one line after the action's name, with checked access. Each
// accessor throws ScenarioError naming what is wrong.
class Arguments {
public:
    Arguments(std::vector<Word> words, std::string action)
        : words_(std::move(words)), action_(std::move(action)) {}
    size_t size() const { return words_.size(); }
    const Word& word(size_t index) const { return words_.at(index); }

    void count(size_t min, size_t max) const;
    std::string text(size_t index, const char* what) const;
    // An unquoted keyword at `index`.
    bool is(size_t index, const char* keyword) const;
    long integer(size_t index, const char* what, long min, long max) const;
    double number(size_t index, const char* what) const;

    struct Options {
        std::map<std::string, std::string> values;
        std::set<std::string> flags;
        bool has(const std::string& key) const { return values.count(key) || flags.count(key); }
    };
    // The words from `first` on as key=value options (keys in `keys`) or bare
    // flags (in `flags`).
    Options options(size_t first, const std::set<std::string>& keys,
                    const std::set<std::string>& flags) const;

    [[noreturn]] void fail(const std::string& what) const;

private:
    std::vector<Word> words_;
    std::string action_;
};

using Step = std::function<void(Context&)>;

struct Action {
    std::string name;    // one or two words: "close", "setup add"
    std::string syntax;  // the words after the name
    std::string description;
    std::string example;
    std::function<Step(const Arguments&)> prepare;  // checks the line, returns what applies it
};

const std::vector<Action>& actions();
void addDocumentActions(std::vector<Action>& table);
void addSetupActions(std::vector<Action>& table);
void addInterfaceActions(std::vector<Action>& table);
void addExpectActions(std::vector<Action>& table);
void addInvariantActions(std::vector<Action>& table);
void addFaultActions(std::vector<Action>& table);
void addEnvironmentActions(std::vector<Action>& table);

// Every host call that can fail and its failure form, as a markdown table
// (`ostrel-sim --list-calls`; the README holds the same).
std::string hostCallTable();

// The --help text: usage, the line syntax, and every action with its syntax,
// description and example.
std::string helpText();

// Prints the host's state (tabs, panels, controls, commands, documents,
// setups, active ones).
void showState(const hostsim::Host& host, std::ostream& out);

// Lines at the top of a scenario that only set up host faults (`fail`,
// `env`), comments and blank lines are played before the add-ins' first run,
// so that a fault can meet the run itself: this says whether `line` is one.
bool isPrologueLine(const std::string& line);

// Plays one line. Returns false when the line is in error (already reported
// as "<file>:<line>: <what>"); nothing of it was applied then.
bool playLine(Context& context, const std::string& line);

}  // namespace ostrelsim
