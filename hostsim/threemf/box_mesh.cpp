#include "hostsim/threemf/box_mesh.h"

#include <algorithm>
#include <cmath>

namespace hostsim::threemf {

namespace {

// Vertex i sits at the high end of x when bit 0 is set, of y for bit 1, of z
// for bit 2. Two triangles per face, wound so that their normal points out.
constexpr uint32_t kFaces[12][3] = {
    {0, 2, 3}, {0, 3, 1},  // z low
    {4, 5, 7}, {4, 7, 6},  // z high
    {0, 1, 5}, {0, 5, 4},  // y low
    {2, 6, 7}, {2, 7, 3},  // y high
    {0, 4, 6}, {0, 6, 2},  // x low
    {1, 3, 7}, {1, 7, 5},  // x high
};

}  // namespace

BoxMesh boxMesh(const BoxBody& body) {
    const double lo[3] = {std::min(body.x, body.x + body.sizeX), std::min(body.y, body.y + body.sizeY),
                          std::min(body.z, body.z + body.sizeZ)};
    const double hi[3] = {std::max(body.x, body.x + body.sizeX), std::max(body.y, body.y + body.sizeY),
                          std::max(body.z, body.z + body.sizeZ)};
    BoxMesh mesh;
    mesh.vertices.reserve(8);
    for (uint32_t i = 0; i < 8; ++i) {
        mesh.vertices.push_back({static_cast<float>((i & 1) ? hi[0] : lo[0]),
                                 static_cast<float>((i & 2) ? hi[1] : lo[1]),
                                 static_cast<float>((i & 4) ? hi[2] : lo[2])});
    }
    mesh.triangles.reserve(12);
    for (const auto& face : kFaces) mesh.triangles.push_back({face[0], face[1], face[2]});
    return mesh;
}

bool isWritable(const BoxBody& body) {
    for (double value : {body.x, body.y, body.z, body.sizeX, body.sizeY, body.sizeZ}) {
        if (!std::isfinite(value)) return false;
        // Beyond single precision the position would turn into infinity.
        if (std::fabs(value) > 1e37) return false;
    }
    return true;
}

BoxBody atOrigin(BoxBody body) {
    body.x = body.y = body.z = 0;
    return body;
}

}  // namespace hostsim::threemf
