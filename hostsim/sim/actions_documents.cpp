// Scenario actions on documents.
#include "hostsim/sim/paths.h"
#include "hostsim/sim/scenario.h"

namespace ostrelsim {

void addDocumentActions(std::vector<Action>& table) {
    table.push_back({"new", "DOC [drawing] [nocam]",
                     "Creates a document (design unless `drawing`; a design gets a CAM product unless `nocam`). "
                     "Raises documentCreated, then documentDeactivating on the active one, documentActivating and "
                     "documentActivated on the new one.",
                     "new Bracket",
                     [](const Arguments& a) -> Step {
                         a.count(1, 3);
                         const std::string name = a.text(0, "the document name");
                         const auto options = a.options(1, {}, {"drawing", "nocam"});
                         const auto kind =
                             options.has("drawing") ? hostsim::DocumentKind::Drawing : hostsim::DocumentKind::Design;
                         const bool withCAM = !options.has("nocam");
                         return [=](Context& c) { c.host.createDocument(name, kind, withCAM); };
                     }});
    table.push_back({"open", "FILE",
                     "Opens a document saved with `save` (${VAR} is expanded). Raises documentOpened, then activates "
                     "it as `new` does.",
                     "open \"${TMP}/Bracket.osd\"",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string path = expandEnvironment(a.text(0, "the file"));
                         return [=](Context& c) { c.host.openDocument(path); };
                     }});
    table.push_back({"save", "DOC FILE",
                     "Writes the document (attributes, CAM product, setups, machines, bodies) to a file (${VAR} is "
                     "expanded). No event.",
                     "save Bracket \"${TMP}/Bracket.osd\"",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const std::string name = a.text(0, "the document name");
                         const std::string path = expandEnvironment(a.text(1, "the file"));
                         return [=](Context& c) { c.host.saveDocument(name, path); };
                     }});
    table.push_back({"close", "DOC",
                     "Closes a document: documentDeactivating (when it was active), documentClosing; the first "
                     "remaining document becomes active.",
                     "close Bracket",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string name = a.text(0, "the document name");
                         return [=](Context& c) { c.host.closeDocument(name); };
                     }});
    table.push_back({"activate", "DOC",
                     "Makes a document the active one: documentDeactivating on the active one, documentActivating "
                     "and documentActivated on this one. Raises nothing when it is the active one already.",
                     "activate Bracket",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string name = a.text(0, "the document name");
                         return [=](Context& c) { c.host.activateDocument(name); };
                     }});
    table.push_back({"cam", "DOC", "Gives a design document (made with `nocam`) its CAM product. No event.",
                     "cam Bracket",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string name = a.text(0, "the document name");
                         return [=](Context& c) { c.host.addCAMProduct(name); };
                     }});
    table.push_back({"body", "DOC NAME SIZEX SIZEY SIZEZ [X Y Z]",
                     "Adds a box-shaped body to a design document: sizes and position in millimetres (position 0 0 0 "
                     "when left out). The 3MF export writes these bodies.",
                     "body Bracket Base 40 20 5 0 0 0",
                     [](const Arguments& a) -> Step {
                         a.count(5, 8);
                         if (a.size() != 5 && a.size() != 8) a.fail("give all three of X Y Z or none");
                         const std::string document = a.text(0, "the document name");
                         hostsim::BoxBody body;
                         body.name = a.text(1, "the body name");
                         body.sizeX = a.number(2, "SIZEX");
                         body.sizeY = a.number(3, "SIZEY");
                         body.sizeZ = a.number(4, "SIZEZ");
                         if (body.sizeX <= 0 || body.sizeY <= 0 || body.sizeZ <= 0) a.fail("sizes must be positive");
                         if (a.size() == 8) {
                             body.x = a.number(5, "X");
                             body.y = a.number(6, "Y");
                             body.z = a.number(7, "Z");
                         }
                         return [=](Context& c) { c.host.addBody(document, body); };
                     }});
    table.push_back({"attribute", "DOC GROUP NAME VALUE",
                     "Sets a document attribute as a user script would (no event). It is saved with the document.",
                     "attribute Bracket ZOVA DocumentUUID \"\"",
                     [](const Arguments& a) -> Step {
                         a.count(4, 4);
                         const std::string document = a.text(0, "the document name");
                         const std::string group = a.text(1, "the group");
                         const std::string name = a.text(2, "the attribute name");
                         const std::string value = a.text(3, "the value");
                         return [=](Context& c) { c.host.setAttribute(document, group, name, value); };
                     }});
}

}  // namespace ostrelsim
