#include "platform/sockets.h"

#include <windows.h>
#include <winsock2.h>

namespace platform {

int socketsStartup() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 0), &data);
}

void socketsCleanup() { WSACleanup(); }

}  // namespace platform
