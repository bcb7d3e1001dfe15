// The host state's lookups and the bookkeeping shared by views and the
// control surface.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "hostsim/model.h"
#include "hostsim/paths.h"

namespace hostsim {

// The first call builds the state, whose constructor reads the temporary folder from the
// environment; a function-local static is initialized once even when threads race to that first
// call.
HostState& hostState() {
    // Never destroyed: add-in modules may still hold host objects while the
    // process ends.
    static HostState* state = new HostState();
    return *state;
}

namespace {
std::atomic<size_t> handlerFailures{0};
std::atomic<size_t> handlerCalls{0};
}  // namespace

void noteHandlerCall() { handlerCalls.fetch_add(1, std::memory_order_relaxed); }

// With reset, exchange reads and zeroes in one atomic step, so a call counted on another thread
// between a separate load and store cannot be lost.
size_t handlerCallCount(bool reset) { return reset ? handlerCalls.exchange(0) : handlerCalls.load(); }

size_t handlerFailureCount(bool reset) {
    return reset ? handlerFailures.exchange(0) : handlerFailures.load();
}

// usedBy is a set, so repeats collapse: a definition made by A and asked for twice while B is
// current records B once; an empty current add-in and the maker itself are skipped.
void DefinitionModel::noteUse() {
    const std::string& user = currentAddIn();
    if (!user.empty() && user != addIn) usedBy.insert(user);
}

const std::string& currentAddIn() { return hostState().currentAddIn; }

// Saves the outer add-in and restores it in the destructor, so nested scopes unwind to whatever
// was current before each began.
CurrentAddInScope::CurrentAddInScope(const std::string& addIn) : previous_(hostState().currentAddIn) {
    hostState().currentAddIn = addIn;
}

CurrentAddInScope::~CurrentAddInScope() { hostState().currentAddIn = std::move(previous_); }

// stdout is flushed first so text already printed, such as echoed message boxes, comes before this
// report when both streams go to one place.
void reportHandlerFailure(const std::string& eventKey, const char* what) {
    // A real host survives a handler that throws; so does this one, loudly.
    ++handlerFailures;
    std::fflush(stdout);
    std::cerr << "ostrel-sim: a handler of " << eventKey << " let an exception escape: " << what << std::endl;
}

// Searches in opening order, so among documents that share a name the first opened is returned.
std::shared_ptr<DocumentModel> HostState::document(const std::string& name) const {
    for (const auto& document : documents)
        if (document->name == name) return document;
    throw std::invalid_argument("no document \"" + name + "\" is open");
}

std::shared_ptr<SetupModel> HostState::setup(const DocumentModel& document, const std::string& setup) const {
    if (!document.cam) throw std::invalid_argument("document \"" + document.name + "\" has no CAM product");
    // A name of '#' and digits is tried as an operation id: "#12" returns the setup whose
    // operationId is 12. "#12x" (stol uses 2 of 3 characters), "#abc", an overflowing number or an
    // id no setup has all fall through to the name search.
    if (setup.size() > 1 && setup[0] == '#') {
        const std::string digits = setup.substr(1);
        try {
            size_t used = 0;
            const long id = std::stol(digits, &used);
            if (used == digits.size()) {
                for (const auto& candidate : document.cam->setups)
                    if (candidate->operationId == id) return candidate;
            }
        } catch (const std::exception&) {
            // Not a number: look it up as a name below.
        }
    }
    // Setups without a name are skipped; the first matching name in list order wins.
    for (const auto& candidate : document.cam->setups)
        if (candidate->name && *candidate->name == setup) return candidate;
    throw std::invalid_argument("document \"" + document.name + "\" has no setup \"" + setup + "\"");
}

std::shared_ptr<PanelModel> HostState::findPanel(const std::string& id) const {
    for (const auto& tab : tabs)
        for (const auto& panel : tab->panels)
            if (panel->id == id) return panel;
    return nullptr;
}

std::shared_ptr<DefinitionModel> HostState::findDefinition(const std::string& id) const {
    for (const auto& definition : definitions)
        if (definition->id == id) return definition;
    return nullptr;
}

// An existing CAM model keeps its setups, but each event is replaced by a new one, so handlers on
// the old events are not carried over. Document "Part1" gives keys such as "Part1:setupCreated".
std::shared_ptr<CamModel> HostState::newCam(const std::shared_ptr<DocumentModel>& document) {
    auto cam = document->cam ? document->cam : std::make_shared<CamModel>();
    cam->document = document;
    const std::string prefix = document->name + ":";
    cam->setupCreated = newEvent<SetupEventHandler>(prefix + "setupCreated");
    cam->setupDestroying = newEvent<SetupEventHandler>(prefix + "setupDestroying");
    cam->setupActivated = newEvent<SetupEventHandler>(prefix + "setupActivated");
    cam->setupActivating = newEvent<SetupEventHandler>(prefix + "setupActivating");
    cam->setupDeactivated = newEvent<SetupEventHandler>(prefix + "setupDeactivated");
    cam->setupDeactivating = newEvent<SetupEventHandler>(prefix + "setupDeactivating");
    cam->setupChanged = newEvent<SetupChangeEventHandler>(prefix + "setupChanged");
    document->cam = cam;
    return cam;
}

// The keys are the same for every command, so a key names the kind of command event, not which
// command.
std::shared_ptr<CommandModel> HostState::newCommand() {
    auto command = std::make_shared<CommandModel>();
    command->destroy = newEvent<CommandEventHandler>("command:destroy");
    command->execute = newEvent<CommandEventHandler>("command:execute");
    command->executePreview = newEvent<CommandEventHandler>("command:executePreview");
    command->inputChanged = newEvent<InputChangedEventHandler>("command:inputChanged");
    return command;
}

// No check for an existing id: a second definition with the same id is appended after the first,
// and findDefinition keeps returning the first. The current add-in is recorded as its maker.
std::shared_ptr<DefinitionModel> HostState::newDefinition(const std::string& id, const std::string& name,
                                                          const std::string& tooltip,
                                                          const std::string& resourceFolder) {
    auto definition = std::make_shared<DefinitionModel>();
    definition->id = id;
    definition->name = name;
    definition->tooltip = tooltip;
    definition->resourceFolder = resourceFolder;
    definition->addIn = currentAddIn;
    definition->commandCreated = newEvent<CommandCreatedEventHandler>(id + ":commandCreated");
    definitions.push_back(definition);
    return definition;
}

std::shared_ptr<PanelModel> HostState::newPanel(TabModel& tab, const std::string& id, const std::string& name,
                                                const std::string& positionId, bool isBefore) {
    auto panel = std::make_shared<PanelModel>();
    panel->id = id;
    panel->name = name;
    panel->tabId = tab.id;
    // The end is the default: an empty positionId or one no panel has appends. With panels [a, b],
    // positionId "a" and isBefore false, the new panel goes at index 1, giving [a, new, b].
    auto where = tab.panels.end();
    if (!positionId.empty()) {
        for (auto it = tab.panels.begin(); it != tab.panels.end(); ++it) {
            if ((*it)->id == positionId) {
                where = isBefore ? it : it + 1;
                break;
            }
        }
    }
    tab.panels.insert(where, panel);
    return panel;
}

void HostState::deleteDefinition(const std::shared_ptr<DefinitionModel>& definition) {
    // Marked dead so views holding it see it gone; controls that point at it keep their shared
    // pointer, only the host's list drops it.
    definition->alive = false;
    // The definition takes its handlers with it.
    definition->commandCreated->detachAll();
    for (auto it = definitions.begin(); it != definitions.end(); ++it) {
        if (*it == definition) {
            definitions.erase(it);
            break;
        }
    }
}

void HostState::removeControl(const std::shared_ptr<ControlModel>& control) {
    control->alive = false;
    // A control whose panel is already gone is only marked dead; there is no list left to remove
    // it from.
    if (auto panel = control->panel.lock()) {
        auto& controls = panel->controls;
        for (auto it = controls.begin(); it != controls.end(); ++it) {
            if (*it == control) {
                controls.erase(it);
                break;
            }
        }
    }
}

namespace {

// The names a user reads in the box: its icon and its buttons.
std::string iconName(int icon) {
    switch (icon) {
        case velmora::core::NoIconIconType:
            return "no icon";
        case velmora::core::InformationIconType:
            return "information";
        case velmora::core::WarningIconType:
            return "warning";
        case velmora::core::CriticalIconType:
            return "critical";
        case velmora::core::QuestionIconType:
            return "question";
        default:
            return "icon " + std::to_string(icon);
    }
}

std::string buttonsName(int buttons) {
    switch (buttons) {
        case velmora::core::OKButtonType:
            return "OK";
        case velmora::core::OKCancelButtonType:
            return "OK/Cancel";
        case velmora::core::RetryCancelButtonType:
            return "Retry/Cancel";
        case velmora::core::YesNoButtonType:
            return "Yes/No";
        case velmora::core::YesNoCancelButtonType:
            return "Yes/No/Cancel";
        default:
            return "buttons " + std::to_string(buttons);
    }
}

}  // namespace

void HostState::recordMessageBox(MessageBoxRecord record) {
    if (echo) {
        std::string text;
        // Line breaks become a backslash and an n so each box echoes on one line; the stored
        // record keeps the text unchanged.
        for (char c : record.text) text += c == '\n' ? std::string("\\n") : std::string(1, c);
        std::cout << "[message box: " << iconName(record.icon) << ", " << buttonsName(record.buttons) << "] "
                  << record.title << ": " << text << std::endl;
    }
    messageBoxes.push_back(std::move(record));
}

void HostState::takeTemporaryFolder() {
    std::string base;
    // TMP wins over TEMP; an unset or empty variable is skipped, and only when both are is the
    // standard temporary directory asked.
    for (const char* name : {"TMP", "TEMP"}) {
        const char* value = std::getenv(name);
        if (value && *value) {
            base = value;
            break;
        }
    }
    if (base.empty()) {
        std::error_code error;
        base = std::filesystem::temp_directory_path(error).u8string();
    }
    while (base.size() > 1 && (base.back() == '/' || base.back() == '\\')) base.pop_back();
    temporaryFolder_ = base + "/Velmora";
}

void HostState::ensureTemporaryFolder() const {
    std::error_code ignored;
    // Creates missing parents too; an existing folder or a failure is not reported to the caller.
    std::filesystem::create_directories(pathFromUtf8(temporaryFolder()), ignored);
}

}  // namespace hostsim
