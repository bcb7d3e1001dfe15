// What the simulated host writes to disk: saved documents, machine files, and
// its own temporary folder.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <vector>

#include "tests/support/host_test.h"

namespace {

using testing::ElementsAre;
using velmora::core::Application;
namespace fs = std::filesystem;

class HostFiles : public testsupport::HostTest {};

// Builds one document with every kind of content the file format stores, saves it, closes it and
// opens it again, then checks each value through both the host's helpers and the application API.
TEST_F(HostFiles, AnAttributeSurvivesSaveCloseAndReopen) {
    host.createDocument("Part");
    auto attributes = Application::get()->activeDocument()->attributes();
    attributes->add("ZOVA", "DocumentUUID", "0123456789abcdef0123456789abcdef");
    // Texts with every byte the format must escape.
    std::string awkward = "line\nbreak % 100 \"quoted\" - ' \t";
    // The NUL is appended on its own because a string literal would end at it, so the saved text
    // must carry a byte in the middle of a value.
    awkward += '\0';
    // Bytes above 0x7F, including 0xFF, which can never appear in valid UTF-8, so the format
    // cannot assume its values are valid text.
    awkward += "\xC3\xA4\xFF";
    // Pairs a group name with blanks and an empty item name with the awkward value, so blanks and
    // empty names must both survive.
    host.setAttribute("Part", "group with blanks", "", awkward);
    host.addSetup("Part", std::nullopt,
                  hostsim::MachineSpec{std::string("id 1"), std::string(""), std::nullopt, std::string("d\ne"),
                                       std::string("PLX"), std::string("<raw/>"), true},
                  42);
    // Given no id, so the host numbers it; with 42 taken, the last check expects the next id after
    // reopening to be 44.
    host.addSetup("Part", std::string("-"), std::nullopt);
    host.activateSetup("Part", "-");
    host.addBody("Part", hostsim::BoxBody{"Base", 40, 20.5, 1e-3, -5, 0, 1e6});

    const std::string file = (sandbox.root() / "part.osd").string();
    host.saveDocument("Part", file);
    host.closeDocument("Part");
    // Once the document is closed the lookup throws, so the values checked below must come from
    // the file and not from memory.
    EXPECT_THROW(host.attribute("Part", "ZOVA", "DocumentUUID"), std::invalid_argument);
    // openDocument answers with the document name read from the file.
    EXPECT_EQ(host.openDocument(file), "Part");

    EXPECT_EQ(host.attribute("Part", "ZOVA", "DocumentUUID"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(host.attribute("Part", "group with blanks", ""), awkward);
    EXPECT_EQ(Application::get()->activeDocument()->attributes()->itemByName("ZOVA", "DocumentUUID")->value(),
              "0123456789abcdef0123456789abcdef");
    const auto documents = host.documents();
    ASSERT_EQ(documents.size(), 1u);
    const auto& part = documents[0];
    // The document has CAM because setups were added to it before saving.
    EXPECT_TRUE(part.hasCAM);
    ASSERT_EQ(part.setups.size(), 2u);
    EXPECT_EQ(part.setups[0].operationId, 42);
    // An absent name stays absent after reopening; it does not become an empty string.
    EXPECT_FALSE(part.setups[0].name);
    ASSERT_TRUE(part.setups[0].machine);
    EXPECT_EQ(part.setups[0].machine->id, "id 1");
    EXPECT_EQ(part.setups[0].machine->vendor, "");
    EXPECT_FALSE(part.setups[0].machine->model);
    EXPECT_EQ(part.setups[0].machine->description, "d\ne");
    EXPECT_EQ(part.setups[0].machine->rawMachineFile, "<raw/>");
    // The writeFails flag is saved as well, so a reopened machine still fails its writes.
    EXPECT_TRUE(part.setups[0].machine->writeFails);
    EXPECT_EQ(part.setups[1].name, "-");
    EXPECT_TRUE(part.setups[1].active);
    EXPECT_FALSE(part.setups[1].machine);
    ASSERT_EQ(part.bodies.size(), 1u);
    EXPECT_EQ(part.bodies[0].sizeY, 20.5);
    EXPECT_EQ(part.bodies[0].sizeZ, 1e-3);
    EXPECT_EQ(part.bodies[0].z, 1e6);
    // Operation ids are not given out twice after reopening.
    EXPECT_EQ(host.addSetup("Part", std::string("new"), std::nullopt), 44);
}

// Checks that host-made operation ids never repeat, even when the given ids reach the largest int
// or the document is saved and opened again.
TEST_F(HostFiles, OperationIdsStayUniqueNearTheLargestIntAndAfterReopening) {
    const int largest = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        std::vector<int> given;     // setups added with these ids first
        std::vector<int> expected;  // ids of the next three setups the host numbers itself
    };
    // Traced: with largest-1 given, the host takes largest, then wraps to 1 and 2. With largest
    // given it starts at 1. With 1, 2 and largest taken it gives 3, 4, 5. With 1, 3 and largest
    // taken it fills the gap with 2, then gives 4 and 5.
    const Case cases[] = {
        {"after the largest but one", {largest - 1}, {largest, 1, 2}},
        {"after the largest", {largest}, {1, 2, 3}},
        {"lowest ids taken", {2, 1, largest}, {3, 4, 5}},
        {"a gap below", {1, 3, largest}, {2, 4, 5}},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round uses its own document and file name (Part1 to Part4), because earlier
        // documents stay open after they are reopened.
        const std::string name = "Part" + std::to_string(++round);
        host.createDocument(name);
        // The fourth argument fixes the operation id instead of letting the host pick one.
        for (int id : c.given) host.addSetup(name, std::string("given"), std::nullopt, id);
        std::vector<int> numbered;
        for (int k = 0; k < 3; ++k) numbered.push_back(host.addSetup(name, std::string("new"), std::nullopt));
        EXPECT_EQ(numbered, c.expected);

        // The document opens again, and goes on numbering without a duplicate
        // (the sanitizer build also checks that nothing overflows).
        const std::string file = (sandbox.root() / (name + ".osd")).string();
        host.saveDocument(name, file);
        host.closeDocument(name);
        ASSERT_EQ(host.openDocument(file), name);
        // Only the uniqueness of this id is checked, not its value, because the numbering rule
        // after a reload is not fixed here.
        const int next = host.addSetup(name, std::string("after reopening"), std::nullopt);
        auto ids = host.setupIds(name);
        // A count of one means the new id matches no id that was loaded back from the file.
        EXPECT_EQ(std::count(ids.begin(), ids.end(), next), 1) << next;
        // Once the ids are sorted, any duplicate pair sits side by side, so adjacent_find
        // returning end proves all ids are distinct.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "two setups share an id";
    }
}

// Each text is wrong in one way: no header, an unknown entry, a % escape the format refuses, a
// missing name, a setup before any CAM line, or a setup id that is not a number.
TEST_F(HostFiles, OpeningABrokenFileChangesNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"empty", ""},
        {"foreign", "hello\n"},
        {"unknown entry", "ostrel-document 1\nname 'A\ncolour red\n"},
        {"bad escape", "ostrel-document 1\nname 'A%G1\n"},
        {"no name", "ostrel-document 1\nkind design\n"},
        {"setup without CAM", "ostrel-document 1\nname 'A\nsetup 1 0 'S\n"},
        {"bad number", "ostrel-document 1\nname 'A\ncam 1\nsetup x 0 'S\n"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Every round overwrites the same file.
        const fs::path file = sandbox.root() / "broken.osd";
        testsupport::writeFile(file, text);
        EXPECT_THROW(host.openDocument(file.string()), std::invalid_argument);
        // A refused file leaves no document behind, even partly built; since no round opens
        // anything, the list must stay empty throughout.
        EXPECT_TRUE(host.documentNames().empty());
    }
}

// Each write call makes a new active document (M1, M2, ...) with one setup S, writes that setup's
// machine in the given format to m<count>.machine, stores writeToFile's answer in result if one is
// given, and returns what the file holds.
class MachineFiles : public testsupport::HostTest {
protected:
    std::string write(const hostsim::MachineSpec& spec, int format = 4, bool* result = nullptr) {
        host.createDocument("M" + std::to_string(++count_));
        host.addSetup("M" + std::to_string(count_), std::string("S"), spec);
        auto setups = Application::get()
                          ->activeDocument()
                          ->products()
                          ->itemByProductType("CAMProductType")
                          .cast<velmora::cam::CAM>()
                          ->setups();
        const fs::path file = sandbox.root() / ("m" + std::to_string(count_) + ".machine");
        // Format 4 is the default; a later test expects format 3 to fail.
        const bool written = setups->item(0)->machine()->writeToFile(format, file.string());
        if (result) *result = written;
        // When the write fails, the tests expect this to read as an empty string.
        return testsupport::readFile(file);
    }
    // Counts the calls so that documents and files from one test never share a name.
    int count_ = 0;
};

// Three specs: a full one gets an additive child element; one with only an id gets a self-closing
// element with empty vendor and model; and one with &, <, >, " and ' shows the escaping, and that
// an empty technology still writes the element.
TEST_F(MachineFiles, AreUtf8XmlWithAnAdditiveElementOnlyForATechnology) {
    // The UTF-8 byte order mark, which comes before the XML declaration.
    const std::string bom = "\xEF\xBB\xBF";
    const std::string head = bom + "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    EXPECT_EQ(write({std::string("893a"), std::string("Quelvar"), std::string("T300"), std::nullopt,
                     std::string("PLX"), std::nullopt, false}),
              head +
                  "<machine id=\"893a\" vendor=\"Quelvar\" model=\"T300\">\n  <additive technology=\"PLX\"/>\n"
                  "</machine>\n");
    EXPECT_EQ(write({std::string("m"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false}),
              head + "<machine id=\"m\" vendor=\"\" model=\"\"/>\n");
    EXPECT_EQ(write({std::string("a&b"), std::string("<\"q\">"), std::string("it's"), std::nullopt,
                     std::string(""), std::nullopt, false}),
              head +
                  "<machine id=\"a&amp;b\" vendor=\"&lt;&quot;q&quot;&gt;\" model=\"it&apos;s\">\n"
                  "  <additive technology=\"\"/>\n</machine>\n");
}

// A raw machine file is written as it is, even when it is not XML, and the write answers true.
// writeFails writes nothing and answers false, and so does format 3.
TEST_F(MachineFiles, OverridesAndFailuresWriteWhatTheyShould) {
    bool written = true;
    EXPECT_EQ(write({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::string("PLX"),
                     std::string("not xml at all"), false},
                    4, &written),
              "not xml at all");
    EXPECT_TRUE(written);
    EXPECT_EQ(write({std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::string("PLX"), std::nullopt, true},
                    4, &written),
              "");
    EXPECT_FALSE(written);
    EXPECT_EQ(write({std::string("x"), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
                    3, &written),
              "");
    EXPECT_FALSE(written);
}

// The host's own folder sits under the sandbox's temp folder at Velmora. Deleting it first shows
// that a write makes it again, while a missing caller folder is not made.
TEST_F(MachineFiles, TheHostKeepsItsTemporaryFolderButNotTheCallersFolder) {
    const fs::path own = sandbox.temp() / "Velmora";
    EXPECT_EQ(fs::path(host.temporaryFolder()), own);
    EXPECT_TRUE(fs::is_directory(own));
    fs::remove_all(own);

    host.createDocument("Part");
    // A default MachineSpec, so nothing in the spec itself makes the write fail.
    host.addSetup("Part", std::string("S"), hostsim::MachineSpec{});
    auto machine = Application::get()
                       ->activeDocument()
                       ->products()
                       ->itemByProductType("CAMProductType")
                       .cast<velmora::cam::CAM>()
                       ->setups()
                       ->item(0)
                       ->machine();
    const fs::path elsewhere = sandbox.root() / "not-made" / "x.machine";
    EXPECT_FALSE(machine->writeToFile(4, elsewhere.string()));
    // The failed write must not create the missing not-made folder.
    EXPECT_FALSE(fs::exists(elsewhere.parent_path()));
    EXPECT_TRUE(fs::is_directory(own));  // made again before the write
}

// While exports fail, export3MF answers false, writes no file and records nothing; once they work
// again, the file exists and is recorded once.
TEST_F(MachineFiles, ExportsAnswerFalseWhenTheyFailAndRecordWhatWasWritten) {
    host.createDocument("Part");
    host.addBody("Part", hostsim::BoxBody{"Base", 10, 10, 10, 0, 0, 0});
    auto camProduct =
        Application::get()->activeDocument()->products()->itemByProductType("CAMProductType").cast<velmora::cam::CAM>();
    // The target lies in the host's own temporary folder, which exists, so only setExportFails
    // decides the outcome.
    const std::string file = host.temporaryFolder() + "/Part.3mf";
    host.setExportFails(true);
    EXPECT_FALSE(camProduct->export3MF(file, "", "", false, false));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(host.exports().empty());
    host.setExportFails(false);
    EXPECT_TRUE(camProduct->export3MF(file, "", "", false, false));
    EXPECT_TRUE(fs::exists(file));
    EXPECT_THAT(host.exports(), ElementsAre(file));
}

}  // namespace
