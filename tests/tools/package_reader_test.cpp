// The stand-in's own package reader (used where lib3mf is missing): damaged or
// foreign packages fail with a message that says what is wrong.
#include "package_reader.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "hostsim/threemf/package_writer.h"
#include "hostsim/threemf/stored_zip.h"

namespace {

using hostsim::threemf::StoredZip;

// A relationships part with one relationship of the 3D model type, pointing at /3D/3dmodel.model,
// which is where package() stores the model.
const char* kRels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/></Relationships>";

// Builds a ZIP of stored entries. A null `rels` leaves out the relationships part and an empty
// `model` leaves out the model part, which is how the "no relationships" and "model part missing"
// cases are made.
std::string package(const std::string& model, const char* rels = kRels) {
    StoredZip zip;
    zip.add("[Content_Types].xml", "<Types/>");
    if (rels) zip.add("_rels/.rels", rels);
    if (!model.empty()) zip.add("3D/3dmodel.model", model);
    return zip.bytes();
}

// Has three vertices, so the valid indices are 0 to 2. An empty `triangle` and `item` give a mesh
// without triangles and an empty build.
std::string oneTriangleModel(const std::string& triangle, const std::string& item) {
    return "<model unit=\"millimeter\"><resources><object id=\"1\" name=\"T\"><mesh><vertices>"
           "<vertex x=\"0\" y=\"0\" z=\"0\"/><vertex x=\"1\" y=\"0\" z=\"0\"/><vertex x=\"0\" y=\"1\" "
           "z=\"0\"/>"
           "</vertices><triangles>" +
           triangle + "</triangles></mesh></object></resources><build>" + item + "</build></model>";
}

// Made by the real package writer, so each damaged variant below differs from a valid package only
// in the byte it changes.
std::string good() { return hostsim::threemf::packageBytes({{"Cube", 10, 10, 10, 0, 0, 0}}); }

// Flips one byte of the model part's content (a vertex coordinate).
std::string withDamagedModel() {
    std::string bytes = good();
    // "<vertex x=\"" is 11 characters, so at + 11 is the first character of the first vertex's x
    // value. The entry is stored uncompressed, so the change lands in its content while the
    // recorded CRC stays the old one.
    const size_t at = bytes.find("<vertex x=\"");
    bytes[at + 11] = '7';
    return bytes;
}

// Marks the first central-directory entry as deflated.
std::string withCompressedEntry() {
    std::string bytes = good();
    // In the ZIP format the compression method is the two bytes at offset 10 of a
    // central-directory header. Setting the low byte to 8 names deflate without changing the
    // stored data.
    const size_t directory = bytes.find("PK\x01\x02");
    bytes[directory + 10] = 8;
    return bytes;
}

// `message` is a fragment that must appear somewhere in the exception text, not the whole text.
struct Case {
    const char* label;
    std::string bytes;
    const char* message;
};

TEST(PackageReader, DamagedOrForeignPackagesFailWithTheReason) {
    const std::string valid = good();
    // "not a 3MF" is only 9 bytes long. Cutting the valid package in half drops the end record,
    // which sits at the archive's tail.
    const Case cases[] = {
        {"a few bytes", "not a 3MF", "too short to be a ZIP archive"},
        {"a page of text", std::string(200, 'x'), "no ZIP end record"},
        {"cut in half", valid.substr(0, valid.size() / 2), "no ZIP end record"},
        {"damaged model part", withDamagedModel(), "entry \"3D/3dmodel.model\" fails its CRC check"},
        {"deflated entry", withCompressedEntry(), "is compressed"},
        {"no relationships", package(oneTriangleModel("", ""), nullptr), "no _rels/.rels"},
        {"relationship to another kind of part",
         package(oneTriangleModel("", ""),
                 "<Relationships><Relationship Target=\"/x\" Type=\"other\"/></Relationships>"),
         "no 3D model relationship"},
        {"model part missing", package(""), "the model part \"3D/3dmodel.model\" is missing"},
        {"model not well-formed", package("<model><resources>"), "3D/3dmodel.model: "},
        {"other root element", package("<thing/>"), "has no <model>"},
        {"triangle past the vertices",
         package(oneTriangleModel("<triangle v1=\"0\" v2=\"1\" v3=\"3\"/>", "")),
         "has a triangle with vertex 3 of 3"},
        {"index not a number", package(oneTriangleModel("<triangle v1=\"0\" v2=\"-1\" v3=\"2\"/>", "")),
         "v2=\"-1\", not a number"},
        {"build item of a missing object", package(oneTriangleModel("", "<item objectid=\"9\"/>")),
         "build item names object 9, which does not exist"},
        {"component of a missing object",
         package("<model><resources><object id=\"1\"><components><component objectid=\"7\"/></components>"
                 "</object></resources></model>"),
         "object 1 has a component of object 7, which does not exist"},
        {"transform of eleven numbers",
         package("<model><resources><object id=\"1\"><components><component objectid=\"1\" "
                 "transform=\"1 0 0 0 1 0 0 0 1 0 0\"/></components></object></resources></model>"),
         "not 12 numbers"},
        {"transform with a word",
         package("<model><resources><object id=\"1\"><components><component objectid=\"1\" "
                 "transform=\"1 0 0 0 1 0 0 0 1 0 0 0 x\"/></components></object></resources></model>"),
         "not 12 numbers"},
        {"coordinate not a number",
         package("<model><resources><object id=\"1\"><mesh><vertices><vertex x=\"a\" y=\"0\" z=\"0\"/>"
                 "</vertices></mesh></object></resources></model>"),
         "x=\"a\""},
    };
    // Each case must throw std::runtime_error. A return adds a failure, and an exception of
    // another type escapes the loop and fails the test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            lumaret::readPackageBytes(c.bytes);
            ADD_FAILURE() << "read without error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            // rfind from position 0 matches only at the start, so this checks that every message
            // begins with the common prefix.
            EXPECT_EQ(std::string(e.what()).rfind("not a valid 3MF package: ", 0), 0u) << e.what();
        }
    }
}

// Every element carries a namespace prefix, so the reader must match elements by local name.
// Object 2 has only components and no mesh.
TEST(PackageReader, ReadsPrefixedElementsAndObjectsWithoutMesh) {
    const std::string model =
        "<m:model xmlns:m=\"x\" unit=\"inch\"><m:resources>"
        "<m:object id=\"2\" name=\"Group\"><m:components><m:component objectid=\"3\" "
        "transform=\"0 1 0 -1 0 0 0 0 1 5 6 7\"/><m:component objectid=\"3\"/></m:components></m:object>"
        "<m:object id=\"3\" name=\"Tri\"><m:mesh><m:vertices><m:vertex x=\"0\" y=\"0\" z=\"0\"/>"
        "<m:vertex x=\"1e1\" y=\"0\" z=\"0\"/><m:vertex x=\"0\" y=\"-2.5\" z=\"0\"/></m:vertices>"
        "<m:triangles><m:triangle v1=\"0\" v2=\"1\" v3=\"2\"/></m:triangles></m:mesh></m:object>"
        "</m:resources><m:build><m:item objectid=\"3\"/><m:item objectid=\"2\"/></m:build></m:model>";
    const lumaret::ModelSummary summary = lumaret::readPackageBytes(package(model));
    EXPECT_EQ(summary.unit, "inch");
    ASSERT_EQ(summary.objects.size(), 2u);
    EXPECT_EQ(summary.objects[0].name, "Group");
    EXPECT_TRUE(summary.objects[0].vertices.empty());
    ASSERT_EQ(summary.objects[0].components.size(), 2u);
    // Turned a quarter about z, then moved: (10, 0, 0) lands on (5, 16, 7).
    const auto placed = lumaret::place(summary.objects[0].components[0], {10, 0, 0});
    // The twelve numbers act as three rows of a 3x3 matrix applied to the point as a row vector,
    // followed by a move by the last three: x = 10·0 + 5, y = 10·1 + 6, z = 10·0 + 7.
    EXPECT_DOUBLE_EQ(placed[0], 5.0);
    EXPECT_DOUBLE_EQ(placed[1], 16.0);
    EXPECT_DOUBLE_EQ(placed[2], 7.0);
    // Without a transform a component stays where its object is.
    const auto kept = lumaret::place(summary.objects[0].components[1], {1, 2, 3});
    EXPECT_DOUBLE_EQ(kept[0], 1.0);
    EXPECT_DOUBLE_EQ(kept[2], 3.0);
    // "1e1" reads as 10 and "-2.5" keeps its sign, so exponents and negative numbers both parse.
    EXPECT_EQ(summary.objects[1].vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(summary.objects[1].vertices[1][0], 10.0);
    EXPECT_DOUBLE_EQ(summary.objects[1].vertices[2][1], -2.5);
    ASSERT_EQ(summary.items.size(), 2u);
    // Build items keep their document order: object 3 comes before object 2.
    EXPECT_EQ(summary.items[0].objectId, 3u);
}

}  // namespace
