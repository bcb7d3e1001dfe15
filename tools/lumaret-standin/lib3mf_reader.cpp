/*
 * Reads a 3MF file through lib3mf's C interface and builds the same ModelSummary that the package
 * reader builds. readWithLib3mf creates a model, gets a "3mf" reader for it and reads the file. It
 * then walks the object resources through readObject and the build items, and ends with
 * checkReferences. Every lib3mf call passes its result to check, which throws std::runtime_error.
 * Every handle lives in a Handle, so a throw part way through still releases what was already
 * obtained.
 */
#include "lib3mf_reader.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace lumaret {

namespace {

using namespace NMR;

// Deleter for Handle: lib3mf_release runs when a Handle leaves scope, including while an exception
// from check unwinds.
struct Release {
    void operator()(PLib3MFBase* instance) const { lib3mf_release(instance); }
};
using Handle = std::unique_ptr<PLib3MFBase, Release>;

// Returns only on LIB3MF_OK. Otherwise it asks `instance` for its last error and appends that text
// when there is a non-empty one. A null `instance` gives a message without detail. The prefix
// matches the package reader's, so both readers fail with the same kind of text.
void check(LIB3MFRESULT result, PLib3MFBase* instance, const std::string& what) {
    if (result == LIB3MF_OK) return;
    std::string detail;
    DWORD code = 0;
    LPCSTR message = nullptr;
    if (instance && lib3mf_getlasterror(instance, &code, &message) == LIB3MF_OK && message && *message) {
        detail = std::string(": ") + message;
    }
    throw std::runtime_error("not a valid 3MF package: " + what + " failed" + detail);
}

// Maps lib3mf's unit constants to the 3MF unit attribute words, which the package reader copies
// verbatim, so both readers report units alike. An unknown constant becomes "unit " plus its
// number, e.g. "unit 9".
std::string unitName(DWORD unit) {
    switch (unit) {
        case MODELUNIT_MICROMETER:
            return "micron";
        case MODELUNIT_MILLIMETER:
            return "millimeter";
        case MODELUNIT_CENTIMETER:
            return "centimeter";
        case MODELUNIT_INCH:
            return "inch";
        case MODELUNIT_FOOT:
            return "foot";
        case MODELUNIT_METER:
            return "meter";
        default:
            return "unit " + std::to_string(unit);
    }
}

std::string objectName(PLib3MFModelObjectResource* object) {
    // The first call, with no buffer, only reports the needed size. The second fills a buffer one
    // byte larger, and the resize to the size it reports drops the trailing terminator.
    ULONG needed = 0;
    check(lib3mf_object_getnameutf8(object, nullptr, 0, &needed), object, "reading an object name");
    std::string name(needed + 1, '\0');
    check(lib3mf_object_getnameutf8(object, name.data(), needed + 1, &needed), object,
          "reading an object name");
    name.resize(needed);
    return name;
}

// A components object yields only its components and returns early. A mesh object yields its
// vertices and triangles. An object that is neither keeps only its id and name.
MeshObject readObject(PLib3MFModelObjectResource* object) {
    MeshObject result;
    DWORD id = 0;
    check(lib3mf_resource_getresourceid(object, &id), object, "reading an object id");
    result.id = id;
    result.name = objectName(object);
    BOOL isComponents = false;
    check(lib3mf_object_iscomponentsobject(object, &isComponents), object, "reading an object type");
    if (isComponents) {
        DWORD count = 0;
        check(lib3mf_componentsobject_getcomponentcount(object, &count), object,
              "reading the component count");
        for (DWORD i = 0; i < count; ++i) {
            PLib3MFModelComponent* rawComponent = nullptr;
            check(lib3mf_componentsobject_getcomponent(object, i, &rawComponent), object,
                  "reading a component");
            // Owning each component handle inside the loop releases it every iteration, and also
            // when a later check throws.
            Handle component(rawComponent);
            Component part;
            DWORD partId = 0;
            check(lib3mf_component_getobjectresourceid(component.get(), &partId), component.get(),
                  "reading a component");
            part.objectId = partId;
            MODELTRANSFORM transform{};
            check(lib3mf_component_gettransform(component.get(), &transform), component.get(),
                  "reading a component's transform");
            // lib3mf keeps the transform's columns as rows, the move last.
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 3; ++column)
                    part.transform[row * 3 + column] = transform.m_fFields[column][row];
            // The copy leaves the fields in the row order Component uses. For example, a move of 5
            // along x sits in m_fFields[0][3] (row 3, column 0) and lands at transform[9], the m30
            // slot.
            result.components.push_back(part);
        }
        return result;
    }
    BOOL isMesh = false;
    check(lib3mf_object_ismeshobject(object, &isMesh), object, "reading an object type");
    // An object that is neither a components nor a mesh object keeps its id and name but gets no
    // geometry.
    if (!isMesh) return result;

    DWORD vertexCount = 0, triangleCount = 0;
    check(lib3mf_meshobject_getvertexcount(object, &vertexCount), object, "reading the vertex count");
    check(lib3mf_meshobject_gettrianglecount(object, &triangleCount), object, "reading the triangle count");
    std::vector<MODELMESHVERTEX> vertices(vertexCount);
    std::vector<MODELMESHTRIANGLE> triangles(triangleCount);
    // The counts size the buffers before the bulk reads. A zero count skips the call, so an empty
    // vector's data() is never handed to lib3mf.
    if (vertexCount) {
        check(lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr), object,
              "reading vertices");
    }
    if (triangleCount) {
        check(lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr), object,
              "reading triangles");
    }
    // Indices are copied unchecked. checkReferences validates them once every object has been
    // read.
    for (const auto& v : vertices)
        result.vertices.push_back({v.m_fPosition[0], v.m_fPosition[1], v.m_fPosition[2]});
    for (const auto& t : triangles)
        result.triangles.push_back({t.m_nIndices[0], t.m_nIndices[1], t.m_nIndices[2]});
    return result;
}

}  // namespace

// The existence test runs before lib3mf is touched, so a missing file fails with "cannot open".
// The reader writes into `model`, so the model has to be created first and must outlive the
// reader's use.
ModelSummary readWithLib3mf(const std::string& path) {
    // lib3mf's own message for a missing file is less clear than this.
    if (!std::ifstream(std::filesystem::u8path(path), std::ios::binary)) {
        throw std::runtime_error("cannot open \"" + path + "\"");
    }
    PLib3MFModel* rawModel = nullptr;
    // No lib3mf instance exists yet, so check gets null and cannot add lib3mf's error text.
    check(lib3mf_createmodel(&rawModel), nullptr, "creating a model");
    Handle model(rawModel);
    PLib3MFModelReader* rawReader = nullptr;
    check(lib3mf_model_queryreader(model.get(), "3mf", &rawReader), model.get(), "creating a reader");
    Handle reader(rawReader);
    check(lib3mf_reader_readfromfileutf8(reader.get(), path.c_str()), reader.get(),
          "reading \"" + path + "\"");

    ModelSummary summary;
    DWORD unit = 0;
    check(lib3mf_model_getunit(model.get(), &unit), model.get(), "reading the unit");
    summary.unit = unitName(unit);

    PLib3MFModelResourceIterator* rawObjects = nullptr;
    check(lib3mf_model_getobjects(model.get(), &rawObjects), model.get(), "listing objects");
    Handle objects(rawObjects);
    // Stops when movenext reports no more objects or returns anything other than LIB3MF_OK. In
    // either case the objects read so far are kept.
    for (BOOL more = false; lib3mf_resourceiterator_movenext(objects.get(), &more) == LIB3MF_OK && more;) {
        PLib3MFModelResource* rawObject = nullptr;
        check(lib3mf_resourceiterator_getcurrent(objects.get(), &rawObject), objects.get(),
              "reading an object");
        Handle object(rawObject);
        summary.objects.push_back(readObject(object.get()));
    }

    PLib3MFModelBuildItemIterator* rawItems = nullptr;
    check(lib3mf_model_getbuilditems(model.get(), &rawItems), model.get(), "listing build items");
    Handle items(rawItems);
    for (BOOL more = false; lib3mf_builditemiterator_movenext(items.get(), &more) == LIB3MF_OK && more;) {
        PLib3MFModelBuildItem* rawItem = nullptr;
        check(lib3mf_builditemiterator_getcurrent(items.get(), &rawItem), items.get(),
              "reading a build item");
        Handle item(rawItem);
        DWORD objectId = 0;
        check(lib3mf_builditem_getobjectresourceid(item.get(), &objectId), item.get(),
              "reading a build item");
        summary.items.push_back({objectId});
    }
    // Runs only after both lists are complete, because a component or build item may name an
    // object that comes later in the list.
    checkReferences(summary);
    return summary;
}

}  // namespace lumaret
