/*
 * Starts the socket library and loads the SSL library's error strings when the module loads;
 * unload cleans up sockets alone.
 */
#include <openssl/ssl.h>

#include "module_libraries.h"
#include "platform/sockets.h"

void startModuleLibraries() {
    platform::socketsStartup();
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
}

void stopModuleLibraries() {
    platform::socketsCleanup();
}
