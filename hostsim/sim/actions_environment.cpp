// `env restore`: the counterpart of `env NAME VALUE|unset`, so that a session
// can end an environment fault without knowing where its sandbox is.
#include "hostsim/sim/scenario.h"
#include "platform/environment.h"

namespace ostrelsim {

void addEnvironmentActions(std::vector<Action>& table) {
    table.push_back(
        {"env restore", "NAME",
         "Gives the environment variable NAME (APPDATA, TMP, TEMP or ZOVA_REGISTRY) back the value it "
         "had when the scenario started (or removes it when it was not set then).",
         "env restore TMP", [](const Arguments& a) -> Step {
             a.count(1, 1);
             const std::string name = a.text(0, "the variable");
             if (name != "APPDATA" && name != "TMP" && name != "TEMP" && name != "ZOVA_REGISTRY")
                 a.fail("\"" + name + "\" is none of APPDATA, TMP, TEMP, ZOVA_REGISTRY");
             return [name](Context& c) {
                 const auto value = c.checker ? c.checker->startEnvironment(name) : std::nullopt;
                 const bool done =
                     value ? platform::setEnvironment(name, *value) : platform::unsetEnvironment(name);
                 if (!done) throw ScenarioError("cannot restore " + name);
             };
         }});
}

}  // namespace ostrelsim
