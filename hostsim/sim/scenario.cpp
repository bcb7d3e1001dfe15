/*
 * Turns scenario lines into actions, plays them, and builds the --help text. The action table is
 * assembled once from the per-group add functions. A line is split into words, its one or two
 * leading unquoted words are matched against action names, and the rest go to the action's
 * prepare, which checks everything and returns a Step. playLine applies that step between the
 * session checker's beginStep and endStep and reports any error as file:line. When no action
 * matches, unknownAction builds a message that suggests near names.
 */
#include "hostsim/sim/scenario.h"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "hostsim/sim/near_names.h"

namespace ostrelsim {

const std::vector<Action>& actions() {
    // Built on the first call, so the order of the add calls fixes the order of actions both in
    // --help and in the search; a name added twice is found at its first entry.
    static const std::vector<Action> table = [] {
        std::vector<Action> all;
        addDocumentActions(all);
        addSetupActions(all);
        addInterfaceActions(all);
        addFaultActions(all);
        addEnvironmentActions(all);
        addExpectActions(all);
        addInvariantActions(all);
        return all;
    }();
    return table;
}

namespace {

// The action whose name the line starts with (two-word names first).
const Action* findAction(const std::vector<Word>& words, size_t& used) {
    // A quoted first word never names an action, so "\"close\"" is reported, not played.
    if (words.empty() || words[0].quoted) return nullptr;
    // The two-word name is tried first, so "setup add" wins over any one-word "setup" action; used
    // tells the caller how many words to drop.
    if (words.size() >= 2 && !words[1].quoted) {
        const std::string two = words[0].text + " " + words[1].text;
        for (const auto& action : actions())
            if (action.name == two) {
                used = 2;
                return &action;
            }
    }
    for (const auto& action : actions())
        if (action.name == words[0].text) {
            used = 1;
            return &action;
        }
    return nullptr;
}

std::string listed(const std::vector<std::string>& names, const char* last) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return text;
}

// What to say of a line whose first words name no action, with the actions
// it may have meant: a slip of the fingers is the usual cause.
std::string unknownAction(const std::vector<Word>& words) {
    const std::string& first = words[0].text;
    std::vector<std::string> firstWords, secondWords;
    for (const auto& action : actions()) {
        // For "setup add", blank is 5: firstWords gets "setup" and, when the line's first word is
        // an unquoted "setup", secondWords gets "add". One-word names go whole into firstWords,
        // and duplicates are kept.
        const size_t blank = action.name.find(' ');
        firstWords.push_back(action.name.substr(0, blank));
        if (blank != std::string::npos && action.name.compare(0, blank, first) == 0 && !words[0].quoted)
            secondWords.push_back(action.name.substr(blank + 1));
    }
    if (!secondWords.empty()) {
        // A known group ("setup", "expect"): the second word is the slip.
        if (words.size() < 2)
            return "\"" + first + "\" needs a second word: " + listed(secondWords, " or ") + " (see --help)";
        const std::string typed = first + " " + words[1].text;
        std::vector<std::string> near = nearNames(words[1].text, secondWords);
        for (auto& name : near) name = first + " " + name;
        if (near.empty())
            return "unknown action \"" + typed + "\"; the " + first +
                   " actions: " + listed(secondWords, " and ");
        return "unknown action \"" + typed + "\"" + didYouMean(near);
    }
    // A quoted word that spells a known first word gets its own message, since findAction refuses
    // quoted names.
    if (words[0].quoted && std::find(firstWords.begin(), firstWords.end(), first) != firstWords.end())
        return "unknown action \"" + first + "\": an action's name is not quoted";
    std::vector<std::string> near = nearNames(first, firstWords);
    // Each near first word may be completed by the line's second word, so "setp add" can suggest
    // the whole "setup add" instead of just "setup".
    for (auto& name : near) {
        // A group's name completed by the line's second word, when that makes an action.
        if (words.size() < 2) continue;
        const std::string whole = name + " " + words[1].text;
        for (const auto& action : actions())
            if (action.name == whole) name = whole;
    }
    return "unknown action \"" + first + "\"" + didYouMean(near);
}

std::string wrap(const std::string& text, const std::string& indent, size_t width) {
    std::istringstream in(text);
    std::string out, line, word;
    while (in >> word) {
        // Greedy fill: a word starts a new line when indent, current line, one blank and the word
        // together would pass width; a single word longer than width still stands alone on its
        // line.
        if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
            out += indent + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    if (!line.empty()) out += indent + line + "\n";
    return out;
}

}  // namespace

void Context::startChecks() {
    // The checker is started and then opened on a first step that injects no fault; each playLine
    // then pairs beginStep with endStep.
    checker = std::make_unique<SessionChecker>(host, log);
    checker->start();
    checker->beginStep(false);
}

bool playLine(Context& context, const std::string& line) {
    Step step;
    bool injectsFault = false;
    bool raisesEvent = false;
    try {
        std::vector<Word> words = splitLine(line);
        // A blank or comment-only line plays as nothing and counts as success.
        if (words.empty()) return true;
        size_t used = 0;
        const Action* action = findAction(words, used);
        if (!action) throw ScenarioError(unknownAction(words));
        // Drops the action's one or two name words, so Arguments index 0 is the first real
        // argument.
        words.erase(words.begin(), words.begin() + static_cast<long>(used));
        // prepare checks the whole line and may throw; the host has not been touched yet, so the
        // catch below only reports.
        step = action->prepare(Arguments(std::move(words), action->name));
        // Tell the checker whether the step raises an event or injects a host fault; a raise
        // counts as both.
        raisesEvent = action->name == "raise" || action->name == "setup raise";
        injectsFault =
            raisesEvent || action->name == "fail" || action->name == "env" || action->name == "env restore";
    } catch (const std::exception& e) {
        context.errors << context.file << ":" << context.line << ": " << e.what() << std::endl;
        return false;
    }
    // beginStep runs only once the line has parsed, so a line in error opens no step.
    if (context.checker) context.checker->beginStep(injectsFault, raisesEvent);
    try {
        step(context);
    } catch (const std::exception& e) {
        // The host checks what a user action names before it does anything,
        // so nothing of the line was applied.
        if (context.checker) context.checker->endStep();
        context.errors << context.file << ":" << context.line << ": " << e.what() << std::endl;
        return false;
    }
    if (context.checker) context.checker->endStep();
    return true;
}

std::string helpText() {
    std::string text =
        // clang-format off
        "Usage: ostrel-sim --addin MODULE [--addin MODULE...] [--quiet] [--keep-going] SCENARIO\n"
        "       ostrel-sim --help\n"
        "       ostrel-sim --list-calls                  (the host calls `fail` takes, as a markdown table)\n"
        "       ostrel-sim validate --addin MODULE ...   (random sessions; see ostrel-sim validate --help)\n"
        "       ostrel-sim new DIR --name NAME --vendor VENDOR ...   (a new add-in project; ostrel-sim new --help)\n"
        "\n"
        "Plays a scenario against the simulated Ostrel host: resets the host, loads each add-in MODULE (a shared\n"
        "library exporting `run` and `stop` as extern \"C\" functions) as the host does, calls their run in the\n"
        "order given, plays SCENARIO line by line (`-` reads standard input), calls their stop in reverse order\n"
        "and unloads them. `show` names the add-in that made each control, command and handler. The log folder\n"
        "$APPDATA/Velmora/Velmora Ostrel/ZOVA-AddIns is made if missing; TMP and TEMP are set to the system's\n"
        "temporary folder when they are not set, and APPDATA to a new folder there (ostrel-sim then says where\n"
        "the log is).\n"
        "\n"
        "Options:\n"
        "  --addin MODULE  an add-in module to load (at least one; give it again for more add-ins)\n"
        "  --quiet         do not print message boxes as they are shown\n"
        "  --keep-going    report a line in error and go on with the next (for typing at the prompt)\n"
        "  --help          this text\n"
        "  --list-calls    every host call `fail` takes, with its failure form (a markdown table)\n"
        "\n"
        "Exit status: 0 when every line was played and every expectation held; 1 when an expectation failed or\n"
        "an add-in let an exception escape; 2 when a line is in error (reported as \"<file>:<line>: <what>\";\n"
        "nothing of that line is applied; the scenario ends there unless --keep-going is given, and the add-ins\n"
        "are stopped); 3 when an add-in cannot be loaded (or does not export run and stop); 64 for a bad command\n"
        "line (also one module given twice).\n"
        "\n"
        "Actions that raise nothing when the state already holds: `activate` of the active document, `setup\n"
        "activate` of the active setup, `setup deactivate` of a setup that is not active, `addin run` of a running\n"
        "add-in and `addin stop` of a stopped one.\n"
        "\n"
        "Scenario lines: one action per line, words separated by blanks. \"Double quotes\" group words and allow\n"
        "\\\" \\\\ \\n \\t inside. `#` outside quotes at the start of a word begins a comment, except #<digits>,\n"
        "which names a setup by its operation id. A setup is named by its name or by #<operation id>.\n"
        "`fail` and `env` lines at the top of a scenario (comments and blank lines may come between them) are\n"
        "played before the add-ins' first run, so that a fault can meet the run itself.\n"
        "Message boxes are printed as \"[message box: <icon>, <buttons>] <title>: <text>\" (line feeds as \\n;\n"
        "icons: no icon, information, warning, critical, question; buttons: OK, OK/Cancel, Retry/Cancel,\n"
        "Yes/No, Yes/No/Cancel). The host answers at once with OK, Retry or Yes.\n"
        "\n"
        // clang-format on
        "Actions:\n";
    for (const auto& action : actions()) {
        // Each action gets a heading of its name plus its syntax, then its description wrapped at
        // 110 columns under a six-blank indent, then its example.
        text += "\n  " + action.name + (action.syntax.empty() ? "" : " " + action.syntax) + "\n";
        text += wrap(action.description, "      ", 110);
        text += "      Example: " + action.example + "\n";
    }
    return text;
}

}  // namespace ostrelsim
