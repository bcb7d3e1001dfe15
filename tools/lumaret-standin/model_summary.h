// What the stand-in build manager learns from a 3MF package: the mesh objects
// with their geometry and the build items. Filled by one of the readers below;
// plain data, any thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lumaret {

// One part of a components object: another object, placed by a 3MF affine
// transform ("m00 m01 m02 m10 m11 m12 m20 m21 m22 m30 m31 m32", a point
// being a row vector; m30..m32 move it).
struct Component {
    uint32_t objectId = 0;
    std::array<double, 12> transform{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};

// A mesh object has vertices and triangles; a components object has
// components instead.
struct MeshObject {
    uint32_t id = 0;
    std::string name;
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<Component> components;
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

// `point` placed by the component's transform.
std::array<double, 3> place(const Component& component, const std::array<double, 3>& point);

// The object with `id`, or null.
const MeshObject* findObject(const ModelSummary& model, uint32_t id);

// Throws std::runtime_error when a triangle names a vertex that does not exist,
// or a build item or a component an object that does not exist.
void checkReferences(const ModelSummary& model);

}  // namespace lumaret
