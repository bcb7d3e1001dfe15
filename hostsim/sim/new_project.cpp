/*
 * Implements the new subcommand, which writes a starter add-in project from four text templates.
 * The command line is parsed into a NewProject and checked by checkNewProject, and the target
 * folder must be missing or empty before anything is written. newProjectFiles fills each
 * template's @...@ placeholders, quoting the user's values as each file needs: as a C++ literal, a
 * scenario word or a shell word. writeProject then writes the files and, on any failure, removes
 * the files and folders it made, so a failed run leaves nothing behind.
 */
#include "hostsim/sim/new_project.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <stdexcept>
#include <system_error>

#include "platform/child_process.h"

namespace ostrelsim {
namespace {

namespace fs = std::filesystem;

// Exit statuses as kHelp describes them; success is 0.
constexpr int kWriteFailed = 1;
constexpr int kUsage = 64;

const char* const kUsageLine =
    "Usage: ostrel-sim new DIR --name NAME --vendor VENDOR [--id ID] [--technology T]\n";

const char* const kHelp =
    "\n"
    "Writes a ready add-in project into DIR (made when missing; it must be empty): a CMakeLists.txt that\n"
    "builds the module NAME against the installed ZOVA SDK (find_package(ZOVA)), NAME.cpp with a machine\n"
    "family that claims setups whose machine has the vendor VENDOR (or the id ID, or the additive\n"
    "technology T), its machine and one toolbar command, NAME.scenario, which plays the add-in in "
    "ostrel-sim\n"
    "and checks what the user sees, and a README.md with the commands to build, play and validate it.\n"
    "\n"
    "NAME names the module, its CMake target and its classes: a C++ identifier (letters, digits and \"_\",\n"
    "not starting with a digit).\n"
    "\n"
    "Exit status: 0 when the project was written; 1 when writing failed (nothing is left behind); 64 for a\n"
    "bad command line, an invalid NAME or a DIR that is not empty (nothing is written).\n";

// Names the C++ language keeps for itself (C++17 keywords and alternative
// tokens): a class named after one of them does not compile.
const std::set<std::string> kKeywords = {
    "alignas",   "alignof",  "and",      "and_eq",    "asm",          "auto",          "bitand",
    "bitor",     "bool",     "break",    "case",      "catch",        "char",          "char16_t",
    "char32_t",  "class",    "compl",    "const",     "constexpr",    "const_cast",    "continue",
    "decltype",  "default",  "delete",   "do",        "double",       "dynamic_cast",  "else",
    "enum",      "explicit", "export",   "extern",    "false",        "float",         "for",
    "friend",    "goto",     "if",       "inline",    "int",          "long",          "mutable",
    "namespace", "new",      "noexcept", "not",       "not_eq",       "nullptr",       "operator",
    "or",        "or_eq",    "private",  "protected", "public",       "register",      "reinterpret_cast",
    "return",    "short",    "signed",   "sizeof",    "static",       "static_assert", "static_cast",
    "struct",    "switch",   "template", "this",      "thread_local", "throw",         "true",
    "try",       "typedef",  "typeid",   "typename",  "union",        "unsigned",      "using",
    "virtual",   "void",     "volatile", "wchar_t",   "while",        "xor",           "xor_eq"};

// Target names CMake refuses for a project's own targets.
const std::set<std::string> kCMakeReserved = {"all",       "ALL_BUILD",      "clean",      "edit_cache",
                                              "help",      "install",        "INSTALL",    "package",
                                              "PACKAGE",   "package_source", "preinstall", "rebuild_cache",
                                              "RUN_TESTS", "test",           "ZERO_CHECK"};

// ASCII only: any byte outside A-Z, a-z, 0-9 and "_" fails, so a name holding UTF-8 letters is
// refused, and the first character must not be a digit.
bool isIdentifier(const std::string& text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (text.empty() || !letter(text[0])) return false;
    return std::all_of(text.begin(), text.end(), [&](char c) { return letter(c) || digit(c); });
}

void checkText(const std::string& option, const std::string& value) {
    // Bytes are compared as unsigned, so UTF-8 bytes from 0x80 up pass while C0 controls and DEL
    // are refused; that is what lets cppLiteral escape only backslashes and quotes.
    if (value.empty()) throw std::invalid_argument(option + " must not be empty");
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7F)
            throw std::invalid_argument(option + " \"" + value + "\" holds a control character");
}

// A C++ string literal of `text` (UTF-8 passes as it is; control characters
// were refused before).
std::string cppLiteral(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A backslash or double quote gets a backslash in front: a"b becomes "a\"b".
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

// One quoted scenario word.
std::string scenarioWord(const std::string& text) { return cppLiteral(text); }

// One word for a POSIX shell.
std::string shellWord(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // Inside single quotes only the quote itself is special, so it closes the quote, adds an
        // escaped quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

void replaceAll(std::string& text, const std::string& key, const std::string& value) {
    // The search resumes after the inserted value, so a value that contains the key is not
    // replaced again and the loop ends; a key missing from the text leaves it unchanged.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// The machine options of `setup add` (and of validate's --machine) for a
// machine the family claims.
std::string machineOptions(const NewProject& p) {
    // The vendor is always present, id and technology only when set, each quoted as a scenario
    // word, as in vendor="V" id="I".
    std::string options = "vendor=" + scenarioWord(p.vendor);
    if (!p.machineId.empty()) options += " id=" + scenarioWord(p.machineId);
    if (!p.technology.empty()) options += " technology=" + scenarioWord(p.technology);
    return options;
}

// The CMake file's only placeholder is @NAME@, which a checked identifier fills without quoting.
const char* const kCMakeLists = R"(# The @NAME@ add-in: a module the host loads, built against the ZOVA SDK.
#   cmake -S . -B build -DCMAKE_PREFIX_PATH=<ZOVA SDK folder> && cmake --build build
cmake_minimum_required(VERSION 3.24)
project(@NAME@ LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
# Only what carries ZOVA_API (run and stop) leaves the module.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)
find_package(ZOVA 1.0 REQUIRED)

add_library(@NAME@ MODULE @NAME@.cpp)
# The host loads "@NAME@.dll" ("@NAME@.so" on Linux): no "lib" in front.
set_target_properties(@NAME@ PROPERTIES PREFIX "")
target_link_libraries(@NAME@ PRIVATE ZOVA::zova)

# The scenario as a test (ctest), where the SDK offers it.
enable_testing()
if(COMMAND zova_add_scenario_test)
  zova_add_scenario_test(@NAME@_scenario @NAME@ ${CMAKE_CURRENT_SOURCE_DIR}/@NAME@.scenario)
endif()
)";

// The add-in's source. @VENDOR_LITERAL@ takes a C++ literal, and @MORE_CLAIMS@ sits at the start
// of the line holding the factory assignment, so each line put there carries its own eight-space
// indent and newline, and an empty value leaves the factory line as it was.
const char* const kSource = R"(// The @NAME@ add-in: the machine family "@NAME@ machines", one machine
// instance per CAM setup whose machine the family claims, and the "@NAME@"
// button, shown in the additive toolbar panel while such a setup is active.
//
// The framework calls every hook below on the host's main thread, catches
// what they throw and logs it as "Failed <text>" (which `ostrel-sim validate`
// counts against the add-in): throw for a fault, tell the user with
// ZOVA::Message.
#include <memory>
#include <string>
#include <utility>

#include "zova/commands/command_base.h"
#include "zova/machines/extensible_machine.h"
#include "zova/util/log.h"
#include "zova/zova.h"

namespace {

// The button. The machine that shows it owns it and outlives it.
class @NAME@Command : public ZOVA::CommandBase {
public:
    explicit @NAME@Command(const ZOVA::IExtensibleMachine& owner)
        : CommandBase("@NAME@Command", buttonDefinition()), machine(owner) {}

    // The user clicked the button.
    void onExecute() override {
        // The setup of the machine, found again through the host: empty when
        // it is gone.
        auto setup = machine.setup();
        const std::string setupName = setup ? setup->name() : std::string("The setup");
        ZOVA::Message(setupName + " is ready for @NAME@.", "@NAME@", true, velmora::core::InformationIconType);
    }

private:
    static ZOVA::CommandDefinition buttonDefinition() {
        ZOVA::CommandDefinition definition;
        definition.commandName = "@NAME@";
        definition.tooltip = "Sends the setup to the @NAME@ machine";
        definition.toolbarPanelID = "CAMAdditiveActionPanel";
        definition.toolbarTabID = "AdditiveTab";
        definition.toolbarPanelName = "@NAME@";
        definition.resourceFolder = "resources/";
        return definition;
    }

    const ZOVA::IExtensibleMachine& machine;
};

// One per setup whose machine the family claims; the framework owns it.
class @NAME@Machine : public ZOVA::IExtensibleMachine {
public:
    @NAME@Machine(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : IExtensibleMachine(std::move(uuid), operation, std::move(family)),
          command(std::make_shared<@NAME@Command>(*this)) {}

    // The button shows while the setup is active.
    void onActivate() override { command->run(); }
    void onDeactivate() override { command->stop(); }
    // The setup changed but kept a machine of this family.
    void onChange() override {}
    // About once per second.
    void onHeartBeat() override {}
    // The framework drops the instance next, possibly while its setup is
    // active and without onDeactivate: the command takes its button along
    // when it goes.
    void beforeDestroy() override {}

private:
    std::shared_ptr<@NAME@Command> command;
};

// The module's only long-lived owner of the framework.
std::shared_ptr<ZOVA::ZOVA> framework;

}  // namespace

// The host calls run after loading the module and stop before unloading it.
// Nothing may escape either.
extern "C" ZOVA_API void run() {
    try {
        ZOVA::MachineDefinition family;
        family.name = "@NAME@ machines";
        // A setup's machine is claimed when one entry matches: vendors and
        // technologies exactly, machine ids without regard to ASCII case.
        family.vendors = {@VENDOR_LITERAL@};
@MORE_CLAIMS@        family.factory = [](std::string uuid, int operationId, ZOVA::MachineDefinition definition) {
            return new @NAME@Machine(std::move(uuid), operationId, std::move(definition));
        };
        framework = ZOVA::ZOVA::make("@NAME@ Add-In", {family});
        framework->run();  // never throws; failures are logged
    } catch (...) {
        // Only running out of memory gets here.
    }
}

extern "C" ZOVA_API void stop() {
    try {
        if (framework) framework->stop();
        framework.reset();
    } catch (...) {
    }
}
)";

// The scenario; @MACHINE@ and @OTHER_MACHINE@ receive whole option lists whose values are already
// quoted, so they are inserted as they come.
const char* const kScenario = R"(# The @NAME@ add-in in the simulated host: a setup whose machine the add-in
# claims gets the "@NAME@" button while it is active, the button answers a
# click, and a machine the add-in does not claim takes the button away.
#   ostrel-sim --addin build/@NAME@.so @NAME@.scenario
expect log "ZOVA" "Started ZOVA AddIn: @NAME@ Add-In"

new Part
body Part Plate 30 30 3
setup add Part Print @MACHINE@
expect log-containing "/1\" is being created"
expect button @NAME@Command not-in CAMAdditiveActionPanel

setup activate Part Print
expect button @NAME@Command in CAMAdditiveActionPanel
click @NAME@Command
expect message "Print is ready for @NAME@." "@NAME@"

# A machine takes another family's place only when its id, its vendor and its
# technology all differ from the ones it replaces.
setup machine Part Print @OTHER_MACHINE@
expect log-containing "is being destroyed"
expect button @NAME@Command not-in CAMAdditiveActionPanel

addin stop
expect log "ZOVA AddIn: @NAME@ Add-In" "=== Stop ZOVA Addin ==="
expect handlers total 0
expect custom-events 0
expect host-texts 0
)";

// The README; @CLAIMS@ is prose holding the raw values, while @SDK@ and @MACHINE_SHELL@ sit in
// shell commands and receive shell-quoted words.
const char* const kReadme = R"(# @NAME@

A machine add-in for Ostrel on the ZOVA framework, made by `ostrel-sim new`. Every CAM setup whose machine
@CLAIMS@ gets a machine instance, and while such a setup is active the "@NAME@" button shows in the
additive toolbar panel.

| file | what it holds |
|---|---|
| `CMakeLists.txt` | the module `@NAME@`, built against the ZOVA SDK with `find_package(ZOVA)` |
| `@NAME@.cpp` | the machine family, its machine, the button's command, and the module's `run` and `stop` |
| `@NAME@.scenario` | a session in the simulated host, with `expect` lines that check what the user sees |

The commands below use the SDK's folder:

```sh
ZOVA_SDK=@SDK@
```

## Build

```sh
cmake -S . -B build -DCMAKE_PREFIX_PATH="$ZOVA_SDK" -DCMAKE_BUILD_TYPE=Release
cmake --build build -j 2
```

## Play the scenario

```sh
"$ZOVA_SDK/bin/ostrel-sim" --addin build/@NAME@.so @NAME@.scenario
```

It ends with status 0 when every `expect` line held. Add a line per thing your add-in should do.

## Validate

Random host sessions, with every host fault (level 10), against the machines the add-in claims:

```sh
"$ZOVA_SDK/bin/ostrel-sim" validate --addin build/@NAME@.so --machine @MACHINE_SHELL@ --level 10 --runs 20
```

A broken rule is shrunk to a short scenario in `ostrel-validate/`, which replays the failure.

With the Windows SDK (MinGW-w64) the module is `build/@NAME@.dll` and the program `ostrel-sim.exe`.
)";

// Machine options for a machine the family does not claim, with an id, a
// vendor and a technology that all differ from those of machineOptions.
std::string otherMachineOptions(const NewProject& p) {
    // Each value gets "Not " in front, so none equals the claimed one; with no id or technology
    // the name is used instead: vendor V and name P give vendor="Not V" id="Not P" technology="Not
    // P".
    return "vendor=" + scenarioWord("Not " + p.vendor) +
           " id=" + scenarioWord("Not " + (p.machineId.empty() ? p.name : p.machineId)) +
           " technology=" + scenarioWord("Not " + (p.technology.empty() ? p.name : p.technology));
}

std::string claims(const NewProject& p) {
    std::string text = "has the vendor \"" + p.vendor + "\"";
    if (!p.machineId.empty()) text += ", the id \"" + p.machineId + "\"";
    if (!p.technology.empty()) text += ", the additive technology \"" + p.technology + "\"";
    const size_t comma = text.rfind(", ");
    if (comma != std::string::npos) text.replace(comma, 2, " or ");
    return text;
}

// The folder of the SDK this program belongs to (its bin/ beside the CMake
// package), or "" when it runs from elsewhere (a build tree).
std::string sdkPrefixOfThisProgram() {
    const std::string program = platform::currentExecutablePath();
    if (program.empty()) return "";
    std::error_code error;
    // Two parent_path steps go from the program file past its folder, so a program at P/bin/x
    // gives P.
    const fs::path prefix = fs::u8path(program).parent_path().parent_path();
    // P counts only when P/lib or P/lib64 holds the SDK's CMake config file; the error_code keeps
    // exists from throwing.
    for (const char* lib : {"lib", "lib64"})
        if (fs::exists(prefix / lib / "cmake" / "ZOVA" / "ZOVAConfig.cmake", error)) return prefix.u8string();
    return "";
}

int usage(const std::string& what) {
    // Reports like main's usage, but with the subcommand's prefix and usage line; it always
    // returns 64.
    std::cerr << "ostrel-sim new: " << what << "\n" << kUsageLine << "Try ostrel-sim new --help.\n";
    return kUsage;
}

// Writes every file or, when one fails, none: what was made is removed again.
bool writeProject(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files,
                  std::string& failure) {
    std::error_code error;
    // The topmost folder this call makes, to take it away again on failure.
    fs::path made;
    // Walks up while the path does not exist, so made ends as the topmost missing ancestor: for
    // a/b/c where only a exists, made is a/b. The root is its own parent, and the break stops the
    // walk there.
    for (fs::path at = folder; !at.empty() && !fs::exists(at, error); at = at.parent_path()) {
        made = at;
        if (at == at.parent_path()) break;
    }
    std::vector<fs::path> written;
    // Removes the written files, then the whole tree from made down; when the folder already
    // existed, made is empty and only the files go, leaving the folder as it was found.
    auto undo = [&] {
        std::error_code ignored;
        for (const auto& file : written) fs::remove(file, ignored);
        if (!made.empty()) fs::remove_all(made, ignored);
    };
    // create_directories also returns false when the folder already exists, so only a set error
    // means failure.
    if (!fs::create_directories(folder, error) && error) {
        failure = "cannot make the folder \"" + folder.u8string() + "\": " + error.message();
        undo();
        return false;
    }
    for (const auto& [name, content] : files) {
        const fs::path path = folder / fs::u8path(name);
        std::ofstream out(path, std::ios::binary);
        // The path is recorded as soon as the file opens, so a file that fails while writing or
        // closing is removed by undo as well.
        if (out) written.push_back(path);
        if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
        // close flushes the stream, and a failed flush sets the failbit that the next check
        // reports.
        if (out) out.close();
        if (!out) {
            failure = "cannot write \"" + path.u8string() + "\"";
            undo();
            return false;
        }
    }
    return true;
}

}  // namespace

// Checks what parsing cannot: NAME must serve as module, CMake target and class name, and each
// text value must be non-empty and free of control characters. Each failure throws
// invalid_argument, which newProjectMain turns into a usage error.
void checkNewProject(const NewProject& p) {
    const std::string& n = p.name;
    if (n.empty()) throw std::invalid_argument("--name must not be empty");
    if (!isIdentifier(n))
        throw std::invalid_argument(
            "--name \"" + n +
            "\" is not a valid identifier: it names the module, its CMake target and "
            "its classes, so use letters, digits and \"_\", not starting with a digit");
    // Keyword and reserved-target checks are exact and case-sensitive, so "Class" passes while
    // "class" fails.
    if (kKeywords.count(n)) throw std::invalid_argument("--name \"" + n + "\" is a C++ keyword");
    if (kCMakeReserved.count(n))
        throw std::invalid_argument("--name \"" + n + "\" is a target name CMake keeps for itself");
    // n[1] is read only when n has a second character: "_Foo" and "a__b" are refused, "_foo"
    // passes.
    if ((n[0] == '_' && n.size() > 1 && n[1] >= 'A' && n[1] <= 'Z') || n.find("__") != std::string::npos)
        throw std::invalid_argument("--name \"" + n +
                                    "\" is reserved for the compiler (\"__\", or \"_\" and a capital)");
    checkText("--vendor", p.vendor);
    // --id and --technology are optional, and an empty value means not given.
    if (!p.machineId.empty()) checkText("--id", p.machineId);
    if (!p.technology.empty()) checkText("--technology", p.technology);
}

// Returns the name and content of the four files in writing order, with every placeholder replaced
// in each; a placeholder that a template lacks changes nothing there.
std::vector<std::pair<std::string, std::string>> newProjectFiles(const NewProject& p,
                                                                 const std::string& sdkPrefix) {
    // One assignment line per optional claim, indented to sit inside run()'s try block.
    std::string moreClaims;
    if (!p.machineId.empty())
        moreClaims += "        family.machineIds = {" + cppLiteral(p.machineId) + "};\n";
    if (!p.technology.empty())
        moreClaims += "        family.technologies = {" + cppLiteral(p.technology) + "};\n";
    std::vector<std::pair<std::string, std::string>> files = {{"CMakeLists.txt", kCMakeLists},
                                                              {p.name + ".cpp", kSource},
                                                              {p.name + ".scenario", kScenario},
                                                              {"README.md", kReadme}};
    for (auto& [file, text] : files) {
        replaceAll(text, "@VENDOR_LITERAL@", cppLiteral(p.vendor));
        replaceAll(text, "@MORE_CLAIMS@", moreClaims);
        // The whole option list becomes a single shell word, for validate's --machine argument.
        replaceAll(text, "@MACHINE_SHELL@", shellWord(machineOptions(p)));
        replaceAll(text, "@MACHINE@", machineOptions(p));
        replaceAll(text, "@OTHER_MACHINE@", otherMachineOptions(p));
        replaceAll(text, "@CLAIMS@", claims(p));
        // With no SDK found, the README shows a generic path for the user to replace.
        replaceAll(text, "@SDK@", sdkPrefix.empty() ? "/path/to/zova-sdk" : shellWord(sdkPrefix));
        // @NAME@ goes in unquoted in every file, which the identifier check makes possible.
        replaceAll(text, "@NAME@", p.name);
    }
    return files;
}

int newProjectMain(int argc, char** argv) {
    NewProject project;
    bool haveFolder = false, haveName = false, haveVendor = false;
    // Arguments start at index 2, past the program and "new".
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // Moves the next argument into its target and marks it seen; it fails only when no
        // argument is left.
        auto value = [&](std::string& into, bool* seen) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            if (seen) *seen = true;
            return true;
        };
        if (argument == "--help" || argument == "-h") {
            std::cout << kUsageLine << kHelp;
            return 0;
        } else if (argument == "--name") {
            if (!value(project.name, &haveName)) return usage("--name needs a name");
        } else if (argument == "--vendor") {
            if (!value(project.vendor, &haveVendor)) return usage("--vendor needs a vendor");
        } else if (argument == "--id") {
            if (!value(project.machineId, nullptr)) return usage("--id needs a machine id");
            // An empty --id or --technology is refused here because empty means absent later on;
            // an empty --name or --vendor is left to checkNewProject.
            if (project.machineId.empty()) return usage("--id must not be empty");
        } else if (argument == "--technology") {
            if (!value(project.technology, nullptr)) return usage("--technology needs a technology");
            if (project.technology.empty()) return usage("--technology must not be empty");
        } else if (argument.size() > 1 && argument[0] == '-') {
            return usage("unknown option " + argument);
        } else if (haveFolder) {
            return usage("one folder only (\"" + argument + "\" is one too many)");
        } else {
            project.folder = argument;
            haveFolder = true;
        }
    }
    // An empty folder argument counts as none.
    if (!haveFolder || project.folder.empty()) return usage("a folder DIR is required");
    if (!haveName) return usage("--name NAME is required");
    if (!haveVendor) return usage("--vendor VENDOR is required");
    try {
        checkNewProject(project);
    } catch (const std::invalid_argument& e) {
        return usage(e.what());
    }

    const fs::path folder = fs::u8path(project.folder);
    std::error_code error;
    // The folder is refused unless it is missing or an empty directory; an error while checking
    // emptiness also refuses it, all before anything is written.
    if (fs::exists(folder, error)) {
        if (!fs::is_directory(folder, error))
            return usage("\"" + project.folder + "\" exists and is not a folder");
        if (!fs::is_empty(folder, error) || error)
            return usage("\"" + project.folder +
                         "\" exists and is not empty: name a new folder or an empty one");
    }

    // The SDK prefix of this program goes into the README, or "" when there is none.
    const auto files = newProjectFiles(project, sdkPrefixOfThisProgram());
    std::string failure;
    // On failure writeProject has already removed what it made.
    if (!writeProject(folder, files, failure)) {
        std::cerr << "ostrel-sim new: " << failure << "; nothing was written\n";
        return kWriteFailed;
    }
    std::cout << "ostrel-sim new: wrote the add-in " << project.name << " into " << project.folder << ":\n";
    // Lists the files in the order newProjectFiles returned them.
    for (const auto& file : files) std::cout << "  " << file.first << "\n";
    std::cout << "Build, play and validate it as " << (folder / "README.md").u8string() << " says.\n";
    return 0;
}

}  // namespace ostrelsim
