// Custom events that a heartbeat could not unregister when it went (the host's
// application could not be reached). They are unregistered at the next chance:
// when a heartbeat of this module starts or stops, or when the module is
// unloaded, so an add-in leaves no event of its own registered behind.
// Internal to the framework; main thread only.
#pragma once

#include <string>

namespace ZOVA {

void rememberLeftoverCustomEvent(const std::string& eventId);
// Unregisters each remembered event; keeps them all while the application
// cannot be reached. Never throws.
void unregisterLeftoverCustomEvents() noexcept;

}  // namespace ZOVA
