/*
 * Geometry helpers and reference validation over a ModelSummary, used by both readers and the
 * report. Each works only on the plain data, so it gives the same result whichever reader filled
 * it.
 */
#include "model_summary.h"

#include <stdexcept>

namespace lumaret {

// Each triangle (a, b, c) adds the determinant a·(b×c), which is six times the volume of the
// tetrahedron with the origin. For example, (1,0,0), (0,1,0), (0,0,1) adds 1, giving 1/6. No
// triangles gives 0. The at() calls throw std::out_of_range on an index that checkReferences would
// have rejected.
double signedVolume(const MeshObject& object) {
    // Sum of the signed tetrahedra spanned by the origin and each triangle.
    double sixTimes = 0;
    for (const auto& t : object.triangles) {
        const auto& a = object.vertices.at(t[0]);
        const auto& b = object.vertices.at(t[1]);
        const auto& c = object.vertices.at(t[2]);
        sixTimes += a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                    a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sixTimes / 6.0;
}

// Treats `point` as a row vector times the 3×3 part, plus the move in m[9..11]. Placing the origin
// therefore gives just the move. With the default identity transform, the point comes back
// unchanged.
std::array<double, 3> place(const Component& component, const std::array<double, 3>& point) {
    const auto& m = component.transform;
    std::array<double, 3> placed{};
    for (int column = 0; column < 3; ++column)
        placed[column] =
            point[0] * m[column] + point[1] * m[3 + column] + point[2] * m[6 + column] + m[9 + column];
    return placed;
}

// Linear search in object order. With duplicate ids, the first object wins.
const MeshObject* findObject(const ModelSummary& model, uint32_t id) {
    for (const MeshObject& object : model.objects) {
        if (object.id == id) return &object;
    }
    return nullptr;
}

// Three passes, in this order: triangle indices against the object's own vertex count, then
// component targets, then build item targets. The first failure throws, so only one problem is
// reported. For example, index 3 in an object with 3 vertices fails as "vertex 3 of 3".
void checkReferences(const ModelSummary& model) {
    for (const MeshObject& object : model.objects) {
        for (const auto& t : object.triangles) {
            for (uint32_t index : t) {
                if (index >= object.vertices.size()) {
                    throw std::runtime_error("not a valid 3MF package: object " + std::to_string(object.id) +
                                             " has a triangle with vertex " + std::to_string(index) + " of " +
                                             std::to_string(object.vertices.size()));
                }
            }
        }
    }
    for (const MeshObject& object : model.objects) {
        for (const Component& component : object.components) {
            if (!findObject(model, component.objectId)) {
                throw std::runtime_error("not a valid 3MF package: object " + std::to_string(object.id) +
                                         " has a component of object " + std::to_string(component.objectId) +
                                         ", which does not exist");
            }
        }
    }
    for (const BuildItem& item : model.items) {
        if (!findObject(model, item.objectId)) {
            throw std::runtime_error("not a valid 3MF package: build item names object " +
                                     std::to_string(item.objectId) + ", which does not exist");
        }
    }
}

}  // namespace lumaret
