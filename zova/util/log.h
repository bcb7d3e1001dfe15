/// @file
/// The add-in's log file and its user messages.
///
/// log() may be called from any thread; it serialises writers with one
/// process-wide lock and never throws. Message(), getUI() and the debug switch
/// are for the host's main thread.
#pragma once

#include <string>

#include "host/host.h"
#include "zova/export.h"

namespace ZOVA {

/// Appends one line "<timestamp>  <source> | <message>" to
/// $APPDATA/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log. Opens, writes, flushes
/// and closes the file for every line; a missing folder loses the line silently.
ZOVA_API void log(const std::string& message, const std::string& source);

/// Switches message boxes for non-forced messages on or off (off at load).
ZOVA_API void EnableDebugMessages(bool enabled);
/// Whether EnableDebugMessages(true) is in force.
ZOVA_API bool debugMessagesEnabled();

/// Logs `message` under `title`; shows it in a host message box (OK button,
/// `icon`) when `force` is true or debug messages are enabled and a host user
/// interface exists.
ZOVA_API void Message(const std::string& message, const std::string& title, bool force,
                      velmora::core::MessageBoxIconTypes icon);

/// The host's user interface, or empty when there is no application or UI.
ZOVA_API velmora::core::Ptr<velmora::core::UserInterface> getUI();

}  // namespace ZOVA
