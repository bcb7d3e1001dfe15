// The socket library, started when the module loads and cleaned up when it
// unloads. Windows: WSAStartup(2.0) / WSACleanup. POSIX: nothing to do.
#pragma once

namespace platform {

// Returns 0 on success, an error code otherwise.
int socketsStartup();
void socketsCleanup();

}  // namespace platform
