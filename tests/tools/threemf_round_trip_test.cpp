// The simulated host's 3MF export read back by a standard reader: what a build
// manager would see of the document's bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "hostsim/threemf/package_writer.h"
#include "hostsim/threemf_writer.h"
#include "model_summary.h"
#include "package_reader.h"
#include "tests/support/sandbox.h"
#ifdef ZOVA_HAVE_LIB3MF
#include "lib3mf_reader.h"
#endif

namespace {

namespace fs = std::filesystem;
using hostsim::BoxBody;

using Writer = std::function<bool(const std::string&, const std::vector<BoxBody>&)>;
using Reader = std::function<lumaret::ModelSummary(const std::string&)>;

// Pairs a writer with a reader, so each body case goes through every way a package is written and
// read back.
struct Pipeline {
    const char* label;
    Writer write;
    Reader read;
};

// The lib3mf pipeline joins only in builds that define ZOVA_HAVE_LIB3MF.
std::vector<Pipeline> pipelines() {
    std::vector<Pipeline> all = {
        {"ExportReadByStandin", hostsim::writeThreeMF, lumaret::readModel},
        {"PackageReadByOwnReader", hostsim::threemf::writePackage, lumaret::readPackage},
    };
#ifdef ZOVA_HAVE_LIB3MF
    all.push_back({"PackageReadByLib3mf", hostsim::threemf::writePackage, lumaret::readWithLib3mf});
#endif
    return all;
}

struct BodiesCase {
    const char* label;
    std::vector<BoxBody> bodies;
};

// The cases cover no bodies, XML-special characters, non-ASCII UTF-8, an empty name, fractional
// and negative positions, and negative sizes.
const BodiesCase kBodies[] = {
    {"NoBodies", {}},
    {"OneCube", {{"Cube", 10, 10, 10, 0, 0, 0}}},
    {"SeveralNamed",
     {{"Bracket", 40, 20, 5, 0, 0, 0},
      {"A & <B> \"quoted\" 'single'", 1.5, 2.25, 3.125, -10, 4, 0.5},
      {"K\xC3\xB6rper \xE2\x9C\x93", 7, 8, 9, 100, 200, 300},
      {"", 2, 2, 2, 5, 5, 5}}},
    {"NegativeSizes", {{"Mirrored", -10, 20, -30, 5, 5, 5}}},
};

// gtest prints a parameter through PrintTo, so failure messages show the label and not the
// struct's raw bytes.
void PrintTo(const Pipeline& pipeline, std::ostream* os) { *os << pipeline.label; }
void PrintTo(const BodiesCase& bodies, std::ostream* os) { *os << bodies.label; }

// Test names join both labels, as in "PackageReadByOwnReader_OneCube".
std::string caseName(const ::testing::TestParamInfo<std::tuple<Pipeline, BodiesCase>>& info) {
    return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<Pipeline, BodiesCase>> {
protected:
    testsupport::Sandbox sandbox;
};

// Lowest and highest coordinate on each axis.
std::array<std::array<double, 2>, 3> bounds(const std::vector<std::array<double, 3>>& points) {
    std::array<std::array<double, 2>, 3> span;
    for (int axis = 0; axis < 3; ++axis) {
        // Each axis starts at (max, lowest), so the first point sets both ends; with no points,
        // those starting values come back.
        span[axis] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
        for (const auto& p : points) {
            span[axis][0] = std::min(span[axis][0], p[axis]);
            span[axis][1] = std::max(span[axis][1], p[axis]);
        }
    }
    return span;
}

void expectSpan(const std::vector<std::array<double, 3>>& points, const double (&position)[3],
                const double (&size)[3]) {
    // A negative size reaches the other way from the position: position 5 with size -10 spans -5
    // to 5.
    const auto span = bounds(points);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(span[axis][0], std::min(position[axis], position[axis] + size[axis]), 1e-4)
            << "axis " << axis;
        EXPECT_NEAR(span[axis][1], std::max(position[axis], position[axis] + size[axis]), 1e-4)
            << "axis " << axis;
    }
}

// The document's bodies arrive as one part: one build item naming an object
// whose components are the bodies' meshes, each in its own coordinates and
// moved to the body's position, so a slicer keeps them where they were.
TEST_P(RoundTrip, TheBodiesArriveAsOnePartOfClosedOutwardBoxesAtTheirPositions) {
    const auto& [pipeline, bodies] = GetParam();
    const std::string path = (sandbox.temp() / "Export One.3mf").u8string();
    ASSERT_TRUE(pipeline.write(path, bodies.bodies));

    const lumaret::ModelSummary model = pipeline.read(path);
    EXPECT_EQ(model.unit, "millimeter");
    if (bodies.bodies.empty()) {
        EXPECT_TRUE(model.objects.empty());
        EXPECT_TRUE(model.items.empty());
        return;
    }
    // One object per body, plus the part that groups them.
    ASSERT_EQ(model.objects.size(), bodies.bodies.size() + 1);
    ASSERT_EQ(model.items.size(), 1u);
    const lumaret::MeshObject* part = lumaret::findObject(model, model.items[0].objectId);
    ASSERT_NE(part, nullptr);
    // The part has no mesh of its own, only components.
    EXPECT_TRUE(part->vertices.empty());
    ASSERT_EQ(part->components.size(), bodies.bodies.size());
    for (size_t i = 0; i < bodies.bodies.size(); ++i) {
        const BoxBody& body = bodies.bodies[i];
        SCOPED_TRACE(body.name);
        const lumaret::MeshObject* object = lumaret::findObject(model, part->components[i].objectId);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->name, body.name);
        EXPECT_EQ(object->vertices.size(), 8u);
        EXPECT_EQ(object->triangles.size(), 12u);
        // A positive volume equal to the box's proves every face points out.
        const double expected = std::fabs(body.sizeX * body.sizeY * body.sizeZ);
        EXPECT_NEAR(lumaret::signedVolume(*object), expected, expected * 1e-5);
        const double size[3] = {body.sizeX, body.sizeY, body.sizeZ};
        const double origin[3] = {0, 0, 0}, position[3] = {body.x, body.y, body.z};
        // Before placement each mesh spans 0 to its size on every axis. After the component's
        // transform it spans the body's position to position plus size.
        expectSpan(object->vertices, origin, size);
        std::vector<std::array<double, 3>> placed;
        for (const auto& v : object->vertices) placed.push_back(lumaret::place(part->components[i], v));
        expectSpan(placed, position, size);
    }
}

// Every pipeline runs with every body case: 2 × 4 = 8 tests, or 12 with lib3mf.
INSTANTIATE_TEST_SUITE_P(Writers, RoundTrip,
                         ::testing::Combine(::testing::ValuesIn(pipelines()), ::testing::ValuesIn(kBodies)),
                         caseName);

// --- failures -------------------------------------------------------------

struct WriterCase {
    const char* label;
    Writer write;
};

const WriterCase kWriters[] = {
    {"Export", hostsim::writeThreeMF},
    {"Package", hostsim::threemf::writePackage},
};

class WriteFailure : public ::testing::TestWithParam<WriterCase> {
protected:
    testsupport::Sandbox sandbox;

    std::vector<std::string> folderContents(const fs::path& folder) {
        std::vector<std::string> names;
        // The names are sorted so that the comparison does not depend on the order in which the
        // directory iterator yields entries.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            names.push_back(entry.path().u8string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(WriteFailure, AnswersFalseAndLeavesNothingBehind) {
    const fs::path folder = sandbox.temp();
    fs::create_directories(folder / "Existing Folder");
    const std::vector<BoxBody> good = {{"Cube", 10, 10, 10, 0, 0, 0}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* label;
        std::string path;
        std::vector<BoxBody> bodies;
    };
    // Bad paths and non-finite numbers; each must answer false without creating any file or
    // folder.
    const Case cases[] = {
        {"folder missing", (folder / "No Such Folder" / "x.3mf").u8string(), good},
        {"empty path", "", good},
        {"path ends in a separator", (folder / "x.3mf").u8string() + "/", good},
        {"path is a folder", (folder / "Existing Folder").u8string(), good},
        {"size is not a number", (folder / "nan.3mf").u8string(), {{"Cube", nan, 1, 1, 0, 0, 0}}},
        {"position is infinite", (folder / "inf.3mf").u8string(), {{"Cube", 1, 1, 1, 0, -inf, 0}}},
    };
    // Taken after "Existing Folder" is made, so that folder belongs to the expected listing.
    const auto before = folderContents(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(GetParam().write(c.path, c.bodies));
        EXPECT_EQ(folderContents(folder), before);
    }
}

TEST_P(WriteFailure, AFailedWriteKeepsTheEarlierFileAndASecondWriteReplacesIt) {
    const std::string path = (sandbox.temp() / "Setup1.3mf").u8string();
    ASSERT_TRUE(GetParam().write(path, {{"First", 1, 1, 1, 0, 0, 0}, {"Second", 1, 1, 1, 2, 0, 0}}));
    const std::string earlier = testsupport::readFile(fs::u8path(path));

    EXPECT_FALSE(
        GetParam().write(path, {{"Broken", std::numeric_limits<double>::quiet_NaN(), 1, 1, 0, 0, 0}}));
    // The NaN size makes the write fail, and the file from the first write must keep every byte.
    EXPECT_EQ(testsupport::readFile(fs::u8path(path)), earlier);

    ASSERT_TRUE(GetParam().write(path, {{"Only", 1, 1, 1, 0, 0, 0}}));
    // Whichever writer made the file, it is read back with readModel.
    const lumaret::ModelSummary model = lumaret::readModel(path);
    ASSERT_EQ(model.objects.size(), 2u);  // the body's mesh and the part made of it
    EXPECT_EQ(model.objects[0].name, "Only");
    // A successful write leaves no file with the .partial suffix beside the target.
    EXPECT_FALSE(fs::exists(fs::u8path(path + ".partial")));
}

INSTANTIATE_TEST_SUITE_P(Writers, WriteFailure, ::testing::ValuesIn(kWriters),
                         [](const auto& param) { return std::string(param.param.label); });

TEST(PackageWriter, SameBodiesGiveTheSameBytes) {
    const std::vector<BoxBody> bodies = {{"Cube", 10, 10, 10, 0, 0, 0}};
    // Two calls with the same bodies must give identical bytes, so nothing that varies between
    // calls may end up in the package.
    EXPECT_EQ(hostsim::threemf::packageBytes(bodies), hostsim::threemf::packageBytes(bodies));
}

TEST(PackageWriter, NamesWithMarkupSurviveAndLineBreaksBecomeBlanks) {
    testsupport::Sandbox sandbox;
    const std::string path = (sandbox.temp() / "names.3mf").u8string();
    const std::vector<BoxBody> bodies = {{"a<b>&\"c\" 'd'", 1, 1, 1, 0, 0, 0},
                                         {"line\nbreak\ttab\rreturn\x01", 1, 1, 1, 0, 0, 0}};
    ASSERT_TRUE(hostsim::threemf::writePackage(path, bodies));
    std::vector<Reader> readers = {lumaret::readPackage};
#ifdef ZOVA_HAVE_LIB3MF
    readers.push_back(lumaret::readWithLib3mf);
#endif
    for (const Reader& read : readers) {
        const lumaret::ModelSummary model = read(path);
        ASSERT_EQ(model.objects.size(), 3u);  // two meshes and the part made of them
        EXPECT_EQ(model.objects[0].name, bodies[0].name);
        // The newline, tab and carriage return each become one blank and the trailing \x01 byte is
        // dropped, which leaves "line break tab return".
        EXPECT_EQ(model.objects[1].name, "line break tab return");
    }
}

}  // namespace
