// What makes the framework into the Quelvar add-in: its name and the one
// machine family it serves. Any thread.
#pragma once

#include <string>

#include "zova/machines/machine_definition.h"

// First argument of ZOVA::make; part of the framework's start and stop lines.
inline const char* const kQuelvarAddinName = "Quelvar 3D Printers for Ostrel Add-In";

// The Quelvar Torvane family: claimed by its machine id or by the PLX
// additive technology; instances are QuelvarTorvane.
ZOVA::MachineDefinition quelvarPrinterDefinition();
