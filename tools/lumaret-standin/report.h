// The stand-in build manager's report: the arguments it was started with and
// what the model holds, as lines of text. Pure functions, any thread.
//
//   Lumaret stand-in build manager
//   argument count: 1
//   argument 1: [/tmp/Velmora/Setup1.3mf]
//   unit: millimeter
//   object 1 "Bracket": 8 vertices, 12 triangles, volume 6000
//   build item 1: object 1 "Bracket"
//   totals: 1 objects, 1 build items, 8 vertices, 12 triangles
//   status: read
//
// A failed start ends with "status: failed: <why>" after the argument lines.
// Brackets mark where each argument begins and ends; names are quoted with
// backslash escapes for quotes, backslashes and control characters.
#pragma once

#include <string>
#include <vector>

#include "model_summary.h"

namespace lumaret {

std::string argumentLines(const std::vector<std::string>& arguments);
std::string modelLines(const ModelSummary& model);

}  // namespace lumaret
