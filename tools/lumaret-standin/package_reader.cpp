/*
 * Reads a 3MF package without a 3MF library. readStoredZip splits the bytes into named entries,
 * and modelPartName follows _rels/.rels to the model part. rapidxml then parses that part into a
 * ModelSummary, which checkReferences validates. rapidxml parses in place and needs a terminating
 * zero, so each parsed text is first copied into a char vector. That vector is declared before the
 * document, because node names and values point into it. Every failure goes through fail, with the
 * same prefix as the lib3mf reader.
 */
#include "package_reader.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <rapidxml/rapidxml.hpp>
#include <stdexcept>
#include <vector>

#include "stored_zip_reader.h"

namespace lumaret {

namespace {

// Relationship Type that marks the root 3D model part in _rels/.rels, compared verbatim.
constexpr const char* kModelRelationship = "http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel";

// [[noreturn]] lets callers such as modelPartName end in fail without a return statement.
[[noreturn]] void fail(const std::string& why) {
    throw std::runtime_error("not a valid 3MF package: " + why);
}

// Element and attribute names without their namespace prefix.
std::string localName(const char* name, size_t size) {
    // Keeps the text after the first colon, so "m:object" and "object" compare equal. The prefix
    // itself is never checked against a namespace.
    const std::string full(name, size);
    const size_t colon = full.find(':');
    return colon == std::string::npos ? full : full.substr(colon + 1);
}

// Returns the first element child with that local name. Text and comment nodes are skipped, and
// null means absent.
rapidxml::xml_node<>* child(rapidxml::xml_node<>* node, const std::string& name) {
    for (auto* c = node->first_node(); c; c = c->next_sibling()) {
        if (c->type() == rapidxml::node_element && localName(c->name(), c->name_size()) == name) return c;
    }
    return nullptr;
}

const char* attribute(rapidxml::xml_node<>* node, const char* name) {
    // Attributes are matched by their full name, so a prefixed attribute such as "p:id" is not
    // found under "id".
    auto* a = node->first_attribute(name);
    return a ? a->value() : nullptr;
}

uint32_t indexAttribute(rapidxml::xml_node<>* node, const char* name) {
    const char* text = attribute(node, name);
    if (!text) fail(std::string("<") + node->name() + "> has no " + name);
    const std::string_view view(text);
    uint32_t value = 0;
    // The whole text must parse as an unsigned 32-bit value. "12a" stops short of the end,
    // "4294967296" is out of range, and "-1", "+1" or an empty value do not parse, so each fails.
    const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
    if (result.ec != std::errc() || result.ptr != view.data() + view.size()) {
        fail(std::string("<") + node->name() + "> has " + name + "=\"" + text + "\", not a number");
    }
    return value;
}

double numberAttribute(rapidxml::xml_node<>* node, const char* name) {
    const char* text = attribute(node, name);
    if (!text) fail(std::string("<") + node->name() + "> has no " + name);
    // strtod follows the C locale, which the stand-in never changes.
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod accepts leading blanks, but any trailing character fails. "1.5" passes, while "1.5 "
    // and "abc" fail.
    if (end == text || *end != '\0')
        fail(std::string("<") + node->name() + "> has " + name + "=\"" + text + "\"");
    return value;
}

// Twelve numbers separated by blanks, nothing else.
std::array<double, 12> readTransform(const char* text) {
    // Each strtod skips the blanks before its number. Fewer than twelve numbers, or a separator
    // such as a comma, fails at the first number that does not parse. A thirteenth number fails at
    // the end check.
    std::array<double, 12> values{};
    const char* at = text;
    for (double& value : values) {
        char* end = nullptr;
        value = std::strtod(at, &end);
        if (end == at) fail(std::string("a component has transform=\"") + text + "\", not 12 numbers");
        at = end;
    }
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
    if (*at != '\0') fail(std::string("a component has transform=\"") + text + "\", not 12 numbers");
    return values;
}

// Takes the first relationship child whose Type matches, whatever its element name. ZIP entry
// names carry no leading slash, so "/3D/3dmodel.model" becomes "3D/3dmodel.model" before the
// lookup.
std::string modelPartName(const std::map<std::string, std::string>& entries) {
    const auto rels = entries.find("_rels/.rels");
    if (rels == entries.end()) fail("no _rels/.rels");
    std::vector<char> text(rels->second.begin(), rels->second.end());
    text.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        fail(std::string("_rels/.rels: ") + e.what());
    }
    auto* root = doc.first_node();
    if (!root) fail("_rels/.rels is empty");
    for (auto* r = root->first_node(); r; r = r->next_sibling()) {
        const char* type = attribute(r, "Type");
        const char* target = attribute(r, "Target");
        if (type && target && std::string(type) == kModelRelationship) {
            std::string name(target);
            if (!name.empty() && name.front() == '/') name.erase(0, 1);
            return name;
        }
    }
    fail("no 3D model relationship in _rels/.rels");
}

// Reads components first and then the mesh, so an object carrying both keeps both. Components and
// report lines then see it as a components object.
MeshObject readObject(rapidxml::xml_node<>* node) {
    MeshObject object;
    object.id = indexAttribute(node, "id");
    if (const char* name = attribute(node, "name")) object.name = name;
    if (auto* components = child(node, "components")) {
        for (auto* c = components->first_node(); c; c = c->next_sibling()) {
            if (c->type() != rapidxml::node_element || localName(c->name(), c->name_size()) != "component")
                continue;
            Component component;
            component.objectId = indexAttribute(c, "objectid");
            if (const char* transform = attribute(c, "transform"))
                component.transform = readTransform(transform);
            object.components.push_back(component);
        }
    }
    auto* mesh = child(node, "mesh");
    if (!mesh) return object;  // a components object: no geometry of its own
    if (auto* vertices = child(mesh, "vertices")) {
        // Children are taken in document order, so a vertex's position in the list is the index
        // that triangles use.
        for (auto* v = vertices->first_node(); v; v = v->next_sibling()) {
            object.vertices.push_back(
                {numberAttribute(v, "x"), numberAttribute(v, "y"), numberAttribute(v, "z")});
        }
    }
    if (auto* triangles = child(mesh, "triangles")) {
        for (auto* t = triangles->first_node(); t; t = t->next_sibling()) {
            object.triangles.push_back(
                {indexAttribute(t, "v1"), indexAttribute(t, "v2"), indexAttribute(t, "v3")});
        }
    }
    return object;
}

}  // namespace

ModelSummary readPackageBytes(const std::string& bytes) {
    const auto entries = readStoredZip(bytes);
    const std::string partName = modelPartName(entries);
    const auto part = entries.find(partName);
    // The relationship may name a part the ZIP does not contain.
    if (part == entries.end()) fail("the model part \"" + partName + "\" is missing");

    std::vector<char> text(part->second.begin(), part->second.end());
    text.push_back('\0');
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(text.data());
    } catch (const rapidxml::parse_error& e) {
        fail(partName + ": " + e.what());
    }
    auto* model = doc.first_node();
    // The root element must be named model, with any prefix.
    if (!model || localName(model->name(), model->name_size()) != "model") fail(partName + " has no <model>");

    ModelSummary summary;
    // The unit text is kept as written. Without the attribute, the ModelSummary default of
    // millimeter stays.
    if (const char* unit = attribute(model, "unit")) summary.unit = unit;
    if (auto* resources = child(model, "resources")) {
        for (auto* r = resources->first_node(); r; r = r->next_sibling()) {
            // Only object resources are kept. Other resource elements are skipped.
            if (localName(r->name(), r->name_size()) == "object") summary.objects.push_back(readObject(r));
        }
    }
    if (auto* build = child(model, "build")) {
        for (auto* item = build->first_node(); item; item = item->next_sibling()) {
            if (localName(item->name(), item->name_size()) == "item") {
                // Only the object id of a build item is read. Any transform on the item is not
                // kept.
                summary.items.push_back({indexAttribute(item, "objectid")});
            }
        }
    }
    // Runs after both lists are complete, since references may point forward.
    checkReferences(summary);
    return summary;
}

// Reads the whole file into memory, because readStoredZip works on the complete byte string. An
// open failure and a read error give different messages.
ModelSummary readPackage(const std::string& path) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot open \"" + path + "\"");
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read \"" + path + "\"");
    return readPackageBytes(bytes);
}

}  // namespace lumaret
