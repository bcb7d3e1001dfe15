/*
 * Plays a generated session step by step and compares the host's visible result with the product
 * model after each step. Session owns a per-session sandbox, the add-in module, the scenario
 * context and a ProductModel. play loads and runs the add-in and feeds the model its first-run
 * state. For each step it snapshots a Before record, plays the line, updates the model and calls
 * check. check judges, in this order, exports, message boxes, build manager starts recorded by the
 * recorder, and finally the button. expectedStarts_ accumulates over the whole session, because
 * the start log is never cleared between steps.
 */
#include "session_player.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "export_check.h"
#include "hostsim/control.h"
#include "hostsim/sim/addin_module.h"
#include "hostsim/sim/log_watch.h"
#include "hostsim/sim/scenario.h"
#include "platform/environment.h"
#include "product_model.h"

namespace productmodel {

// Rule names exported through the header so callers can tell button mismatches from the rest.
const char* const kButtonMissing = "button missing";
const char* const kButtonShown = "button shown";

namespace {

namespace fs = std::filesystem;

const char* const kCommandId = "Lumaret";
const char* const kPanelId = "CAMAdditiveActionPanel";
const char* const kExportFailed = "Export of project failed.";
const char* const kCommandTitle = "Quelvar Lumaret Addin";
// What a click may say when the model does not judge it: the command's own
// reports of a document or machine it cannot find, or of a failed export.
const char* const kClickReports[] = {"Machine not found.", "Cam workspace not found.", kExportFailed};
// How long a started build manager may take to show up: only a machine that
// cannot start a program at all comes near it.
constexpr auto kStartPatience = std::chrono::seconds(30);

// Wraps text in double quotes and escapes quotes and backslashes with a backslash; a"b becomes
// "a\"b".
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Binary and truncating, so the file holds exactly the text, with no line ending translation.
void writeText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// A file that does not exist yet reads as no lines, which counts as zero starts.
std::vector<std::string> readLines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

// Only a visible control with the command id inside the panel counts; a hidden one counts as no
// button.
bool buttonShown(const hostsim::Host& host) {
    for (const auto& panel : host.panels())
        if (panel.id == kPanelId)
            for (const auto& control : panel.controls)
                if (control.id == kCommandId && control.visible) return true;
    return false;
}

// "<action> <first word>": what the model needs to know of a step.
std::string actionOf(const ostrelsim::GeneratedStep& step) {
    // Words {"workspace", "CAMEnvironment", "x"} give "workspace CAMEnvironment", the string the
    // model compares for a CAM workspace step.
    std::string action = step.words.empty() ? "" : step.words[0];
    if (step.words.size() > 1) action += " " + step.words[1];
    return action;
}

// The session's sandbox: the add-in's folders, the registry naming the
// recorder, and the recorder's log of starts.
struct Sandbox {
    fs::path root, temp, starts;
    std::string tempText;

    Sandbox(const PlayerSettings& settings) {
        // A folder of its own for every session: a build manager that a click
        // started late must not write into the next session's record.
        static unsigned long sessions = 0;
        std::error_code ignored;
        // The counter still holds the previous session's number here, so the previous session's
        // folder is removed before the next one is made.
        fs::remove_all(fs::u8path(settings.workRoot) / ("session-" + std::to_string(sessions)), ignored);
        root = fs::u8path(settings.workRoot) / ("session-" + std::to_string(++sessions));
        // Also clears what an earlier process run may have left under the same number.
        fs::remove_all(root, ignored);
        temp = root / "temp";
        // The export goes into TEMP's Velmora folder, which the user's system has.
        for (const fs::path& folder : {root / "appdata", root / "tmp", temp / "Velmora"})
            fs::create_directories(folder, ignored);
        starts = root / "starts.txt";
        writeBuildManagerRegistry((root / "registry.reg").u8string(), settings.recorder);
        // Kept as text to build the expected export path and to rewrite paths under TEMP as
        // ${TEMP}.
        tempText = temp.u8string();
        // TMP and TEMP apart: an export under TMP is an export in the wrong place.
        platform::setEnvironment("APPDATA", (root / "appdata").u8string());
        platform::setEnvironment("TMP", (root / "tmp").u8string());
        platform::setEnvironment("TEMP", tempText);
        platform::setEnvironment("ZOVA_REGISTRY", (root / "registry.reg").u8string());
        // The recorder appends its start lines to this file, which check and awaitStart read.
        platform::setEnvironment("ZOVA_START_LOG", starts.u8string());
    }
};

class Session {
public:
    // sandbox_ is declared first, so the environment variables are set before the add-in module is
    // constructed.
    Session(const PlayerSettings& settings, hostsim::Host& host)
        : sandbox_(settings), host_(host), addin_(errors_), context_{host,    {&addin_}, output_,
                                                                     errors_, {},        "model"} {}

    PlayOutcome play(const PlayerSettings& settings, const std::vector<ostrelsim::GeneratedStep>& steps,
                     bool refuseErrors) {
        PlayOutcome outcome;
        host_.reset();
        host_.setEcho(false);
        ostrelsim::LogWatch::ensureLogFolder();
        // A module that fails to load ends the session with its error text and no steps played.
        if (!addin_.load(settings.module)) {
            outcome.loadError = errors_.str();
            return outcome;
        }
        addin_.run();
        model_.reset();
        // The first-run update uses the empty action, before any step plays.
        model_.afterStep("", host_.documents(), addin_.running(), reachable());
        for (size_t i = 0; i < steps.size() && !outcome.mismatch; ++i) {
            const ostrelsim::GeneratedStep& step = steps[i];
            // Taken before the line plays: check needs the send the model expected, whether it
            // judged the toolbar, whether the host showed the button, and the prior counts.
            Before before{model_.send(),       model_.buttonShown().has_value(), buttonShown(host_),
                          host_.exportFails(), host_.messageBoxes().size(),      host_.exports().size()};
            ++context_.line;
            const bool played = ostrelsim::playLine(context_, step.text());
            ++outcome.played;
            // A refused line is recorded but still counts as played. Without refuseErrors it is
            // still judged, and the model is still updated with the host's documents.
            if (!played) {
                outcome.refused.push_back(i);
                if (refuseErrors) {
                    outcome.mismatch = Mismatch{"line refused", step.text(), i, ""};
                    break;
                }
            }
            model_.afterStep(actionOf(step), host_.documents(), addin_.running(), reachable());
            outcome.mismatch = check(step, before, i);
        }
        // The add-in is stopped by a host it can reach, as ostrel-sim ends a session.
        host_.setApplicationAvailable(true);
        host_.setUserInterfaceAvailable(true);
        addin_.stop();
        // Clears the shared host only after stop, so the add-in stops against the session's
        // documents.
        host_.reset();
        addin_.unload();
        return outcome;
    }

private:
    struct Before {
        std::optional<ExpectedSend> send;
        bool known;
        bool shown;
        bool exportFails;
        size_t messageBoxes;
        size_t exports;
    };

    // A path under TEMP as a scenario writes it.
    std::string inTemp(const std::string& path) const {
        return path.compare(0, sandbox_.tempText.size(), sandbox_.tempText) == 0
                   ? "${TEMP}" + path.substr(sandbox_.tempText.size())
                   : path;
    }

    bool reachable() const { return host_.applicationAvailable() && host_.userInterfaceAvailable(); }

    std::optional<Mismatch> check(const ostrelsim::GeneratedStep& step, const Before& before, size_t index) {
        auto mismatch = [&](const std::string& rule, const std::string& detail,
                            const std::string& expectation) {
            return Mismatch{rule, detail, index, expectation};
        };
        // A click on the button the model shows; a click on none does nothing.
        // A click while the model demands nothing of the toolbar is not judged,
        // but what it exported starts the build manager, and it may say only
        // that the export failed.
        const bool click = step.text() == "click *";
        // A click is judged only if the host showed the button before it and the model both judged
        // the toolbar and had a send.
        const bool clicked = click && before.shown && before.send && before.known;
        // The button was shown while the model demanded nothing of the toolbar.
        const bool unjudged = click && before.shown && !before.known;
        size_t expectedBoxes = before.messageBoxes;
        size_t expectedExports = before.exports;
        if (clicked) {
            const ExpectedSend& send = *before.send;
            const std::string path = sandbox_.tempText + "/Velmora/" + send.fileName;
            // A failing export must produce exactly one message box and no file.
            if (before.exportFails) {
                ++expectedBoxes;
            } else {
                ++expectedExports;
                const auto exports = host_.exports();
                if (exports.size() == before.exports)
                    return mismatch("click exported nothing",
                                    "a click in " + quoted(send.document) + " exported no file",
                                    "expect exports " + std::to_string(expectedExports));
                // Exactly one export at another path is reported here. Two or more fall through to
                // the export count check below.
                if (exports.size() == before.exports + 1 && exports.back() != path)
                    return mismatch("click exported another file",
                                    "a click in " + quoted(send.document) + " exported " +
                                        quoted(inTemp(exports.back())) + ", not " + quoted(inTemp(path)),
                                    "expect file " + quoted("${TEMP}/Velmora/" + send.fileName) + " exists");
                if (exports.size() == before.exports + 1) {
                    // The bodies are compared only when exactly one file was exported.
                    const std::string problem = exportedBodiesProblem(path, send.bodies);
                    if (!problem.empty())
                        return mismatch(
                            "export holds other bodies",
                            quoted(path) + " is not what " + quoted(send.document) + " holds: " + problem,
                            "");
                }
                // Raised before waiting, because awaitStart waits until the log holds this many
                // lines.
                ++expectedStarts_;
                if (auto wrong = awaitStart(path))
                    return mismatch("build manager not started with the export", *wrong, "");
            }
        }
        // Any number of exports is accepted from an unjudged click; each adds an expected start,
        // but only the last export's start is checked.
        if (unjudged && host_.exports().size() > before.exports) {
            expectedExports = host_.exports().size();
            expectedStarts_ += expectedExports - before.exports;
            if (auto wrong = awaitStart(host_.exports().back()))
                return mismatch("build manager not started with the export", *wrong, "");
        }
        // Compares totals, so an export from a step that is not a judged click is reported here.
        if (host_.exports().size() != expectedExports)
            return mismatch("export not asked for",
                            std::to_string(host_.exports().size() - before.exports) + " file(s) exported, " +
                                std::to_string(expectedExports - before.exports) + " expected",
                            "expect exports " + std::to_string(expectedExports));
        const auto& boxes = host_.messageBoxes();
        // Only the first new box can be expected, and it must carry the command's title, icon
        // value 2 and no buttons. Any further box fails.
        for (size_t b = before.messageBoxes; b < boxes.size(); ++b) {
            const bool report =
                boxes[b].title == kCommandTitle && boxes[b].icon == 2 && boxes[b].buttons == 0;
            const bool expected = report && b == before.messageBoxes &&
                                  ((clicked && before.exportFails && boxes[b].text == kExportFailed) ||
                                   (unjudged && std::find(std::begin(kClickReports), std::end(kClickReports),
                                                          boxes[b].text) != std::end(kClickReports)));
            if (!expected)
                return mismatch("message box not asked for",
                                "message box " + quoted(boxes[b].title) + ": " + quoted(boxes[b].text),
                                "expect messages " + std::to_string(expectedBoxes));
        }
        // Reached only when a judged click's export failed and no box appeared at all.
        if (boxes.size() < expectedBoxes)
            return mismatch("message box missing", "a click whose export failed said nothing",
                            "expect message " + quoted(kExportFailed) + " " + quoted(kCommandTitle));
        // Fewer starts than expected are caught by awaitStart; here only starts beyond the count
        // fail, including late ones from earlier clicks.
        const size_t starts = readLines(sandbox_.starts).size();
        if (starts > expectedStarts_)
            return mismatch(
                "build manager started unasked",
                std::to_string(starts) + " starts, " + std::to_string(expectedStarts_) + " expected", "");

        // The button is judged last and only when the model demands something. A true expectation
        // implies the model has a send, so send is not empty below.
        const std::optional<bool> expected = model_.buttonShown();
        if (expected && *expected != buttonShown(host_)) {
            const auto send = model_.send();
            if (*expected)
                return mismatch(kButtonMissing,
                                "no " + std::string(kCommandId) + " button while " + quoted(send->document) +
                                    " is active with a printer setup active",
                                "expect button Lumaret in CAMAdditiveActionPanel");
            return mismatch(kButtonShown,
                            "the Lumaret button is shown while the active document's active setup "
                            "has no printer the add-in serves",
                            "expect button Lumaret not-in CAMAdditiveActionPanel");
        }
        return std::nullopt;
    }

    // Waits until the build manager's start is recorded; says what is wrong
    // when the start is not there or not with exactly the export path.
    std::optional<std::string> awaitStart(const std::string& path) {
        // Polls the log every 2 ms until it holds expectedStarts_ lines or the deadline passes.
        const auto deadline = std::chrono::steady_clock::now() + kStartPatience;
        std::vector<std::string> lines = readLines(sandbox_.starts);
        while (lines.size() < expectedStarts_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            lines = readLines(sandbox_.starts);
        }
        if (lines.size() < expectedStarts_)
            return std::string("no start of the build manager for ") + quoted(path);
        std::string escaped;
        // Backslashes are doubled as the recorder escapes them. A one-argument start of C:\t\a.3mf
        // must read "1", a tab, then C:\\t\\a.3mf.
        for (char c : path) escaped += c == '\\' ? std::string("\\\\") : std::string(1, c);
        const std::string wanted = "1\t" + escaped;
        // Only the newest expected start is compared; earlier lines were checked when they were
        // expected.
        const std::string& started = lines[expectedStarts_ - 1];
        if (started == wanted) return std::nullopt;
        return "the build manager was started with " + quoted(started) + ", not with " + quoted(path) +
               " alone";
    }

    Sandbox sandbox_;
    hostsim::Host& host_;
    std::ostringstream output_, errors_;
    ostrelsim::AddInModule addin_;
    ostrelsim::Context context_;
    ProductModel model_;
    size_t expectedStarts_ = 0;
};

}  // namespace

void writeBuildManagerRegistry(const std::string& file, const std::string& program) {
    std::string escaped;
    // Escapes backslashes and quotes for a .reg string value. Program C:\r.exe yields
    // @="\"C:\\r.exe\" \"%1\"", so the quoted program gets the quoted file as its argument.
    for (char c : program) escaped += (c == '\\' || c == '"') ? std::string("\\") + c : std::string(1, c);
    writeText(fs::u8path(file),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command]\n"
              "@=\"\\\"" +
                  escaped + "\\\" \\\"%1\\\"\"\n");
}

PlayOutcome playSession(const PlayerSettings& settings, const std::vector<ostrelsim::GeneratedStep>& steps,
                        bool refuseErrors) {
    // A new Session for each call gives each play a fresh sandbox on the process's single host.
    Session session(settings, hostsim::Host::instance());
    return session.play(settings, steps, refuseErrors);
}

}  // namespace productmodel
