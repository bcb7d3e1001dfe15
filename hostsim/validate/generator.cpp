/*
 * Builds a random scenario for the host simulator, one line of words per step, from a request that
 * gives the seed, the step count, a level and the machine families the module claims. `Session`
 * keeps its own model of the host: the open and saved documents with their setups, the active
 * document and whether the add-in runs. This lets each generated line name things that exist.
 * `step()` picks a user action by weighted chance. `fault()` opens a fault window, whose kinds
 * widen with the level: a fault line, one or more steps inside it, then a line ending it.
 * `generateSession` returns exactly the requested number of steps, and `scenarioText` joins them
 * into script text.
 */
#include "hostsim/validate/generator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>

#include "hostsim/control.h"
#include "hostsim/sim/tokenizer.h"

namespace ostrelsim {
namespace {

// A word is left bare only when it is non-empty and has no space, tab, quote, backslash or '#'.
// Otherwise it is wrapped in quotes, with quotes and backslashes escaped. For example `S3 part`
// becomes `"S3 part"`, an empty word becomes `""`, and `a"b` becomes `"a\"b"`.
std::string quoteWord(const std::string& text) {
    bool plain = !text.empty() && text.find_first_of(" \t\"\\#") == std::string::npos;
    if (plain) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The generator's model of one document. A `drawing` has neither design nor CAM, and a `nocam`
// document has design only. `setups` holds the setup names the model knows, in the order they were
// added.
struct Document {
    std::string name;
    bool design = true;
    bool cam = true;
    std::vector<std::string> setups;
};

// The generator's picture of the host, so that what it names exists. After
// shrinking a step may name something that is gone; the validation run skips
// such a line, as the host refuses it without doing anything.
class Session {
public:
    // Each claimed `--machine` option string is split into script words once here, so
    // `machineOptions` can replay a claimed family as is.
    explicit Session(const SessionRequest& request) : request_(request), random_(request.seed) {
        for (const auto& machine : request.machines) claimed_.push_back(splitOptions(machine));
    }

    // One call to `step()` may add several lines, since fault windows add their opening, inner and
    // closing lines, so the loop can pass the requested count. `resize` then cuts the list to
    // exactly `request_.steps`, which can drop the tail of the last window.
    std::vector<GeneratedStep> generate() {
        while (static_cast<int>(steps_.size()) < request_.steps) step();
        steps_.resize(static_cast<size_t>(request_.steps));
        return steps_;
    }

private:
    // `fixed` records how many leading words form the command itself. Any option words are
    // appended after them.
    void add(std::vector<std::string> fixed, std::vector<std::string> options = {}) {
        GeneratedStep step;
        step.fixed = fixed.size();
        step.words = std::move(fixed);
        step.words.insert(step.words.end(), options.begin(), options.end());
        steps_.push_back(std::move(step));
    }

    // `below(n)` serves as an index into n items here, so `from` must not be empty. Every caller
    // either checks for that or passes a fixed non-empty list.
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[random_.below(static_cast<uint32_t>(from.size()))];
    }

    // Candidates are scanned in order, and the active one is returned at its `chance(70)`. Failing
    // that, the pick is uniform over all candidates, which may still land on the active one.
    // Answers null when no document qualifies; with `needCAM`, only CAM documents count.
    Document* document(bool needCAM) {
        std::vector<Document*> candidates;
        for (auto& doc : open_)
            if (!needCAM || doc.cam) candidates.push_back(&doc);
        if (candidates.empty()) return nullptr;
        // Mostly the active one, as a user works in it.
        for (auto* doc : candidates)
            if (doc->name == active_ && random_.chance(70)) return doc;
        return pick(candidates);
    }

    // `lastClaimed_` records which kind of options were chosen, and `changeMachine` reads it right
    // after this call. Fault options are added only at higher levels, with integer division.
    // `writefails` comes at `chance(4 * level / 3)`: 4 at level 3, 12 at level 9. A `raw=` text
    // comes at `chance(3 * level / 4)`: 3 at level 4, 6 at level 9. Both can join the same
    // options.
    std::vector<std::string> machineOptions() {
        static const std::vector<std::vector<std::string>> others = {
            {"id=mill-3", "vendor=Millers"},
            {"id=lathe-7", "vendor=Turnwell", "model=\"TL 2\""},
            {"vendor=Other", "id=1234", "technology=FFF"},
            {"machine"},
            {"id=sla-1", "vendor=Resinworks", "technology=SLA", "description=\"Resin printer\""}};
        std::vector<std::string> options;
        lastClaimed_ = !claimed_.empty() && random_.chance(65);
        if (lastClaimed_)
            options = pick(claimed_);
        else
            options = pick(others);
        if (request_.level >= 3 && random_.chance(4 * request_.level / 3)) options.push_back("writefails");
        if (request_.level >= 4 && random_.chance(3 * request_.level / 4)) {
            static const std::vector<std::string> raw = {
                "raw=\"not a machine\"", "raw=\"<machine id=\\\"x\\\"\"", "raw=\"\"",
                "raw=\"<machine><additive technology=\\\"PLX\\\"/></machine>\"", "raw=\"<a><b></a>\""};
            options.push_back(pick(raw));
        }
        return options;
    }

    // The counter makes every name unique across the session, even after renames and deletes. For
    // the 7th name, the draw gives `S7 part` (needs quoting) or `S7/x` one time in ten each, and
    // `S7` otherwise.
    std::string newSetupName() {
        const std::string base = "S" + std::to_string(++setupCount_);
        switch (random_.below(10)) {
            case 0:
                return base + " part";
            case 1:
                return base + "/x";
            default:
                return base;
        }
    }

    // Each action handles its own impossible case by falling back to another action, so every call
    // adds at least one line. For example, `closeDocument` with nothing open creates a document
    // instead.
    void step() {
        const int level = request_.level;
        // A stopped add-in is soon started again, as a user would.
        if (!running_ && random_.chance(15)) return toggleAddIn();
        // Host faults grow with the level: about one step in (60 / level).
        if (level >= 2 && random_.below(60) < static_cast<uint32_t>(level)) return fault();
        // Weights out of 100, each the count of its case labels. Setup activation takes 11, plus
        // half of the 20 left to `default`. New documents take 7, and clicks take 7.
        switch (random_.below(100)) {
            case 0:
            case 1:
            case 2:
            case 3:
            case 4:
            case 5:
            case 6:
                return newDocument();
            case 7:
            case 8:
            case 9:
                return closeDocument();
            case 10:
            case 11:
            case 12:
            case 13:
            case 14:
                return activateDocument();
            case 15:
            case 16:
                return saveDocument();
            case 17:
            case 18:
                return openDocument();
            case 19:
                return addCAM();
            case 20:
            case 21:
                return addBody();
            case 22:
            case 23:
            case 24:
            case 25:
            case 26:
            case 27:
            case 28:
            case 29:
            case 30:
            case 31:
                return addSetup();
            case 32:
            case 33:
            case 34:
            case 35:
            case 36:
            case 37:
            case 38:
            case 39:
            case 40:
            case 41:
            case 42:
                return setupAction("setup activate");
            case 43:
            case 44:
            case 45:
            case 46:
                return setupAction("setup deactivate");
            case 47:
            case 48:
            case 49:
                return renameSetup();
            case 50:
            case 51:
            case 52:
                return deleteSetup();
            case 53:
            case 54:
            case 55:
            case 56:
            case 57:
            case 58:
            case 59:
            case 60:
                return changeMachine();
            case 61:
            case 62:
            case 63:
            case 64:
            case 65:
            case 66:
                return workspace();
            case 67:
            case 68:
            case 69:
            case 70:
            case 71:
            case 72:
            case 73:
                return add({"click", "*"});
            case 74:
                return language();
            case 75:
            case 76:
            case 77:
            case 78:
                return wait();
            case 79:
                return toggleAddIn();
            default:
                return random_.chance(50) ? setupAction("setup activate") : addSetup();
        }
    }

    // With five documents open, this closes one instead of opening another. `closeDocument` only
    // calls back here when nothing is open, so the two cannot loop. One in ten new documents is a
    // drawing and one in ten has no CAM. A new document becomes the active one.
    void newDocument() {
        if (open_.size() >= 5) return closeDocument();
        Document doc;
        doc.name = "D" + std::to_string(++documentCount_);
        std::vector<std::string> options;
        const uint32_t kind = random_.below(10);
        if (kind == 0) {
            options.push_back("drawing");
            doc.design = doc.cam = false;
        } else if (kind == 1) {
            options.push_back("nocam");
            doc.cam = false;
        }
        add({"new", doc.name}, options);
        active_ = doc.name;
        open_.push_back(doc);
    }

    void closeDocument() {
        if (open_.empty()) return newDocument();
        const std::string name = pick(open_).name;
        add({"close", name});
        open_.erase(
            std::find_if(open_.begin(), open_.end(), [&](const Document& d) { return d.name == name; }));
        // Losing the active document makes the first remaining open one active in the model, or
        // none when the last one closed.
        if (active_ == name) active_ = open_.empty() ? "" : open_.front().name;
    }

    void activateDocument() {
        if (open_.empty()) return newDocument();
        active_ = pick(open_).name;
        add({"activate", active_});
    }

    // Stores a copy of the model under the document's name, so a later save of the same name
    // overwrites the earlier snapshot.
    void saveDocument() {
        Document* doc = document(false);
        if (!doc) return newDocument();
        add({"save", doc->name, "\"${TMP}/" + doc->name + ".osd\""});
        saved_[doc->name] = *doc;
    }

    // Only saved documents that are not open now can be opened. If there are none, this saves one
    // instead. Reopening restores the setups as they were at the save, not as they were at the
    // close, and makes the document active.
    void openDocument() {
        std::vector<std::string> closed;
        for (const auto& pair : saved_)
            if (std::none_of(open_.begin(), open_.end(),
                             [&](const Document& d) { return d.name == pair.first; }))
                closed.push_back(pair.first);
        if (closed.empty()) return saveDocument();
        const std::string name = pick(closed);
        add({"open", "\"${TMP}/" + name + ".osd\""});
        open_.push_back(saved_[name]);
        active_ = name;
    }

    // Adds CAM to the first design document that lacks it. With none, this adds a setup instead.
    void addCAM() {
        for (auto& doc : open_)
            if (doc.design && !doc.cam) {
                add({"cam", doc.name});
                doc.cam = true;
                return;
            }
        addSetup();
    }

    void addBody() {
        Document* doc = document(false);
        if (!doc || !doc->design) return newDocument();
        // The three sizes span 5..64, 5..34 and 1..20, given `below(n)` answers 0..n-1. The body
        // name counter keeps body names unique.
        const std::string size = std::to_string(5 + random_.below(60));
        add({"body", doc->name, "B" + std::to_string(++bodyCount_), size,
             std::to_string(5 + random_.below(30)), std::to_string(1 + random_.below(20))});
    }

    void addSetup() {
        Document* doc = document(true);
        if (!doc) return newDocument();
        std::vector<std::string> options;
        // One setup in ten gets no machine options at all.
        if (!random_.chance(10)) options = machineOptions();
        // A setup named `-` is not recorded in the model, so no later step names it.
        if (random_.chance(5)) {
            add({"setup", "add", doc->name, "-"}, options);
            return;
        }
        const std::string name = newSetupName();
        add({"setup", "add", doc->name, quoteWord(name)}, options);
        doc->setups.push_back(name);
    }

    // Same preference for the active document as `document()`, limited to documents that have at
    // least one known setup.
    Document* documentWithSetup() {
        std::vector<Document*> candidates;
        for (auto& doc : open_)
            if (!doc.setups.empty()) candidates.push_back(&doc);
        if (candidates.empty()) return nullptr;
        for (auto* doc : candidates)
            if (doc->name == active_ && random_.chance(70)) return doc;
        return pick(candidates);
    }

    void setupAction(const char* action) {
        Document* doc = documentWithSetup();
        if (!doc) return addSetup();
        const std::string words = action;
        // Splits the action at fixed offsets: `setup activate` gives `setup` and `activate`. This
        // only works for actions whose first word has five letters followed by a space, as both
        // callers pass.
        add({words.substr(0, 5), words.substr(6), doc->name, quoteWord(pick(doc->setups))});
    }

    void renameSetup() {
        Document* doc = documentWithSetup();
        if (!doc) return addSetup();
        // A reference into the model, so the rename on the last line updates the name in place
        // after the line is emitted.
        std::string& setup = doc->setups[random_.below(static_cast<uint32_t>(doc->setups.size()))];
        const std::string name = newSetupName();
        add({"setup", "rename", doc->name, quoteWord(setup), quoteWord(name)});
        setup = name;
    }

    void deleteSetup() {
        Document* doc = documentWithSetup();
        if (!doc) return addSetup();
        const size_t index = random_.below(static_cast<uint32_t>(doc->setups.size()));
        add({"setup", "delete", doc->name, quoteWord(doc->setups[index])});
        doc->setups.erase(doc->setups.begin() + static_cast<long>(index));
    }

    void changeMachine() {
        Document* doc = documentWithSetup();
        if (!doc) return addSetup();
        const std::string& name = pick(doc->setups);
        const std::string setup = quoteWord(name);
        // A change to `none` returns before `lastChanged_` is updated, so only a change to a real
        // machine is remembered.
        if (random_.chance(10)) return add({"setup", "machine", doc->name, setup, "none"});
        add({"setup", "machine", doc->name, setup}, machineOptions());
        // Must come after `machineOptions()` has run in the line above, because `lastClaimed_` is
        // set there.
        lastChanged_ = {doc->name, name, lastClaimed_};
    }

    // From level 8, a user-interface outage may come just as the user gives
    // the setup whose machine changed last a machine of the other kind
    // (claimed or not), and the setup is renamed once the outage is over, so
    // that the add-in meets it again: a machine change the add-in could not
    // finish must not lose the setup for the session.
    bool changeBackDuringOutage() {
        // Needs level 8 or more, at least one claimed family, and a machine change already
        // remembered. The document and setup must also still exist under the remembered names,
        // since a close, rename or delete since then makes this give up.
        if (request_.level < 8 || claimed_.empty() || !lastChanged_.claimed.has_value() ||
            !random_.chance(40))
            return false;
        const auto doc = std::find_if(open_.begin(), open_.end(),
                                      [&](const Document& d) { return d.name == lastChanged_.document; });
        if (doc == open_.end()) return false;
        const auto setup = std::find(doc->setups.begin(), doc->setups.end(), lastChanged_.setup);
        if (setup == doc->setups.end()) return false;
        // Flips the kind: a setup last given a claimed machine now gets the fixed unclaimed FFF
        // options, and the other way round.
        const bool claim = !*lastChanged_.claimed;
        add({"setup", "machine", doc->name, quoteWord(*setup)},
            claim ? pick(claimed_) : std::vector<std::string>{"vendor=Other", "id=1234", "technology=FFF"});
        // Ends the outage that `fault()` opened, before the rename, so the add-in meets the
        // renamed setup with the interface back.
        add({"ui", "available"});
        const std::string name = newSetupName();
        add({"setup", "rename", doc->name, quoteWord(*setup), quoteWord(name)});
        *setup = name;
        lastChanged_ = {doc->name, name, claim};
        return true;
    }

    void workspace() {
        static const std::vector<std::string> workspaces = {"CAMEnvironment", "CAMEnvironment",
                                                            "DesignEnvironment", "DrawingEnvironment"};
        add({"workspace", pick(workspaces)});
    }

    void language() {
        static const std::vector<std::string> languages = {"English", "German", "French", "Japanese", "9999"};
        add({"language", pick(languages)});
    }

    // 1100 ms is just past one 1000 ms beat period (`kBeatPeriodMs`). The short waits span 0..14
    // ms.
    void wait() {
        // Mostly short, so that many steps run; now and then past a heartbeat.
        const uint32_t ms = random_.chance(3) ? 1100 : random_.below(15);
        add({"wait", std::to_string(ms)});
    }

    // The model starts with the add-in running (`running_` is initialised true), and each toggle
    // emits the matching `run` or `stop`.
    void toggleAddIn() {
        add({"addin", running_ ? "stop" : "run"});
        running_ = !running_;
    }

    // A step while the host is unwell: anything but stopping or starting the
    // add-in, which the host does not do then.
    void unwellStep() {
        // Only the first line the step added is checked. If it is an `addin` line, every line the
        // step added is dropped and `running_` is restored. A `wait 0` takes their place, so the
        // outage window still holds one step.
        const size_t before = steps_.size();
        const bool running = running_;
        step();
        if (steps_.size() > before && steps_[before].words[0] == "addin") {
            steps_.resize(before);
            running_ = running;
            add({"wait", "0"});
        }
    }

    // A host call's failure: weighted towards the calls whose failure the
    // add-in must survive most often (collection items, event getters and
    // arguments, attributes, removes that answer false), over every call the
    // host can fail.
    static uint32_t callWeight(const std::string& call) {
        // Tests run in order and the first match wins. `CAM.setups` gets 8 even though it also
        // starts with `CAM.setup`, which would give 4. A name matching no test gets 2.
        auto is = [&](const char* prefix) {
            return call.compare(0, std::string(prefix).size(), prefix) == 0;
        };
        auto endsWith = [&](const char* suffix) {
            const std::string tail = suffix;
            return call.size() >= tail.size() &&
                   call.compare(call.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (is("Setups.") || call == "CAM.setups") return 8;
        if (is("Attribute") || call == "Document.attributes") return 5;
        if (endsWith(".remove")) return 5;
        if (is("CAM.setup") || call.find("EventArgs.") != std::string::npos) return 4;
        if (endsWith(".add") || is("Setup.") || is("Machine.") || is("Application.document")) return 3;
        if (is("Input") || call.find("Preview") != std::string::npos || is("Preferences.") ||
            call == "Application.preferences")
            return 1;
        return 2;
    }

    const std::string& failingCall() {
        // The weighted list is built once from the host's fallible calls. The returned reference
        // points into this static list, so it stays valid after return.
        static const std::vector<std::pair<std::string, uint32_t>> calls = [] {
            std::vector<std::pair<std::string, uint32_t>> weighted;
            for (const auto& call : hostsim::Host::fallibleCalls())
                weighted.emplace_back(call.name, callWeight(call.name));
            return weighted;
        }();
        uint32_t total = 0;
        for (const auto& call : calls) total += call.second;
        // Walks the cumulative weights. With weights 8, 5 and 2 (total 15), `at` = 10 passes the
        // first (10 - 8 = 2) and stops at the second, since 2 < 5.
        uint32_t at = random_.below(total);
        for (const auto& call : calls) {
            if (at < call.second) return call.first;
            at -= call.second;
        }
        return calls.back().first;
    }

    // A step while a host call or the environment fails: mostly one that
    // ends something, where a failure costs most.
    void faultyStep() {
        // Four in ten pick an action that ends or switches something. The rest run an ordinary
        // `step()`, which can itself open another fault window inside this one.
        switch (random_.below(10)) {
            case 0:
                return closeDocument();
            case 1:
                return toggleAddIn();
            case 2:
                return deleteSetup();
            case 3:
                return activateDocument();
            default:
                return step();
        }
    }

    void callFailure() {
        const std::string& call = failingCall();
        // Six in ten fail the call once, two in ten fail it 2..4 times, and two in ten fail it
        // always. One or two faulty steps then follow inside the window.
        const uint32_t kind = random_.below(10);
        if (kind < 6)
            add({"fail", call});
        else if (kind < 8)
            add({"fail", call, std::to_string(2 + random_.below(3))});
        else
            add({"fail", call, "always"});
        for (uint32_t i = 1 + random_.below(2); i > 0; --i) faultyStep();
        // A failure not yet answered ends with its window, so that the rest of
        // the session is judged without it.
        add({"fail", call, "off"});
    }

    void environmentFault() {
        static const std::vector<std::string> names = {"TMP", "TEMP", "ZOVA_REGISTRY"};
        static const std::vector<std::string> values = {
            "unset", "\"\"", "\"${APPDATA}/no such folder\"",
            // A plain file where a folder (or a registry file) is looked for.
            "\"${APPDATA}/Velmora/Velmora Ostrel/ZOVA-AddIns/ZOVA.log\""};
        const std::string& name = pick(names);
        add({"env", name, pick(values)});
        // The variable stays changed for one to three steps, and each window restores only the
        // name it changed.
        for (uint32_t i = 1 + random_.below(3); i > 0; --i) faultyStep();
        add({"env", "restore", name});
    }

    void fault() {
        const int level = request_.level;
        // The kinds widen with the level. Level 2 has only 0 and 1, the raised events. Level 8 has
        // {0,1,2,3,4,5,6,6,6}, so host call failures are three of nine entries. Kind 5 has no case
        // label and falls to `default`.
        std::vector<int> kinds = {0, 1};
        if (level >= 5) kinds.push_back(2);
        if (level >= 6) kinds.push_back(3);
        if (level >= 7) kinds.push_back(4);
        if (level >= 3) kinds.push_back(5);
        // Host calls are the widest door: a third of the faults from level 8.
        if (level >= 8) kinds.insert(kinds.end(), {6, 6, 6});
        if (level >= 9) kinds.push_back(7);
        switch (pick(kinds)) {
            case 0: {
                static const std::vector<std::string> events = {
                    "documentOpened",       "documentCreated", "documentActivating", "documentActivated",
                    "documentDeactivating", "documentClosing", "workspaceActivated"};
                return add({"raise", pick(events)});
            }
            case 1: {
                Document* doc = document(true);
                if (!doc) return newDocument();
                static const std::vector<std::string> events = {
                    "setupCreated",     "setupDestroying",   "setupActivated", "setupActivating",
                    "setupDeactivated", "setupDeactivating", "setupChanged"};
                std::vector<std::string> options;
                // `noargs` appears only from level 4, on half of the setup events raised then.
                if (level >= 4 && random_.chance(50)) options.push_back("noargs");
                return add({"setup", "raise", doc->name, pick(events)}, options);
            }
            case 2:
                // Exports fail for exactly one step, which is an ordinary `step()` and may itself
                // add several lines.
                add({"export", "fails"});
                step();
                return add({"export", "works"});
            case 3:
                add({"ui", "unavailable"});
                // When `changeBackDuringOutage` acts, it has already added `ui available`, so this
                // returns without adding it again.
                if (changeBackDuringOutage()) return;
                unwellStep();
                return add({"ui", "available"});
            case 4:
                add({"application", "unavailable"});
                // From level 8 the outage may last past a beat, and the
                // heartbeat must come back after it.
                if (level >= 8 && random_.chance(30))
                    add({"wait", "1100"});
                else
                    unwellStep();
                add({"application", "available"});
                // The wait after the outage spans two beat periods, matching the heartbeat rule's
                // two periods of waiting.
                if (level >= 8 && random_.chance(50)) add({"wait", "2100"});
                return;
            case 6:
                return callFailure();
            case 7:
                return environmentFault();
            default:
                // A faulty machine file: a setup whose machine fails to write or
                // holds malformed text.
                return random_.chance(50) ? addSetup() : changeMachine();
        }
    }

    // Held by reference, so the request must outlive the `Session`. `generateSession` keeps both
    // within one call.
    const SessionRequest& request_;
    // Seeded from the request, so the same request yields the same session.
    SplitMix64 random_;
    std::vector<std::vector<std::string>> claimed_;
    std::vector<GeneratedStep> steps_;
    std::vector<Document> open_;
    std::map<std::string, Document> saved_;
    std::string active_;
    int documentCount_ = 0, setupCount_ = 0, bodyCount_ = 0;
    bool lastClaimed_ = false;  // whether the last machine options were a claimed family's
    struct {
        std::string document, setup;
        std::optional<bool> claimed;  // the kind of machine it was given; none yet
    } lastChanged_;
    bool running_ = true;
};

}  // namespace

// Joins the words with single spaces and adds no leading space. The words are already quoted where
// needed.
std::string GeneratedStep::text() const {
    std::string line;
    for (const auto& word : words) line += (line.empty() ? "" : " ") + word;
    return line;
}

std::string scenarioText(const std::vector<GeneratedStep>& steps) {
    std::string text;
    for (const auto& step : steps) text += step.text() + "\n";
    return text;
}

// Uses `word.firstQuoted` to tell where a word's quoted part begins. When the '=' comes before it,
// the key is kept bare and only the value passes through `quoteWord`. For example, a word whose
// text is `model=TL 2` becomes `model="TL 2"`. Any other word is quoted whole when it needs it.
std::vector<std::string> splitOptions(const std::string& options) {
    // Re-quoted, so each word plays as the user wrote it.
    std::vector<std::string> words;
    for (const auto& word : splitLine(options)) {
        const size_t equals = word.text.find('=');
        if (equals != std::string::npos && equals < word.firstQuoted)
            words.push_back(word.text.substr(0, equals + 1) + quoteWord(word.text.substr(equals + 1)));
        else
            words.push_back(quoteWord(word.text));
    }
    return words;
}

// Each call builds a fresh `Session`, so calls share no state beyond the static tables.
std::vector<GeneratedStep> generateSession(const SessionRequest& request) {
    return Session(request).generate();
}

}  // namespace ostrelsim
