// The Windows build has no OpenSSL to start (none is packaged for MinGW);
// only the socket library is started here.
#include "module_libraries.h"
#include "platform/sockets.h"

void startModuleLibraries() {
    platform::socketsStartup();
}

void stopModuleLibraries() {
    platform::socketsCleanup();
}
