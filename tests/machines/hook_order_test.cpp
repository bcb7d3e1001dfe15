// The order in which a machine's hooks are called, as an implementer meets it:
// user actions played through ostrel-sim against a module whose machines
// print every hook. The README's implementer's guide states these orders.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/hostsim/sim_fixture.h"

namespace {

using testsupport::OstrelSim;
using testsupport::SimRun;

// The hook lines and the scenario's `print` lines, in order.
std::vector<std::string> hookLines(const std::string& out) {
    // Keeps lines starting "[hooks] " minus that eight-character prefix, and lines starting "--",
    // which scenarios print as markers. For example, "[hooks] D#1 onActivate" becomes "D#1
    // onActivate"; all other output is dropped.
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 can only match at the start, so this is a prefix test. A "[hooks]
        // " later in a line does not count.
        if (line.rfind("[hooks] ", 0) == 0)
            lines.push_back(line.substr(8));
        else if (line.rfind("--", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// The panel in which scenarios assert that HookTraceButton is no longer present.
const char* const kPanel = "CAMAdditiveActionPanel";

TEST_F(OstrelSim, MachineHooksComeInTheOrderTheGuideGives) {
    struct Case {
        const char* what;
        std::string scenario;
        std::vector<std::string> hooks;
    };
    // Document D with setup S on a Trace machine, id t1, technology PLX. The module supports this
    // machine, so D#1 is constructed at once.
    const std::string printer = "new D\nsetup add D S vendor=Trace id=t1 technology=PLX\n";
    // Appended after steps that end the active setup's instance, to assert that its button has
    // left the panel.
    const std::string buttonGone = std::string("expect button HookTraceButton not-in ") + kPanel + "\n";
    // Hooks after the last "--" come from the end of the run, when the remaining instances are
    // torn down. Deleting the active setup, switching it to an unsupported machine or to none, and
    // stopping the add-in all go to beforeDestroy with no onDeactivate; closing the active
    // document deactivates first. A machine with the same id gives onChange, and so does a
    // supported machine chosen for a setup added without one. The same vendor with another id
    // gives no hook.
    const Case cases[] = {
        {"a setup's whole life",
         printer +
             "setup activate D S\nsetup deactivate D S\nsetup rename D S T\nsetup delete D T\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 onDeactivate", "D#1 onChange", "D#1 beforeDestroy",
          "D#1 destructor", "--"}},
        {"the active setup deleted",
         printer + "setup activate D S\nsetup delete D S\n" + buttonGone + "print --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 beforeDestroy", "D#1 destructor", "--"}},
        {"an unsupported machine for the active setup",
         printer + "setup activate D S\nsetup machine D S vendor=Other id=o1 technology=FFF\n" + buttonGone +
             "print --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 beforeDestroy", "D#1 destructor", "--"}},
        {"no machine for the active setup",
         printer + "setup activate D S\nsetup machine D S none\n" + buttonGone + "print --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 beforeDestroy", "D#1 destructor", "--"}},
        {"another machine with the same id",
         printer + "setup activate D S\nsetup machine D S vendor=Other id=t1 technology=FFF\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 onChange", "--", "D#1 beforeDestroy", "D#1 destructor"}},
        {"a supported machine chosen for the active setup",
         "new D\nsetup add D S\nsetup activate D S\nsetup machine D S vendor=Trace id=t1 "
         "technology=PLX\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 onChange", "--", "D#1 beforeDestroy", "D#1 destructor"}},
        // The vendor is the one the instance was made for: the machine counts
        // as the same, and with another id it is not told.
        {"another machine of the same vendor",
         printer + "setup activate D S\nsetup machine D S vendor=Trace id=t2 technology=FFF\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "--", "D#1 beforeDestroy", "D#1 destructor"}},
        {"another setup of the document activated",
         "new D\nsetup add D S vendor=Trace\nsetup add D R vendor=Trace\nsetup activate D S\nsetup activate "
         "D "
         "R\nprint --\n",
         {"D#1 constructor", "D#2 constructor", "D#1 onActivate", "D#1 onDeactivate", "D#2 onActivate", "--",
          "D#1 beforeDestroy", "D#1 destructor", "D#2 beforeDestroy", "D#2 destructor"}},
        {"another document active, then back, then the document closed",
         printer + "setup activate D S\nnew E\nprint --\nactivate D\nprint --\nclose D\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 onDeactivate", "--", "D#1 onActivate", "--",
          "D#1 onDeactivate", "D#1 beforeDestroy", "D#1 destructor", "--"}},
        {"the add-in stopped and run again",
         printer + "setup activate D S\naddin stop\n" + buttonGone + "print --\naddin run\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 beforeDestroy", "D#1 destructor", "--", "D#1 constructor",
          "D#1 onActivate", "--", "D#1 beforeDestroy", "D#1 destructor"}},
        {"a saved document opened",
         printer + "setup activate D S\nsave D \"${TMP}/d.osd\"\nclose D\nprint --\nopen "
                   "\"${TMP}/d.osd\"\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "D#1 onDeactivate", "D#1 beforeDestroy", "D#1 destructor",
          "--", "D#1 constructor", "D#1 onActivate", "--", "D#1 beforeDestroy", "D#1 destructor"}},
        // What a command's onExecute reaches through its machine.
        {"clicks",
         printer + "setup activate D S\nclick HookTraceButton\nsetup rename D S T\nclick "
                   "HookTraceButton\nprint --\n",
         {"D#1 constructor", "D#1 onActivate", "click: setup S of document D, active document D",
          "D#1 onChange", "click: setup T of document D, active document D", "--", "D#1 beforeDestroy",
          "D#1 destructor"}},
    };
    // SCOPED_TRACE tags each failure with its case name. A nonzero status prints the simulator's
    // stderr, and a hook mismatch prints its whole stdout.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is its own run with only HOOK_TRACE_MODULE loaded, which is why every case's
        // first instance is D#1.
        const SimRun run = playWith({HOOK_TRACE_MODULE}, c.scenario);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(hookLines(run.out), c.hooks) << run.out;
    }
}

}  // namespace
