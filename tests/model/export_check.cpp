/*
 * Reads an exported 3MF package back through lumaret::readModel and compares it with the
 * document's box bodies, returning the first difference as text and an empty string on a match. A
 * document without bodies must export no objects and no build items. Otherwise the package must
 * have exactly one build item, and its object must hold one component per body, in the same order.
 * Each component must name an object called as its body, whose vertices, once placed by that
 * component, span the body's box on every axis.
 */
#include "export_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "model_summary.h"

namespace productmodel {

namespace {

// Whether the points span exactly the box at `position` of `size` (a negative
// size extends the other way).
bool spans(const std::vector<std::array<double, 3>>& points, const double (&position)[3],
           const double (&size)[3]) {
    // Each axis compares the points' lowest and highest coordinate with the box's two ends. For
    // example, position 10 with size -2 expects the points to run from 8 to 10.
    for (int axis = 0; axis < 3; ++axis) {
        // These sentinels make an empty point list fail, because low would stay above high. The
        // caller also refuses empty lists before calling.
        double low = 1e300, high = -1e300;
        for (const auto& point : points) {
            low = std::min(low, point[axis]);
            high = std::max(high, point[axis]);
        }
        const double wantLow = std::min(position[axis], position[axis] + size[axis]);
        const double wantHigh = std::max(position[axis], position[axis] + size[axis]);
        // The tolerance is absolute and applies to each end separately, so a box that is shifted
        // or scaled by more than 1e-4 fails.
        if (std::fabs(low - wantLow) > 1e-4 || std::fabs(high - wantHigh) > 1e-4) return false;
    }
    return true;
}

}  // namespace

std::string exportedBodiesProblem(const std::string& path, const std::vector<hostsim::BoxBody>& bodies) {
    lumaret::ModelSummary model;
    try {
        // A package that fails to read becomes a problem text carrying the reader's message
        // instead of an exception.
        model = lumaret::readModel(path);
    } catch (const std::exception& e) {
        return std::string("the file does not read as a 3MF package: ") + e.what();
    }
    if (bodies.empty())
        return model.objects.empty() && model.items.empty()
                   ? ""
                   : "objects in the export of a document without bodies";
    // Zero items or several items are both reported with their count.
    if (model.items.size() != 1) return std::to_string(model.items.size()) + " build items, not one";
    const lumaret::MeshObject* part = lumaret::findObject(model, model.items[0].objectId);
    if (!part || part->components.size() != bodies.size())
        return "the build item does not hold " + std::to_string(bodies.size()) + " bodies";
    // Bodies and components are matched by position, so a reordered export fails on its first
    // swapped body even if every body is present.
    for (size_t i = 0; i < bodies.size(); ++i) {
        const hostsim::BoxBody& body = bodies[i];
        const lumaret::MeshObject* object = lumaret::findObject(model, part->components[i].objectId);
        if (!object || object->name != body.name)
            return "body " + std::to_string(i + 1) + " is not \"" + body.name + "\"";
        std::vector<std::array<double, 3>> placed;
        for (const auto& vertex : object->vertices)
            placed.push_back(lumaret::place(part->components[i], vertex));
        const double size[3] = {body.sizeX, body.sizeY, body.sizeZ};
        const double position[3] = {body.x, body.y, body.z};
        if (placed.empty() || !spans(placed, position, size))
            return "body \"" + body.name + "\" is not where and as large as in the document";
    }
    return "";
}

}  // namespace productmodel
