// Scenario assertions: each one that does not hold is reported with its line
// and makes the program's exit status non-zero; the scenario goes on.
#include <algorithm>
#include <climits>
#include <filesystem>

#include "hostsim/sim/paths.h"
#include "hostsim/sim/scenario.h"

namespace ostrelsim {
namespace {

std::string quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

bool hasLogLine(Context& c, const std::string& source, const std::string& message) {
    return c.log.has(source, message);
}

// Which log was read, so a missing line can be looked for in the right file.
std::string inLog(const Context& c) {
    return c.log.file().empty() ? " (no log: APPDATA is not set)" : " in " + quote(c.log.file());
}

bool hasMessageBox(const Context& c, const std::string& text, const std::optional<std::string>& title) {
    for (const auto& box : c.host.messageBoxes())
        if (box.text == text && (!title || box.title == *title)) return true;
    return false;
}

// The boxes shown so far, for a failed "expect message": most often the text
// differs in a word or the title is another.
std::string shownBoxes(const Context& c) {
    const auto& boxes = c.host.messageBoxes();
    if (boxes.empty()) return "; no message box was shown";
    const size_t most = 10, first = boxes.size() > most ? boxes.size() - most : 0;
    std::string text = boxes.size() > most ? "; the last " + std::to_string(most) + " of " +
                                                 std::to_string(boxes.size()) + " boxes shown: "
                                           : "; shown: ";
    for (size_t i = first; i < boxes.size(); ++i)
        text += (i == first ? "" : ", ") + quote(boxes[i].text) + " titled " + quote(boxes[i].title);
    return text;
}

// Why a button is not in a panel: the panel does not exist (a slip in its id,
// or nothing made it yet), or the button is elsewhere.
std::string whereTheButtonIs(const Context& c, const std::string& command, const std::string& panel) {
    const auto panels = c.host.panels();
    const bool panelExists = std::any_of(panels.begin(), panels.end(),
                                         [&](const hostsim::PanelState& each) { return each.id == panel; });
    if (!panelExists) {
        std::string text = "; there is no panel " + quote(panel) + " (";
        if (panels.empty()) return text + "the toolbar has no panels)";
        text += "panels: ";
        for (size_t i = 0; i < panels.size(); ++i) text += (i == 0 ? "" : ", ") + quote(panels[i].id);
        return text + ")";
    }
    const std::string elsewhere = c.host.panelOfControl(command);
    if (!elsewhere.empty()) return "; it is in panel " + quote(elsewhere);
    return "";
}

Step expectCount(const std::string& what, size_t expected, std::function<size_t(Context&)> actual) {
    return [=](Context& c) {
        const size_t value = actual(c);
        if (value != expected)
            c.fail(what + ": expected " + std::to_string(expected) + ", found " + std::to_string(value));
    };
}

size_t countArgument(const Arguments& a, size_t index) {
    return static_cast<size_t>(a.integer(index, "the count", 0, LONG_MAX));
}

}  // namespace

void Context::fail(const std::string& what) {
    ++failedExpectations;
    errors << file << ":" << line << ": expectation failed: " << what << std::endl;
}

void addExpectActions(std::vector<Action>& table) {
    table.push_back({"expect log", "SOURCE MESSAGE",
                     "The add-in wrote the log line \"<source> | <message>\" (exactly) since the scenario started.",
                     "expect log \"IExtensibleMachine::activate\" \"\"",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const std::string source = a.text(0, "the source"), message = a.text(1, "the message");
                         return [=](Context& c) {
                             if (!hasLogLine(c, source, message))
                                 c.fail("no log line " + quote(source) + " | " + quote(message) + inLog(c));
                         };
                     }});
    table.push_back({"expect no-log", "SOURCE MESSAGE",
                     "The add-in did not write that log line since the scenario started.",
                     "expect no-log \"EXMIimpl::handlePotentialNewMachine\" \"Creating new ExtensibleMachine-Instance\"",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const std::string source = a.text(0, "the source"), message = a.text(1, "the message");
                         return [=](Context& c) {
                             if (hasLogLine(c, source, message))
                                 c.fail("unexpected log line " + quote(source) + " | " + quote(message));
                         };
                     }});
    table.push_back({"expect log-containing", "TEXT",
                     "A log line written since the scenario started contains TEXT (in \"<source> | <message>\").",
                     "expect log-containing \"Stopping ZOVA addin\"",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string text = a.text(0, "the text");
                         return [=](Context& c) {
                             for (const auto& entry : c.log.entries())
                                 if ((entry.source + " | " + entry.message).find(text) != std::string::npos) return;
                             c.fail("no log line contains " + quote(text) + inLog(c));
                         };
                     }});
    table.push_back({"expect message", "TEXT [TITLE]",
                     "A message box with this text (and title, when given) was shown since the scenario started.",
                     "expect message \"Error in CommandBase::run(): Unknown exception\" \"\"",
                     [](const Arguments& a) -> Step {
                         a.count(1, 2);
                         const std::string text = a.text(0, "the text");
                         std::optional<std::string> title;
                         if (a.size() == 2) title = a.text(1, "the title");
                         return [=](Context& c) {
                             if (!hasMessageBox(c, text, title))
                                 c.fail("no message box " + quote(text) + (title ? " titled " + quote(*title) : "") +
                                        shownBoxes(c));
                         };
                     }});
    table.push_back({"expect no-message", "TEXT",
                     "No message box with this text was shown since the scenario started.",
                     "expect no-message \"Could not create command!\"",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string text = a.text(0, "the text");
                         return [=](Context& c) {
                             if (hasMessageBox(c, text, std::nullopt)) c.fail("unexpected message box " + quote(text));
                         };
                     }});
    table.push_back({"expect messages", "N", "Exactly N message boxes were shown since the scenario started.",
                     "expect messages 0",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         return expectCount("message boxes", countArgument(a, 0),
                                            [](Context& c) { return c.host.messageBoxes().size(); });
                     }});
    table.push_back({"expect button", "COMMAND in|not-in PANEL",
                     "The command's button is (or is not) a control of that toolbar panel.",
                     "expect button Lumaret in CAMAdditiveActionPanel",
                     [](const Arguments& a) -> Step {
                         a.count(3, 3);
                         const std::string command = a.text(0, "the command id");
                         const bool in = a.is(1, "in");
                         if (!in && !a.is(1, "not-in")) a.fail("say in or not-in, not \"" + a.word(1).text + "\"");
                         const std::string panel = a.text(2, "the panel id");
                         return [=](Context& c) {
                             bool found = false;
                             for (const auto& state : c.host.panels())
                                 if (state.id == panel)
                                     for (const auto& control : state.controls) found = found || control.id == command;
                             if (found != in)
                                 c.fail("button " + quote(command) + (in ? " is not in " : " is in ") + "panel " +
                                        quote(panel) + (in ? whereTheButtonIs(c, command, panel) : ""));
                         };
                     }});
    table.push_back({"expect file", "PATH exists|missing", "A file exists (or does not); ${VAR} is expanded.",
                     "expect file \"${TMP}/Velmora/Bracket.3mf\" exists",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const std::string path = expandEnvironment(a.text(0, "the path"));
                         const bool exists = a.is(1, "exists");
                         if (!exists && !a.is(1, "missing")) a.fail("say exists or missing");
                         return [=](Context& c) {
                             std::error_code error;
                             const bool found = std::filesystem::exists(std::filesystem::u8path(path), error);
                             if (found != exists) c.fail("file " + quote(path) + (exists ? " does not exist" : " exists"));
                         };
                     }});
    table.push_back({"expect handlers", "KEY|total N",
                     "N handlers are attached to the event KEY (application events by name, \"workspaceActivated\", "
                     "\"<document>:<event>\", \"<command id>:commandCreated\", \"command:<event>\", "
                     "\"custom:<event id>\"), or to all events together (`total`).",
                     "expect handlers Bracket:setupChanged 1",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const bool total = a.is(0, "total");
                         const std::string key = a.text(0, "the event key");
                         const size_t expected = countArgument(a, 1);
                         return expectCount(total ? std::string("handlers in total") : "handlers of " + quote(key),
                                            expected, [=](Context& c) {
                                                return total ? c.host.totalHandlerCount() : c.host.handlerCount(key);
                                            });
                     }});
    table.push_back({"expect custom-events", "N", "N custom events are registered.", "expect custom-events 1",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         return expectCount("registered custom events", countArgument(a, 0),
                                            [](Context& c) { return c.host.customEventIds().size(); });
                     }});
    table.push_back({"expect queued", "N", "N custom event deliveries are queued (fired, not yet delivered).",
                     "expect queued 0",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         return expectCount("queued custom events", countArgument(a, 0),
                                            [](Context& c) { return c.host.queuedCustomEvents(); });
                     }});
    table.push_back({"expect exports", "N", "N 3MF files were exported since the scenario started.",
                     "expect exports 1",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         return expectCount("3MF exports", countArgument(a, 0),
                                            [](Context& c) { return c.host.exports().size(); });
                     }});
    table.push_back({"expect active", "DOC|none", "The active document is DOC (or there is none).",
                     "expect active Bracket",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         std::optional<std::string> expected;
                         if (!a.is(0, "none")) expected = a.text(0, "the document name");
                         return [=](Context& c) {
                             const auto active = c.host.activeDocumentName();
                             if (active != expected)
                                 c.fail("active document: expected " + (expected ? quote(*expected) : "none") +
                                        ", found " + (active ? quote(*active) : "none"));
                         };
                     }});
    table.push_back({"expect attribute", "DOC GROUP NAME [VALUE]",
                     "The document has the attribute (with that value, when given).",
                     "expect attribute Bracket ZOVA DocumentUUID",
                     [](const Arguments& a) -> Step {
                         a.count(3, 4);
                         const std::string document = a.text(0, "the document name");
                         const std::string group = a.text(1, "the group"), name = a.text(2, "the attribute name");
                         std::optional<std::string> value;
                         if (a.size() == 4) value = a.text(3, "the value");
                         return [=](Context& c) {
                             const auto actual = c.host.attribute(document, group, name);
                             if (!actual) c.fail("document " + quote(document) + " has no attribute " + quote(group) +
                                                 " " + quote(name));
                             else if (value && *actual != *value)
                                 c.fail("attribute " + quote(group) + " " + quote(name) + ": expected " +
                                        quote(*value) + ", found " + quote(*actual));
                         };
                     }});
    table.push_back({"expect host-texts", "N",
                     "N host texts are handed out and not yet freed (0: the add-in freed every text it got).",
                     "expect host-texts 0",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         return expectCount("host texts not freed", countArgument(a, 0),
                                            [](Context& c) { return static_cast<size_t>(c.host.liveHostTexts()); });
                     }});
}

}  // namespace ostrelsim
