/*
 * Builds a 3MF package in memory and writes it through replaceFile. modelXml turns each body into
 * a mesh object at the origin, then adds one assembly object that places those meshes as
 * components and is the only build item. packageBytes stores the content types, the relationship
 * and the model in a StoredZip in a fixed order. writePackage refuses non-finite bodies before
 * anything is touched on disk.
 */
#include "hostsim/threemf/package_writer.h"

#include <charconv>
#include <filesystem>
#include <fstream>

#include "hostsim/threemf/box_mesh.h"
#include "hostsim/threemf/replace_file.h"
#include "hostsim/threemf/stored_zip.h"

namespace hostsim::threemf {

namespace {

constexpr const char* kContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "</Types>\n";

constexpr const char* kRelationships =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>\n";

// Attribute text: markup characters as entities. Tab, line feed and carriage
// return become blanks, as any XML reader would turn them anyway (character
// references for them are refused by common 3MF readers); other control
// characters cannot appear in XML 1.0 at all and are dropped.
void appendEscaped(std::string& out, const std::string& text) {
    for (char ch : text) {
        switch (ch) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            case '\t':
            case '\n':
            case '\r':
                out.push_back(' ');
                break;
            default:
                // Bytes from 0x80 up pass unchanged, since the cast makes them compare as
                // unsigned, so multibyte UTF-8 names survive; only bytes below 0x20 are dropped.
                if (static_cast<unsigned char>(ch) >= 0x20) out.push_back(ch);
        }
    }
}

// Shortest text that reads back as the same float, never in the locale's form.
void appendNumber(std::string& out, float value) {
    char buffer[32];
    // to_chars without a format gives the shortest round-trip text in the C locale; 32 characters
    // is more than any float needs, so the result is not checked.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void appendNumber(std::string& out, uint32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

}  // namespace

std::string modelXml(const std::vector<BoxBody>& bodies) {
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<model unit=\"millimeter\" xml:lang=\"en-US\" "
        "xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n"
        " <resources>\n";
    // Mesh object ids start at 1 and follow the order of `bodies`, which the component loop below
    // relies on to find each body again.
    uint32_t id = 1;
    for (const BoxBody& body : bodies) {
        // The mesh is built at the origin so that the body's position lives only in its component
        // transform, and both writers put the same numbers there.
        const BoxMesh mesh = boxMesh(atOrigin(body));
        xml += "  <object id=\"";
        appendNumber(xml, id++);
        xml += "\" type=\"model\" name=\"";
        appendEscaped(xml, body.name);
        xml += "\">\n   <mesh>\n    <vertices>\n";
        for (const auto& v : mesh.vertices) {
            xml += "     <vertex x=\"";
            appendNumber(xml, v[0]);
            xml += "\" y=\"";
            appendNumber(xml, v[1]);
            xml += "\" z=\"";
            appendNumber(xml, v[2]);
            xml += "\"/>\n";
        }
        xml += "    </vertices>\n    <triangles>\n";
        for (const auto& t : mesh.triangles) {
            xml += "     <triangle v1=\"";
            appendNumber(xml, t[0]);
            xml += "\" v2=\"";
            appendNumber(xml, t[1]);
            xml += "\" v3=\"";
            appendNumber(xml, t[2]);
            xml += "\"/>\n";
        }
        xml += "    </triangles>\n   </mesh>\n  </object>\n";
    }
    // One past the last mesh id: with two bodies the meshes are 1 and 2 and the assembly is 3.
    const uint32_t assembly = id;
    // With no bodies there is no assembly object and the build stays empty, because an assembly
    // needs at least one component.
    if (!bodies.empty()) {
        xml += "  <object id=\"";
        appendNumber(xml, assembly);
        xml += "\" type=\"model\">\n   <components>\n";
        // Component k points back to mesh k and so to bodies[k - 1], the body whose position it
        // carries.
        for (uint32_t component = 1; component < assembly; ++component) {
            const BoxBody& body = bodies[component - 1];
            xml += "    <component objectid=\"";
            appendNumber(xml, component);
            // The 3MF transform is a 3x4 matrix given row by row: an identity rotation first, then
            // the translation in the last three numbers.
            xml += "\" transform=\"1 0 0 0 1 0 0 0 1 ";
            appendNumber(xml, static_cast<float>(body.x));
            xml += " ";
            appendNumber(xml, static_cast<float>(body.y));
            xml += " ";
            appendNumber(xml, static_cast<float>(body.z));
            xml += "\"/>\n";
        }
        xml += "   </components>\n  </object>\n";
    }
    xml += " </resources>\n <build>\n";
    if (!bodies.empty()) {
        xml += "  <item objectid=\"";
        appendNumber(xml, assembly);
        xml += "\"/>\n";
    }
    xml += " </build>\n</model>\n";
    return xml;
}

// The model text is built before its entry is added, so a length_error from StoredZip leaves no
// archive half made.
std::string packageBytes(const std::vector<BoxBody>& bodies) {
    StoredZip zip;
    zip.add("[Content_Types].xml", kContentTypes);
    zip.add("_rels/.rels", kRelationships);
    zip.add("3D/3dmodel.model", modelXml(bodies));
    return zip.bytes();
}

bool writePackage(const std::string& path, const std::vector<BoxBody>& bodies) {
    // Checked before replaceFile so that a refused body never creates or touches a sibling file.
    for (const BoxBody& body : bodies) {
        if (!isWritable(body)) return false;
    }
    return replaceFile(path, [&](const std::string& sibling) {
        // The bytes are built inside the callback, so a length_error thrown here is caught by
        // replaceFile, which then returns false and removes the sibling.
        const std::string bytes = packageBytes(bodies);
        std::ofstream out(std::filesystem::u8path(sibling), std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        // Checked after close so that a failure to flush the last buffered bytes also counts as a
        // failed write.
        return static_cast<bool>(out);
    });
}

}  // namespace hostsim::threemf
