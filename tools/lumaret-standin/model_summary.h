// What the stand-in build manager learns from a 3MF package: the mesh objects
// with their geometry and the build items. Filled by one of the readers below;
// plain data, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumaret {

struct MeshObject {
    uint32_t id = 0;
    std::string name;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
};

struct BuildItem {
    uint32_t objectId = 0;
};

struct ModelSummary {
    std::string unit = "millimeter";
    std::vector<MeshObject> objects;
    std::vector<BuildItem> items;
};

// Reads the package at `path` (UTF-8) with the reader this build has: lib3mf
// where it is available, else readPackage. Throws std::runtime_error with a
// text that says what is wrong (missing, unreadable, not a 3MF package, a
// model that breaks its own references).
ModelSummary readModel(const std::string& path);

// The enclosed volume in cubic model units. Positive when every triangle faces
// outwards, negative when all face inwards.
double signedVolume(const MeshObject& object);

// The object with `id`, or null.
const MeshObject* findObject(const ModelSummary& model, uint32_t id);

// Throws std::runtime_error when a triangle names a vertex that does not exist
// or a build item an object that does not exist.
void checkReferences(const ModelSummary& model);

}  // namespace lumaret
