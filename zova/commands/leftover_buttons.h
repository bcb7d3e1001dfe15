// Buttons a command could not take out of the host when it went (its stop()
// failed while the host's application or user interface could not be
// reached). They are taken out when the framework stops, so an add-in leaves
// no dead button behind. Internal to the framework; main thread only.
#pragma once

#include <string>

namespace ZOVA {

void rememberLeftoverButton(const std::string& commandId, const std::string& panelId);
// Deletes each remembered control and its command definition that the host
// still has; keeps those it cannot reach yet. Never throws.
void removeLeftoverButtons() noexcept;

}  // namespace ZOVA
