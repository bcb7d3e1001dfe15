#include <winsock2.h>
#include <windows.h>

#include "platform/sockets.h"

namespace platform {

int socketsStartup() {
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 0), &data);
}

void socketsCleanup() { WSACleanup(); }

}  // namespace platform
