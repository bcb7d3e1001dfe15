// POSIX sockets need no start-up or clean-up.
#include "platform/sockets.h"

namespace platform {

int socketsStartup() { return 0; }

void socketsCleanup() {}

}  // namespace platform
