// Scenario actions on the user interface, the application and the event loop.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <climits>
#include <ostream>

#include "host/application.h"
#include "hostsim/sim/scenario.h"

namespace ostrelsim {
namespace {

// Names the `language` action accepts, each paired with the host's language number. Matching
// ignores case. The action's help text lists the names in this order.
const std::pair<const char*, int> kLanguages[] = {
    {"ChineseSimplified", velmora::core::ChineseSimplifiedLanguage},
    {"ChineseTraditional", velmora::core::ChineseTraditionalLanguage},
    {"Czech", velmora::core::CzechLanguage},
    {"English", velmora::core::EnglishLanguage},
    {"French", velmora::core::FrenchLanguage},
    {"German", velmora::core::GermanLanguage},
    {"Hungarian", velmora::core::HungarianLanguage},
    {"Italian", velmora::core::ItalianLanguage},
    {"Japanese", velmora::core::JapaneseLanguage},
    {"Korean", velmora::core::KoreanLanguage},
    {"Polish", velmora::core::PolishLanguage},
    {"PortugueseBrazilian", velmora::core::PortugueseBrazilianLanguage},
    {"Russian", velmora::core::RussianLanguage},
    {"Spanish", velmora::core::SpanishLanguage},
};

// Returns a lowered copy. Each byte goes through tolower as unsigned char, so bytes above 127
// never reach it as negative values. For example, "GERMAN" becomes "german".
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Shared by the `application` and `ui` actions. The line must have exactly one word: "available"
// gives true, "unavailable" gives false, and any other word fails the line with a message that
// quotes it.
bool availability(const Arguments& a) {
    a.count(1, 1);
    if (a.is(0, "available")) return true;
    if (a.is(0, "unavailable")) return false;
    a.fail("say available or unavailable, not \"" + a.text(0, "the state") + "\"");
}

// Step behind `click *`. It walks every panel's controls and keeps the ids of the visible command
// buttons, then clicks them in that order (panel by panel). When no button is shown, nothing is
// clicked.
void clickEveryShownButton(Context& c) {
    std::vector<std::string> shown;
    // The ids are collected before any click, so no loop runs over the host's panels while a
    // click's handlers are changing them.
    for (const auto& panel : c.host.panels())
        for (const auto& control : panel.controls)
            if (control.isCommand && control.visible) shown.push_back(control.id);
    // A click may change the toolbar: each button is clicked while it is still shown.
    for (const auto& command : shown)
        if (!c.host.panelOfControl(command).empty()) c.host.clickCommand(command);
}

}  // namespace

// Registers the interface actions. Each entry holds a name, its argument syntax, help text, an
// example and a parser. The parser checks the words and returns a Step that runs later against a
// Context, so wrong words are reported by the parser, not by the step.
void addInterfaceActions(std::vector<Action>& table) {
    table.push_back({"workspace", "ID", "Activates a workspace: raises workspaceActivated with that workspace id.",
                     "workspace CAMEnvironment",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string id = a.text(0, "the workspace id");
                         // The id is captured by copy, so the step does not depend on the
                         // Arguments it was parsed from.
                         return [=](Context& c) { c.host.activateWorkspace(id); };
                     }});
    table.push_back({"click", "COMMAND|*",
                     "Clicks a command's button (it must be visible in a panel; if not, the line is in error and "
                     "names the commands the toolbar shows): raises commandCreated with a new command, then its "
                     "execute, then its destroy. An unquoted * clicks every command button visible in the "
                     "toolbar, panel by panel (none when no button is shown).",
                     "click Lumaret",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string id = a.text(0, "the command id");
                         // clickEveryShownButton already takes a Context, so the function itself
                         // is returned as the Step.
                         if (a.is(0, "*")) return clickEveryShownButton;
                         // Clicks one command by id. Per the help text, a command not visible in a
                         // panel puts the line in error.
                         return [=](Context& c) { c.host.clickCommand(id); };
                     }});
    table.push_back({"tab add", "TAB", "Adds an empty toolbar tab.", "tab add MyTab",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string id = a.text(0, "the tab id");
                         return [=](Context& c) { c.host.addToolbarTab(id); };
                     }});
    table.push_back({"tab remove", "TAB", "Removes a toolbar tab with its panels and their controls.",
                     "tab remove AdditiveTab",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string id = a.text(0, "the tab id");
                         return [=](Context& c) { c.host.removeToolbarTab(id); };
                     }});
    table.push_back({"panel add", "TAB PANEL NAME", "Adds a toolbar panel at the end of a tab.",
                     "panel add AdditiveTab MyPanel \"My Panel\"",
                     [](const Arguments& a) -> Step {
                         // Exactly three words. The panel name may be quoted to hold spaces, as in
                         // the example.
                         a.count(3, 3);
                         const std::string tab = a.text(0, "the tab id");
                         const std::string panel = a.text(1, "the panel id");
                         const std::string name = a.text(2, "the panel name");
                         return [=](Context& c) { c.host.addToolbarPanel(tab, panel, name); };
                     }});
    table.push_back({"panel remove", "PANEL", "Removes a toolbar panel with its controls.",
                     "panel remove CAMAdditiveActionPanel",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string panel = a.text(0, "the panel id");
                         return [=](Context& c) { c.host.removeToolbarPanel(panel); };
                     }});
    table.push_back({"command add", "ID NAME",
                     "Adds a command definition as another add-in would (no button, no handler).",
                     "command add Lumaret \"Someone else's command\"",
                     [](const Arguments& a) -> Step {
                         a.count(2, 2);
                         const std::string id = a.text(0, "the command id");
                         const std::string name = a.text(1, "the command name");
                         // The definition is added first. Then the checker, when there is one, is
                         // given the id through foreignCommand. Without a checker, only the
                         // definition is added.
                         return [=](Context& c) {
                             c.host.addCommandDefinition(id, name);
                             if (c.checker) c.checker->foreignCommand(id);
                         };
                     }});
    std::string names;
    // Builds "ChineseSimplified, ChineseTraditional, …, Spanish". The first name gets an empty
    // prefix because `names` is still empty then, and every later name gets ", ".
    for (const auto& language : kLanguages) names += std::string(names.empty() ? "" : ", ") + language.first;
    table.push_back({"language", "NAME|NUMBER",
                     "Sets the user-interface language preference, by name (" + names +
                         ") or by number (any int: hosts may know more languages).",
                     "language German",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string value = a.text(0, "the language");
                         // -1 marks that no name matched. A match overwrites it with that name's
                         // number.
                         int language = -1;
                         // Compares both sides lowered. For example, "german" and "GERMAN" both
                         // match "German".
                         for (const auto& known : kLanguages)
                             if (lower(value) == lower(known.first)) language = known.second;
                         // A word that matches no name must start with a digit or '-' to be read
                         // as a number. "Klingon" fails as an unknown language, and so does an
                         // empty word.
                         if (language < 0) {
                             if (value.empty() || !(std::isdigit(static_cast<unsigned char>(value[0])) ||
                                                    value[0] == '-'))
                                 a.fail("unknown language \"" + value + "\"");
                             // Any int is passed on, even one no name stands for. For example,
                             // "42" sets 42 and "-3" sets -3. The integer parse rejects words such
                             // as "4x" or values outside int.
                             language = static_cast<int>(a.integer(0, "the language", INT_MIN, INT_MAX));
                         }
                         return [=](Context& c) { c.host.setUserLanguage(language); };
                     }});
    table.push_back({"application", "available|unavailable",
                     "Whether the host answers an application object (Application::get).", "application unavailable",
                     [](const Arguments& a) -> Step {
                         // availability checks the word count, so these actions take exactly one
                         // word.
                         const bool available = availability(a);
                         return [=](Context& c) { c.host.setApplicationAvailable(available); };
                     }});
    table.push_back({"ui", "available|unavailable", "Whether the application answers a user interface.",
                     "ui unavailable",
                     [](const Arguments& a) -> Step {
                         const bool available = availability(a);
                         return [=](Context& c) { c.host.setUserInterfaceAvailable(available); };
                     }});
    table.push_back({"raise", "EVENT",
                     "Raises an application event with empty arguments, as a host fault would: documentOpened, "
                     "documentCreated, documentActivating, documentActivated, documentDeactivating, "
                     "documentClosing or workspaceActivated.",
                     "raise documentOpened",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string event = a.text(0, "the event");
                         // Built once, on the first parse. Only these seven event names are
                         // accepted.
                         static const std::set<std::string> events = {
                             "documentOpened",       "documentCreated", "documentActivating", "documentActivated",
                             "documentDeactivating", "documentClosing", "workspaceActivated"};
                         if (!events.count(event)) a.fail("unknown application event \"" + event + "\"");
                         return [=](Context& c) { c.host.raiseWithEmptyArgs(event); };
                     }});
    table.push_back({"export", "fails|works", "Makes every 3MF export fail (or work again).", "export fails",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         // Only "fails" sets true. A word that is neither "fails" nor "works"
                         // fails the line.
                         bool fails = a.is(0, "fails");
                         if (!fails && !a.is(0, "works")) a.fail("say fails or works");
                         return [=](Context& c) { c.host.setExportFails(fails); };
                     }});
    table.push_back({"wait", "MS",
                     "Runs the host's event loop for MS milliseconds: custom events fired meanwhile (the heartbeat) "
                     "are delivered on the main thread. `wait 0` delivers only what is queued.",
                     "wait 1500",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         // Bounded from 0 to 3600000, that is up to one hour. Per the help text, 0
                         // delivers only what is already queued.
                         const long ms = a.integer(0, "the milliseconds", 0, 3600000);
                         return [=](Context& c) {
                             // The event loop runs first. Only after it returns is the checker,
                             // when there is one, told how many milliseconds were waited.
                             c.host.pump(std::chrono::milliseconds(ms));
                             if (c.checker) c.checker->waited(ms);
                         };
                     }});
    table.push_back({"show", "",
                     "Prints the host's state: tabs, panels, controls with their flags, command definitions, "
                     "documents, setups, the active ones, handlers.",
                     "show",
                     [](const Arguments& a) -> Step {
                         a.count(0, 0);
                         // Captures nothing: it prints the host's state to the context's output
                         // when the step runs.
                         return [](Context& c) { showState(c.host, c.out); };
                     }});
    table.push_back({"print", "TEXT", "Prints a text (to mark a place in the output).", "print \"-- step 2 --\"",
                     [](const Arguments& a) -> Step {
                         a.count(1, 1);
                         const std::string text = a.text(0, "the text");
                         // std::endl also flushes, so the marker appears in the output at the
                         // point where the step ran.
                         return [=](Context& c) { c.out << text << std::endl; };
                     }});
    table.push_back({"addin", "stop|run [NAME]",
                     "Calls the add-ins' stop (in reverse load order) or their run again (in load order), as the "
                     "host does when the user stops or starts add-ins; with NAME (the module's file name without "
                     "folder and extension) only that add-in's. Raises nothing for an add-in that already runs "
                     "(run) or is stopped (stop). At the end of the scenario stop is called on each add-in that "
                     "still runs.",
                     "addin stop AcmePrinterAddIn",
                     [](const Arguments& a) -> Step {
                         // One or two words: the verb, then an optional add-in name.
                         a.count(1, 2);
                         const bool run = a.is(0, "run");
                         if (!run && !a.is(0, "stop")) a.fail("say stop or run");
                         // An empty name means every add-in: runAddIns or stopAddIns. Otherwise
                         // only the named one is run or stopped, through runOrStop.
                         const std::string name = a.size() > 1 ? a.text(1, "the add-in") : "";
                         return [=](Context& c) {
                             // A false answer from any of these calls sets addinFailed. Nothing
                             // here clears it. `expect no-escapes` later passes it to
                             // escapedExceptions.
                             if (!(name.empty() ? (run ? c.runAddIns() : c.stopAddIns()) : c.runOrStop(name, run)))
                                 c.addinFailed = true;
                         };
                     }});
}

}  // namespace ostrelsim
