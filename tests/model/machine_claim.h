// What the add-in can learn of a setup's machine, and whether the Quelvar
// family claims it: the id and vendor as the host answers them, the additive
// technology from the machine file the host writes, read by the same XML
// reader the product uses. The model's own reading: it shares no code with the
// product. Pure functions, any thread.
#pragma once

#include <optional>
#include <string>

#include "hostsim/control.h"

namespace productmodel {

struct MachineIdentity {
    std::string id;
    std::string vendor;
    std::string technology;
};

// What a machine file without a technology (or none at all) reads as.
inline const char* const kNoTechnology = "NO-ADDITIVE-TECHNOLOGY";

// The identity the add-in reads for a setup with this machine (none: three
// empty texts). Empty when the machine file is not well-formed XML: the add-in
// then learns nothing of the setup.
std::optional<MachineIdentity> readIdentity(const std::optional<hostsim::MachineSpec>& machine);

// Whether the scenario option `raw=TEXT` (TEXT quoted as the scenario quotes
// it) makes a machine file that the add-in's XML reader takes.
bool wellFormedMachineFile(const std::string& rawOption);

// The Quelvar definition's claim: its machine id without regard to ASCII
// letter case, or the technology "PLX" exactly (it names no vendor).
bool claimedByQuelvar(const MachineIdentity& identity);

// The add-in keeps a setup's instances while its machine shares the id, the
// vendor or the technology with the machine it last read for that setup; a
// text unknown on both sides (empty, or no technology named) is not shared.
bool sameMachine(const MachineIdentity& a, const MachineIdentity& b);

}  // namespace productmodel
