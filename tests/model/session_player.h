// Plays a generated host session against the add-in module in this process
// (loaded as ostrel-sim loads it) and holds what the user sees after every step
// against the product model: the Lumaret button, what a click exports and whom
// it starts, and the message boxes. Main thread; one session at a time (the
// simulated host is one per process).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/validate/generator.h"

namespace productmodel {

struct PlayerSettings {
    std::string module;    // the add-in module
    std::string recorder;  // the program registered as the build manager (start_recorder)
    std::string workRoot;  // a folder of the player's own; each session gets a fresh sandbox in it
};

// A difference between the add-in and the model. `rule` names the kind (equal
// rules mean "fails the same way" to the shrinker); `expectation` is the
// scenario line that states it for ostrel-sim ("" when no line can).
struct Mismatch {
    std::string rule;
    std::string detail;
    size_t step = 0;  // index of the step after which it was seen
    std::string expectation;
};

struct PlayOutcome {
    std::optional<Mismatch> mismatch;
    size_t played = 0;            // steps played
    std::vector<size_t> refused;  // indices of the lines the host refused (naming what is gone)
    std::string loadError;        // the module could not be loaded
};

// Rule names.
extern const char* const kButtonMissing;
extern const char* const kButtonShown;

// Writes the registry file ("ZOVA_REGISTRY") that names `program` as the build
// manager, started with the exported file as its one argument.
void writeBuildManagerRegistry(const std::string& file, const std::string& program);

// Plays until the first mismatch. With `refuseErrors`, a line the host refuses
// ends the play as a mismatch of its own (rule "line refused"), so that a
// shrunk scenario always plays in plain ostrel-sim.
PlayOutcome playSession(const PlayerSettings& settings, const std::vector<ostrelsim::GeneratedStep>& steps,
                        bool refuseErrors);

}  // namespace productmodel
