// Starting and ending the add-ins of a session, as a host does with several.
#include "hostsim/sim/scenario.h"

namespace ostrelsim {

bool isPrologueLine(const std::string& line) {
    try {
        const auto words = splitLine(line);
        // A line that fails to split, such as one with an open quote, is not prologue; blank and
        // comment-only lines are, so they may sit between fail and env lines.
        return words.empty() || (!words[0].quoted && (words[0].text == "fail" || words[0].text == "env"));
    } catch (const ScenarioError&) {
        return false;
    }
}

bool Context::runAddIns() {
    bool ok = true;
    // The call comes before && so every add-in still runs after one has failed.
    for (AddInModule* addin : addins) ok = addin->run() && ok;
    return ok;
}

bool Context::stopAddIns() {
    bool ok = true;
    for (auto it = addins.rbegin(); it != addins.rend(); ++it) ok = (*it)->stop() && ok;
    return ok;
}

bool Context::runOrStop(const std::string& name, bool run) {
    std::string loaded;
    for (AddInModule* addin : addins) {
        // Only the first add-in of that name is run or stopped.
        if (addin->name() == name) return run ? addin->run() : addin->stop();
        loaded += (loaded.empty() ? "" : ", ") + addin->name();
    }
    throw ScenarioError("addin: no add-in \"" + name + "\" (loaded: " + loaded + ")");
}

}  // namespace ostrelsim
