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

bool addBody(PLib3MFModel* model, const BoxBody& body) {
    PLib3MFModelMeshObject* rawMesh = nullptr;
    if (lib3mf_model_addmeshobject(model, &rawMesh) != LIB3MF_OK) return false;
    Handle mesh(rawMesh);
    if (lib3mf_object_setnameutf8(mesh.get(), body.name.c_str()) != LIB3MF_OK) return false;

    const threemf::BoxMesh box = threemf::boxMesh(body);
    std::vector<MODELMESHVERTEX> vertices(box.vertices.size());
    for (size_t i = 0; i < box.vertices.size(); ++i) {
        for (int k = 0; k < 3; ++k) vertices[i].m_fPosition[k] = box.vertices[i][k];
    }
    std::vector<MODELMESHTRIANGLE> triangles(box.triangles.size());
    for (size_t i = 0; i < box.triangles.size(); ++i) {
        for (int k = 0; k < 3; ++k) triangles[i].m_nIndices[k] = box.triangles[i][k];
    }
    if (lib3mf_meshobject_setgeometry(mesh.get(), vertices.data(), static_cast<DWORD>(vertices.size()),
                                      triangles.data(), static_cast<DWORD>(triangles.size())) != LIB3MF_OK) {
        return false;
    }
    PLib3MFModelBuildItem* rawItem = nullptr;
    if (lib3mf_model_addbuilditem(model, mesh.get(), nullptr, &rawItem) != LIB3MF_OK) return false;
    Handle item(rawItem);
    return true;
}

bool writeModel(const std::vector<BoxBody>& bodies, const std::string& path) {
    PLib3MFModel* rawModel = nullptr;
    if (lib3mf_createmodel(&rawModel) != LIB3MF_OK) return false;
    Handle model(rawModel);
    if (lib3mf_model_setunit(model.get(), MODELUNIT_MILLIMETER) != LIB3MF_OK) return false;
    for (const BoxBody& body : bodies) {
        if (!addBody(model.get(), body)) return false;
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
