// The environment a session of ostrel-sim needs, as a Windows user session
// always has it. Main thread, before the first add-in is loaded.
#pragma once

#include <ostream>

namespace ostrelsim {

// Sets "TMP" and "TEMP" to the system's temporary folder when they are not
// set, and "APPDATA" to a fresh sandbox folder there when it is not set
// (saying on `notes` where the add-in's log will be). Without that the add-in
// would log beside the working folder while the scenario read no log at all.
void prepareSessionEnvironment(std::ostream& notes);

}  // namespace ostrelsim
