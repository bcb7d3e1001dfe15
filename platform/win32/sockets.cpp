#include "platform/sockets.h"

#include <winsock2.h>
// After winsock2.h, which must come first.
#include <windows.h>

namespace platform {

int socketsStartup() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 0), &data);
}

void socketsCleanup() { WSACleanup(); }

}  // namespace platform
