#include "report.h"

#include <charconv>
#include <cstdio>

namespace lumaret {

namespace {

// Escapes the quote, backslash, newline and tab, and writes other control bytes as \xNN; for
// example, byte 0x01 becomes \x01. Bytes from 0x80 up pass through, so UTF-8 names stay intact.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// Six significant digits in the shorter of fixed and scientific form, independent of the locale.
// For example, 1/6 gives "0.166667" and 10000000 gives "1e+07". The 64-byte buffer covers any
// double in this format.
std::string number(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return std::string(buffer, result.ptr);
}

}  // namespace

std::string argumentLines(const std::vector<std::string>& arguments) {
    std::string out = "Lumaret stand-in build manager\n";
    out += "argument count: " + std::to_string(arguments.size()) + "\n";
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The brackets show leading or trailing blanks and empty arguments.
        out += "argument " + std::to_string(i + 1) + ": [" + arguments[i] + "]\n";
    }
    return out;
}

std::string modelLines(const ModelSummary& model) {
    std::string out = "unit: " + model.unit + "\n";
    size_t vertices = 0, triangles = 0;
    for (const MeshObject& object : model.objects) {
        out += "object " + std::to_string(object.id) + " " + quoted(object.name) + ": ";
        // A components object reports where each part's origin lands, which is the transform's
        // move. It adds nothing to the vertex and triangle totals.
        if (!object.components.empty()) {
            out += std::to_string(object.components.size()) + " components:";
            for (const Component& component : object.components) {
                const auto at = place(component, {0, 0, 0});
                out += " object " + std::to_string(component.objectId) + " at (" + number(at[0]) + ", " +
                       number(at[1]) + ", " + number(at[2]) + ")";
            }
            out += "\n";
            continue;
        }
        out += std::to_string(object.vertices.size()) + " vertices, " +
               std::to_string(object.triangles.size()) + " triangles, volume " +
               number(signedVolume(object)) + "\n";
        vertices += object.vertices.size();
        triangles += object.triangles.size();
    }
    for (size_t i = 0; i < model.items.size(); ++i) {
        // A build item naming an unknown id prints the id without a name.
        const MeshObject* object = findObject(model, model.items[i].objectId);
        out += "build item " + std::to_string(i + 1) + ": object " + std::to_string(model.items[i].objectId) +
               (object ? " " + quoted(object->name) : std::string()) + "\n";
    }
    // The object count includes components objects, while the vertex and triangle totals count
    // mesh geometry only.
    out += "totals: " + std::to_string(model.objects.size()) + " objects, " +
           std::to_string(model.items.size()) + " build items, " + std::to_string(vertices) + " vertices, " +
           std::to_string(triangles) + " triangles\n";
    return out;
}

}  // namespace lumaret
