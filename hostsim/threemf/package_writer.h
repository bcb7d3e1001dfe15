// A 3MF package written without a 3MF library: the core model part, its
// relationship and the content types, in a stored ZIP. This is the writer of
// builds that have no lib3mf (the Windows cross build); the package it makes is
// read by any standard 3MF reader. Any thread (no shared state).
#pragma once

#include <string>
#include <vector>

#include "hostsim/control.h"

namespace hostsim::threemf {

// The text of 3D/3dmodel.model: millimetres, one mesh object per body (ids
// from 1, named after the body, at the body's own origin), then one object of
// those meshes as components at the bodies' positions, which the one build
// item names.
std::string modelXml(const std::vector<BoxBody>& bodies);

// The whole package as bytes. Throws std::length_error when it would be too
// large for a plain ZIP.
std::string packageBytes(const std::vector<BoxBody>& bodies);

// Writes the package to `path` (UTF-8). False, and no file left, when it
// cannot be written or a body holds a non-finite number.
bool writePackage(const std::string& path, const std::vector<BoxBody>& bodies);

}  // namespace hostsim::threemf
