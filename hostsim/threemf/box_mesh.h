// The triangle mesh of a box body, shared by both 3MF writers so that they
// produce the same geometry. Any thread; pure functions.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "hostsim/control.h"

namespace hostsim::threemf {

struct BoxMesh {
    // Positions in millimetres, single precision as a 3MF reader stores them.
    std::vector<std::array<float, 3>> vertices;
    // Vertex indices, counter-clockwise seen from outside the box.
    std::vector<std::array<uint32_t, 3>> triangles;
};

// 8 vertices and 12 triangles spanning `body`'s position and size. A negative
// size extends the box the other way; its faces still point outwards.
BoxMesh boxMesh(const BoxBody& body);

// The same body at the origin: its mesh in its own coordinates, which a
// component's transform then moves to the body's position.
BoxBody atOrigin(BoxBody body);

// False when a position or size is not a finite number (no valid model can
// hold it).
bool isWritable(const BoxBody& body);

}  // namespace hostsim::threemf
