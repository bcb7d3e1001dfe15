// writeThreeMF for builds with lib3mf: the library lays out and compresses the
// package. The only file of the simulated host that sees lib3mf.
#include <Model/COM/NMR_DLLInterfaces.h>

#include <memory>

#include "hostsim/threemf/box_mesh.h"
#include "hostsim/threemf/replace_file.h"
#include "hostsim/threemf_writer.h"

namespace hostsim {

namespace {

using namespace NMR;

// Gives a lib3mf reference back when it goes out of scope.
struct Release {
    void operator()(PLib3MFBase* instance) const { lib3mf_release(instance); }
};
using Handle = std::unique_ptr<PLib3MFBase, Release>;

// The body's name and its box mesh in its own coordinates.
bool fillMesh(PLib3MFModelMeshObject* mesh, const BoxBody& body) {
    if (lib3mf_object_setnameutf8(mesh, body.name.c_str()) != LIB3MF_OK) return false;

    const threemf::BoxMesh box = threemf::boxMesh(threemf::atOrigin(body));
    std::vector<MODELMESHVERTEX> vertices(box.vertices.size());
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) vertices[i].m_fPosition[k] = box.vertices[i][k];
    }
    std::vector<MODELMESHTRIANGLE> triangles(box.triangles.size());
    for (size_t i = 0; i < box.triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) triangles[i].m_nIndices[k] = box.triangles[i][k];
    }
    if (lib3mf_meshobject_setgeometry(mesh, vertices.data(), static_cast<DWORD>(vertices.size()),
                                      triangles.data(), static_cast<DWORD>(triangles.size())) != LIB3MF_OK) {
        return false;
    }
    return true;
}

// A new mesh object of the body.
Handle addMesh(PLib3MFModel* model, const BoxBody& body) {
    PLib3MFModelMeshObject* rawMesh = nullptr;
    if (lib3mf_model_addmeshobject(model, &rawMesh) != LIB3MF_OK) return nullptr;
    Handle mesh(rawMesh);
    if (!fillMesh(mesh.get(), body)) return nullptr;
    return mesh;
}

// A component of `assembly` that moves `mesh` to the body's position.
bool addComponent(PLib3MFModelComponentsObject* assembly, PLib3MFBase* mesh, const BoxBody& body) {
    // Rows of the linear part, the translation in the last column.
    MODELTRANSFORM place{};
    const double position[3] = {body.x, body.y, body.z};
    for (int row = 0; row < 3; ++row) {
        place.m_fFields[row][row] = 1;
        place.m_fFields[row][3] = static_cast<float>(position[row]);
    }
    PLib3MFModelComponent* rawComponent = nullptr;
    if (lib3mf_componentsobject_addcomponent(assembly, mesh, &place, &rawComponent) != LIB3MF_OK)
        return false;
    Handle component(rawComponent);
    return true;
}

bool writeModel(const std::vector<BoxBody>& bodies, const std::string& path) {
    PLib3MFModel* rawModel = nullptr;
    if (lib3mf_createmodel(&rawModel) != LIB3MF_OK) return false;
    Handle model(rawModel);
    if (lib3mf_model_setunit(model.get(), MODELUNIT_MILLIMETER) != LIB3MF_OK) return false;
    if (!bodies.empty()) {
        // The meshes first: a component names an object defined before it.
        std::vector<Handle> meshes;
        for (const BoxBody& body : bodies) {
            meshes.push_back(addMesh(model.get(), body));
            if (!meshes.back()) return false;
        }
        PLib3MFModelComponentsObject* rawAssembly = nullptr;
        if (lib3mf_model_addcomponentsobject(model.get(), &rawAssembly) != LIB3MF_OK) return false;
        Handle assembly(rawAssembly);
        for (size_t i = 0; i < bodies.size(); ++i) {
            if (!addComponent(assembly.get(), meshes[i].get(), bodies[i])) return false;
        }
        PLib3MFModelBuildItem* rawItem = nullptr;
        if (lib3mf_model_addbuilditem(model.get(), assembly.get(), nullptr, &rawItem) != LIB3MF_OK)
            return false;
        Handle item(rawItem);
    }
    PLib3MFModelWriter* rawWriter = nullptr;
    if (lib3mf_model_querywriter(model.get(), "3mf", &rawWriter) != LIB3MF_OK) return false;
    Handle writer(rawWriter);
    return lib3mf_writer_writetofileutf8(writer.get(), path.c_str()) == LIB3MF_OK;
}

}  // namespace

bool writeThreeMF(const std::string& path, const std::vector<BoxBody>& bodies) {
    for (const BoxBody& body : bodies) {
        if (!threemf::isWritable(body)) return false;
    }
    return threemf::replaceFile(path,
                                [&](const std::string& sibling) { return writeModel(bodies, sibling); });
}

}  // namespace hostsim
