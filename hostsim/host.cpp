// The control surface: what a user (a test, a scenario) does to the simulated
// host, and the events each action raises.
#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "hostsim/document_file.h"
#include "hostsim/host_calls.h"
#include "hostsim/paths.h"
#include "hostsim/views.h"

namespace hostsim {

// Wraps a reference to the state that hostState() hands out, so every Host method reaches the same
// models the views were made from. The destructor deletes only this wrapper, never the state it
// refers to.
struct Host::State {
    HostState& s;
};

namespace {

// The id a new setup of `cam` gets: the next one in turn, or, when that one is
// taken (after the largest int, or after a setup was given a later id), the
// lowest positive id no setup has. Ids stay unique and nothing overflows.
int takeOperationId(CamModel& cam) {
    // A linear scan over this product's setups. One probe costs one pass over the list, and the
    // fallback search below may probe many times.
    auto used = [&](int id) {
        return std::any_of(cam.setups.begin(), cam.setups.end(),
                           [id](const auto& setup) { return setup->operationId == id; });
    };
    // Example: nextOperationId is 5 and the setups have ids 1, 2 and 5. Then used(5) is true, so
    // the search starts at 1, skips 1 and 2, and answers 3. The counter itself is left alone here;
    // the caller moves it on with advanceOperationId.
    int id = cam.nextOperationId;
    if (used(id)) {
        id = 1;
        while (used(id)) ++id;  // fewer setups than positive ints: this ends
    }
    return id;
}

// The id in turn after a setup with `id`: wraps to the lowest ids after the
// largest int, where takeOperationId skips those in use.
void advanceOperationId(CamModel& cam, int id) {
    // INT_MAX wraps to 1 instead of computing id + 1, which would overflow. A lower id never moves
    // the counter back. Example: with the counter at 7, id 3 leaves it at 7, and id 9 sets it to
    // 10.
    if (id == INT_MAX) {
        cam.nextOperationId = 1;
    } else if (id >= cam.nextOperationId) {
        cam.nextOperationId = id + 1;
    }
}

using velmora::core::Ptr;

void raiseDocumentEvent(const std::shared_ptr<EventModel<DocumentEventHandler>>& event,
                        const std::shared_ptr<DocumentModel>& document) {
    // The local copy keeps the event alive for the whole raise, as EventModel::raise needs. A
    // handler that calls Host::reset replaces the event in the state, and that could otherwise
    // free the model that is still delivering.
    auto keep = event;
    keep->raise(makeDocumentEventArgs(makeDocumentView(document)));
}

void raiseSetupEvent(const std::shared_ptr<EventModel<SetupEventHandler>>& event,
                     const std::shared_ptr<SetupModel>& setup) {
    auto keep = event;
    keep->raise(makeSetupEventArgs(makeSetupView(setup)));
}

// Copies the shared_ptr for the same reason as raiseDocumentEvent: a handler may replace or drop
// the product's event while it is being raised.
void raiseSetupChanged(const CamModel& cam, const std::shared_ptr<SetupModel>& setup) {
    auto keep = cam.setupChanged;
    keep->raise(makeSetupChangeEventArgs(makeSetupView(setup)));
}

// Makes `document` the active one: deactivating on the one that was active,
// then activating and activated on this one.
void activate(HostState& s, const std::shared_ptr<DocumentModel>& document) {
    // Activating the document that is already active raises no events. Handlers may close the
    // document during documentActivating. In that case it stays inactive and documentActivated is
    // not raised, while s.active keeps whatever the handlers left.
    if (s.active == document) return;
    if (s.active) raiseDocumentEvent(s.documentDeactivating, s.active);
    raiseDocumentEvent(s.documentActivating, document);
    if (!document->alive) return;  // closed by a handler meanwhile
    s.active = document;
    raiseDocumentEvent(s.documentActivated, document);
}

// Names are compared as exact strings against every open document. An empty name or a repeated
// name is rejected before any model is built, so no event fires for it.
void requireNewName(const HostState& s, const std::string& name) {
    if (name.empty()) throw std::invalid_argument("a document needs a name");
    for (const auto& document : s.documents)
        if (document->name == name) throw std::invalid_argument("a document \"" + name + "\" is open already");
}

// Every setup operation goes through this check, so a document without a CAM product fails with a
// clear message before any setup is looked up.
std::shared_ptr<DocumentModel> camDocument(const HostState& s, const std::string& name) {
    auto document = s.document(name);
    if (!document->cam) throw std::invalid_argument("document \"" + name + "\" has no CAM product");
    return document;
}

// An empty optional gives a null machine, which means the setup has no machine. Otherwise each
// call builds a separate MachineModel from a copy of the spec.
std::shared_ptr<MachineModel> machineModel(const std::optional<MachineSpec>& machine) {
    if (!machine) return nullptr;
    return std::make_shared<MachineModel>(MachineModel{*machine});
}

// Empties the tab and definition lists without marking their entries dead; reset does that before
// calling this. It then builds four tabs, each holding one panel.
void standardUserInterface(HostState& s) {
    s.tabs.clear();
    s.definitions.clear();
    const std::pair<const char*, const char*> standard[] = {{"SolidTab", "SolidCreatePanel"},
                                                            {"ToolsTab", "ToolsUtilityPanel"},
                                                            {"AdditiveTab", "CAMAdditiveActionPanel"},
                                                            {"ManufactureTab", "CAMActionPanel"}};
    // Panel names pair with `standard` by index through `i`. Both arrays must keep the same length
    // and order, or a panel gets the wrong name or `names` is read past its end.
    const char* names[] = {"Create", "Utilities", "Additive Actions", "Actions"};
    size_t i = 0;
    for (const auto& [tabId, panelId] : standard) {
        auto tab = std::make_shared<TabModel>();
        tab->id = tabId;
        s.tabs.push_back(tab);
        s.newPanel(*tab, panelId, names[i++], "", false);
    }
}

// Returns the address of the member rather than a copy, so the caller reads whichever event reset
// installed last. Unknown names give nullptr.
const std::shared_ptr<EventModel<DocumentEventHandler>>* documentEventByName(HostState& s, const std::string& name) {
    if (name == "documentOpened") return &s.documentOpened;
    if (name == "documentCreated") return &s.documentCreated;
    if (name == "documentActivating") return &s.documentActivating;
    if (name == "documentActivated") return &s.documentActivated;
    if (name == "documentDeactivating") return &s.documentDeactivating;
    if (name == "documentClosing") return &s.documentClosing;
    return nullptr;
}

const std::shared_ptr<EventModel<SetupEventHandler>>* setupEventByName(CamModel& cam, const std::string& name) {
    if (name == "setupCreated") return &cam.setupCreated;
    if (name == "setupDestroying") return &cam.setupDestroying;
    if (name == "setupActivated") return &cam.setupActivated;
    if (name == "setupActivating") return &cam.setupActivating;
    if (name == "setupDeactivated") return &cam.setupDeactivated;
    if (name == "setupDeactivating") return &cam.setupDeactivating;
    return nullptr;
}

// std::isfinite rejects NaN and both infinities. Sizes must also be strictly positive, so zero
// fails. Positions may be zero or negative.
void checkBody(const BoxBody& body) {
    for (double size : {body.sizeX, body.sizeY, body.sizeZ})
        if (!std::isfinite(size) || size <= 0) throw std::invalid_argument("a body's sizes must be positive");
    for (double place : {body.x, body.y, body.z})
        if (!std::isfinite(place)) throw std::invalid_argument("a body's position must be finite");
}

}  // namespace

Host& Host::instance() {
    // Never destroyed, like the host state (see hostState()).
    static Host* host = new Host();
    return *host;
}

// The first call to instance() builds the Host, and this runs reset, so the state starts with the
// standard toolbar and fresh events.
Host::Host() : state_(new State{hostState()}) { reset(); }

Host::~Host() { delete state_; }

// The order matters. Models are marked dead before they leave the lists, so views the add-in still
// holds see them as gone. Events are detached before they are dropped, so no handler pointer
// survives in a model that a view may still share. New events are made only after s.events is
// cleared.
void Host::reset() {
    HostState& s = state_->s;
    // Passing true zeroes both counters; their old values are discarded.
    handlerFailureCount(true);
    handlerCallCount(true);
    for (const auto& document : s.documents) {
        document->alive = false;
        if (document->cam) document->cam->alive = false;
    }
    s.documents.clear();
    s.active.reset();
    // EventView objects share these models through shared_ptr. detachAll removes the handler
    // pointers even from models that outlive this list, without calling any handler.
    for (const auto& event : s.events) event->detachAll();
    s.events.clear();
    {
        // The custom events and their queue are guarded by customMutex. Setting `registered` to
        // false makes pump skip any delivery that still holds a weak reference to an entry.
        std::lock_guard<std::mutex> lock(s.customMutex);
        for (const auto& entry : s.customEvents) entry.second->registered = false;
        s.customEvents.clear();
        s.customQueue.clear();
    }
    s.documentOpened = s.newEvent<DocumentEventHandler>("documentOpened");
    s.documentCreated = s.newEvent<DocumentEventHandler>("documentCreated");
    s.documentActivating = s.newEvent<DocumentEventHandler>("documentActivating");
    s.documentActivated = s.newEvent<DocumentEventHandler>("documentActivated");
    s.documentDeactivating = s.newEvent<DocumentEventHandler>("documentDeactivating");
    s.documentClosing = s.newEvent<DocumentEventHandler>("documentClosing");
    s.workspaceActivated = s.newEvent<WorkspaceEventHandler>("workspaceActivated");
    // Definitions, panels and controls are marked dead here because standardUserInterface clears
    // these lists without doing so.
    for (const auto& definition : s.definitions) definition->alive = false;
    for (const auto& tab : s.tabs)
        for (const auto& panel : tab->panels) {
            panel->alive = false;
            for (const auto& control : panel->controls) control->alive = false;
        }
    standardUserInterface(s);
    s.applicationAvailable = true;
    s.userInterfaceAvailable = true;
    s.userLanguage = velmora::core::EnglishLanguage;
    s.messageBoxes.clear();
    s.echo = false;
    s.exportFails = false;
    s.exports.clear();
    resetCallFaults();
    s.takeTemporaryFolder();
    s.ensureTemporaryFolder();
}

void Host::setApplicationAvailable(bool available) { state_->s.applicationAvailable = available; }
void Host::setUserInterfaceAvailable(bool available) { state_->s.userInterfaceAvailable = available; }
bool Host::applicationAvailable() const { return state_->s.applicationAvailable; }
bool Host::userInterfaceAvailable() const { return state_->s.userInterfaceAvailable; }
void Host::setUserLanguage(int language) { state_->s.userLanguage = language; }

// --- documents ---------------------------------------------------------------

void Host::createDocument(const std::string& name, DocumentKind kind, bool withCAM) {
    HostState& s = state_->s;
    requireNewName(s, name);
    auto document = std::make_shared<DocumentModel>();
    document->name = name;
    document->kind = kind;
    // withCAM is ignored for any kind other than Design.
    if (kind == DocumentKind::Design && withCAM) s.newCam(document);
    s.documents.push_back(document);
    raiseDocumentEvent(s.documentCreated, document);
    if (document->alive) activate(s, document);
}

// The document is looked up first, so an unknown name is reported before an empty path is.
void Host::saveDocument(const std::string& name, const std::string& path) {
    auto document = state_->s.document(name);
    if (path.empty()) throw std::invalid_argument("a file name is needed to save \"" + name + "\"");
    const std::string text = documentFileText(*document);
    // The file is opened in binary mode so the text is written byte for byte, with no newline
    // translation.
    std::ofstream out(pathFromUtf8(path), std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // Checked after close. A failed open, a failed write or a failed flush leaves the stream
    // failed, so all three reach this throw.
    if (!out) throw std::runtime_error("cannot write \"" + path + "\"");
}

// The name comes from the parsed file, so the duplicate check can only run after parsing. A file
// whose name is already open is rejected before any event fires.
std::string Host::openDocument(const std::string& path) {
    HostState& s = state_->s;
    std::ifstream in(pathFromUtf8(path), std::ios::binary);
    if (!in) throw std::invalid_argument("cannot read \"" + path + "\"");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto document = parseDocumentFile(text, path);
    requireNewName(s, document->name);
    if (document->cam) {
        // The counter moves past each id in file order. Example: from a counter below 4, the ids 4
        // then 9 leave it at 10. If INT_MAX comes last, the counter wraps to 1, and
        // takeOperationId then skips ids in use.
        for (const auto& setup : document->cam->setups)
            advanceOperationId(*document->cam, setup->operationId);
        s.newCam(document);
    }
    s.documents.push_back(document);
    raiseDocumentEvent(s.documentOpened, document);
    if (document->alive) activate(s, document);
    return document->name;
}

// Order: documentDeactivating if it was active, then documentClosing, then removal. Handlers may
// activate another document or close this one during either event, so each later step checks the
// state again instead of trusting `wasActive`.
void Host::closeDocument(const std::string& name) {
    HostState& s = state_->s;
    auto document = s.document(name);
    const bool wasActive = s.active == document;
    if (wasActive) {
        raiseDocumentEvent(s.documentDeactivating, document);
        // A document being closed is no longer the active one.
        if (s.active == document) s.active.reset();
    }
    raiseDocumentEvent(s.documentClosing, document);
    auto it = std::find(s.documents.begin(), s.documents.end(), document);
    if (it == s.documents.end()) return;  // a handler closed it already
    s.documents.erase(it);
    document->alive = false;
    if (document->cam) document->cam->alive = false;
    // Falls back to the first document in the list, the earliest still open, only when no handler
    // made another document active during closing.
    if (wasActive && !s.active && !s.documents.empty()) activate(s, s.documents.front());
}

void Host::activateDocument(const std::string& name) {
    HostState& s = state_->s;
    activate(s, s.document(name));
}

// Only design documents can gain a CAM product, and only once. No event is raised.
void Host::addCAMProduct(const std::string& name) {
    HostState& s = state_->s;
    auto document = s.document(name);
    if (document->kind != DocumentKind::Design)
        throw std::invalid_argument("document \"" + name + "\" is no design and cannot carry CAM data");
    if (document->cam) throw std::invalid_argument("document \"" + name + "\" has a CAM product already");
    s.newCam(document);
}

// The body is validated before it is stored, so a rejected body leaves the document unchanged. No
// event is raised.
void Host::addBody(const std::string& name, const BoxBody& body) {
    auto document = state_->s.document(name);
    if (document->kind != DocumentKind::Design)
        throw std::invalid_argument("document \"" + name + "\" is no design and has no bodies");
    checkBody(body);
    document->bodies.push_back(body);
}

// Attributes are keyed by group plus name. An existing one is updated in place, so anything
// holding that AttributeModel sees the new value. Only a missing one is appended.
void Host::setAttribute(const std::string& name, const std::string& group, const std::string& attributeName,
                        const std::string& value) {
    auto document = state_->s.document(name);
    for (const auto& attribute : document->attributes) {
        if (attribute->group == group && attribute->name == attributeName) {
            attribute->value = value;
            return;
        }
    }
    document->attributes.push_back(
        std::make_shared<AttributeModel>(AttributeModel{group, attributeName, value, true}));
}

// Answers the first match. A missing attribute gives nullopt, which differs from an attribute set
// to "".
std::optional<std::string> Host::attribute(const std::string& name, const std::string& group,
                                           const std::string& attributeName) const {
    auto document = state_->s.document(name);
    for (const auto& attribute : document->attributes)
        if (attribute->group == group && attribute->name == attributeName) return attribute->value;
    return std::nullopt;
}

std::vector<std::string> Host::documentNames() const {
    std::vector<std::string> names;
    for (const auto& document : state_->s.documents) names.push_back(document->name);
    return names;
}

std::optional<std::string> Host::activeDocumentName() const {
    const auto& active = state_->s.active;
    return active ? std::optional<std::string>(active->name) : std::nullopt;
}

// Builds a copy of the state. The bodies and machine specs are copied too, so later host actions
// do not change what the caller got.
std::vector<DocumentState> Host::documents() const {
    std::vector<DocumentState> result;
    result.reserve(state_->s.documents.size());
    for (const auto& document : state_->s.documents) {
        DocumentState state;
        state.name = document->name;
        state.kind = document->kind;
        state.active = state_->s.active == document;
        state.hasCAM = document->cam != nullptr;
        state.bodies = document->bodies;
        if (document->cam) {
            state.setups.reserve(document->cam->setups.size());
            for (const auto& setup : document->cam->setups) {
                SetupState entry{setup->operationId, setup->name, setup->active, std::nullopt};
                if (setup->machine) entry.machine = setup->machine->spec;
                state.setups.push_back(std::move(entry));
            }
        }
        result.push_back(std::move(state));
    }
    return result;
}

// --- setups ----------------------------------------------------------------------

int Host::addSetup(const std::string& document, const std::optional<std::string>& name,
                   const std::optional<MachineSpec>& machine, std::optional<int> operationId) {
    // Operation ids are unique only within one CAM product, so the duplicate check scans this
    // document's setups alone. An explicit id also moves the counter. Example: id 50 with the
    // counter at 3 sets it to 51, so later automatic ids start there.
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    CamModel& cam = *owner->cam;
    if (operationId) {
        for (const auto& setup : cam.setups)
            if (setup->operationId == *operationId)
                throw std::invalid_argument("operation id " + std::to_string(*operationId) + " is used in \"" +
                                            document + "\" already");
    }
    auto setup = std::make_shared<SetupModel>();
    setup->name = name;
    setup->operationId = operationId ? *operationId : takeOperationId(cam);
    setup->machine = machineModel(machine);
    advanceOperationId(cam, setup->operationId);
    cam.setups.push_back(setup);
    // The setup is in the list before setupCreated fires, so handlers that look it up find it.
    raiseSetupEvent(cam.setupCreated, setup);
    return setup->operationId;
}

// Activating the setup that is already active raises nothing. Other active setups are deactivated
// first, over a copy of the list, because handlers may delete setups. If a handler deleted the
// target meanwhile, activation stops before setupActivating.
void Host::activateSetup(const std::string& document, const std::string& setupName) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    auto setup = s.setup(*owner, setupName);
    if (setup->active) return;
    auto cam = owner->cam;
    for (const auto& other : std::vector<std::shared_ptr<SetupModel>>(cam->setups)) {
        if (!other->active) continue;
        raiseSetupEvent(cam->setupDeactivating, other);
        other->active = false;
        raiseSetupEvent(cam->setupDeactivated, other);
    }
    if (!setup->alive) return;
    raiseSetupEvent(cam->setupActivating, setup);
    setup->active = true;
    raiseSetupEvent(cam->setupActivated, setup);
}

// Mirrors activateSetup without the loop. An inactive setup raises nothing.
void Host::deactivateSetup(const std::string& document, const std::string& setupName) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    auto setup = s.setup(*owner, setupName);
    if (!setup->active) return;
    raiseSetupEvent(owner->cam->setupDeactivating, setup);
    setup->active = false;
    raiseSetupEvent(owner->cam->setupDeactivated, setup);
}

// setupChanged fires even when the new machine equals the old one; no comparison is made.
void Host::changeMachine(const std::string& document, const std::string& setupName,
                         const std::optional<MachineSpec>& machine) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    auto setup = s.setup(*owner, setupName);
    setup->machine = machineModel(machine);
    raiseSetupChanged(*owner->cam, setup);
}

void Host::renameSetup(const std::string& document, const std::string& setupName, const std::string& newName) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    auto setup = s.setup(*owner, setupName);
    setup->name = newName;
    raiseSetupChanged(*owner->cam, setup);
}

// setupDestroying fires while the setup is still listed. The find below covers a handler that
// already removed it. alive and active are cleared without deactivation events.
void Host::deleteSetup(const std::string& document, const std::string& setupName) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    auto setup = s.setup(*owner, setupName);
    auto cam = owner->cam;
    raiseSetupEvent(cam->setupDestroying, setup);
    auto it = std::find(cam->setups.begin(), cam->setups.end(), setup);
    if (it != cam->setups.end()) cam->setups.erase(it);
    setup->alive = false;
    setup->active = false;
}

std::vector<int> Host::setupIds(const std::string& document) const {
    auto owner = camDocument(state_->s, document);
    std::vector<int> ids;
    for (const auto& setup : owner->cam->setups) ids.push_back(setup->operationId);
    return ids;
}

// --- workspaces, commands, UI --------------------------------------------------

void Host::activateWorkspace(const std::string& workspaceId) {
    // Copied for the same lifetime reason as raiseDocumentEvent: a handler may reset the host
    // during the raise.
    auto event = state_->s.workspaceActivated;
    event->raise(makeWorkspaceEventArgs(makeWorkspaceView(workspaceId)));
}

namespace {

// "; the toolbar shows A (in P), B (in Q)": what a user could click instead.
std::string clickableCommands(const HostState& s) {
    // Lists only visible controls that have a definition, in tab, panel and control order. The
    // result is appended to error messages, which is why it starts with "; ".
    std::string list;
    for (const auto& tab : s.tabs)
        for (const auto& panel : tab->panels)
            for (const auto& control : panel->controls)
                if (control->definition && control->visible)
                    list += (list.empty() ? "" : ", ") + control->id + " (in " + panel->id + ")";
    return "; " + (list.empty() ? std::string("the toolbar shows no command") : "the toolbar shows " + list);
}

}  // namespace

// A click needs both a definition and at least one visible control for it. Then one new command
// gets commandCreated, execute and destroy in that order, all sharing the same view.
void Host::clickCommand(const std::string& commandId) {
    HostState& s = state_->s;
    auto definition = s.findDefinition(commandId);
    if (!definition) throw std::invalid_argument("no command \"" + commandId + "\"" + clickableCommands(s));
    bool shown = false;
    for (const auto& tab : s.tabs)
        for (const auto& panel : tab->panels)
            for (const auto& control : panel->controls)
                if (control->definition == definition && control->visible) shown = true;
    if (!shown)
        throw std::invalid_argument("command \"" + commandId + "\" has no visible button in any panel" +
                                    clickableCommands(s));

    auto command = s.newCommand();
    auto view = makeCommandView(command);
    // commandCreated is copied into a local so it lives through its own raise. `command` is held
    // locally, so its execute and destroy events outlive their handlers too.
    auto created = definition->commandCreated;
    created->raise(makeCommandCreatedEventArgs(view));
    command->execute->raise(makeCommandEventArgs(view));
    command->destroy->raise(makeCommandEventArgs(view));
}

// Tab ids must be non-empty and unique; a new tab is appended after the existing ones.
void Host::addToolbarTab(const std::string& tabId) {
    HostState& s = state_->s;
    if (tabId.empty()) throw std::invalid_argument("a tab needs an id");
    for (const auto& tab : s.tabs)
        if (tab->id == tabId) throw std::invalid_argument("a tab \"" + tabId + "\" exists already");
    auto tab = std::make_shared<TabModel>();
    tab->id = tabId;
    s.tabs.push_back(tab);
}

// Panel ids are checked for uniqueness across all tabs, not just within the chosen tab.
void Host::addToolbarPanel(const std::string& tabId, const std::string& panelId, const std::string& name) {
    HostState& s = state_->s;
    std::shared_ptr<TabModel> tab;
    for (const auto& candidate : s.tabs)
        if (candidate->id == tabId) tab = candidate;
    if (!tab) throw std::invalid_argument("no tab \"" + tabId + "\"");
    if (panelId.empty()) throw std::invalid_argument("a panel needs an id");
    if (s.findPanel(panelId)) throw std::invalid_argument("a panel \"" + panelId + "\" exists already");
    s.newPanel(*tab, panelId, name, "", false);
}

// Marks every panel and control of the tab dead before erasing it. The method returns right after
// erase because the iterator is no longer valid.
void Host::removeToolbarTab(const std::string& tabId) {
    HostState& s = state_->s;
    for (auto it = s.tabs.begin(); it != s.tabs.end(); ++it) {
        if ((*it)->id != tabId) continue;
        for (const auto& panel : (*it)->panels) {
            panel->alive = false;
            for (const auto& control : panel->controls) control->alive = false;
        }
        s.tabs.erase(it);
        return;
    }
    throw std::invalid_argument("no tab \"" + tabId + "\"");
}

// Same pattern as removeToolbarTab, one level down: mark dead, erase, then return before the
// invalid iterator is used.
void Host::removeToolbarPanel(const std::string& panelId) {
    HostState& s = state_->s;
    for (const auto& tab : s.tabs) {
        for (auto it = tab->panels.begin(); it != tab->panels.end(); ++it) {
            if ((*it)->id != panelId) continue;
            (*it)->alive = false;
            for (const auto& control : (*it)->controls) control->alive = false;
            tab->panels.erase(it);
            return;
        }
    }
    throw std::invalid_argument("no panel \"" + panelId + "\"");
}

void Host::addCommandDefinition(const std::string& id, const std::string& name) {
    HostState& s = state_->s;
    if (id.empty()) throw std::invalid_argument("a command needs an id");
    if (s.findDefinition(id)) throw std::invalid_argument("a command \"" + id + "\" exists already");
    s.newDefinition(id, name, "", "");
}

std::vector<PanelState> Host::panels() const {
    std::vector<PanelState> result;
    for (const auto& tab : state_->s.tabs) {
        for (const auto& panel : tab->panels) {
            PanelState state{panel->id, panel->name, tab->id, {}};
            for (const auto& control : panel->controls)
                state.controls.push_back(ControlState{control->id, control->definition != nullptr,
                                                      control->visible, control->promoted, control->addIn});
            result.push_back(std::move(state));
        }
    }
    return result;
}

std::vector<std::string> Host::toolbarTabIds() const {
    std::vector<std::string> ids;
    for (const auto& tab : state_->s.tabs) ids.push_back(tab->id);
    return ids;
}

std::vector<std::string> Host::commandDefinitionIds() const {
    std::vector<std::string> ids;
    for (const auto& definition : state_->s.definitions) ids.push_back(definition->id);
    return ids;
}

// `others` joins usedBy with every add-in that has a handler on this command's commandCreated. The
// owner and the unknown add-in "" are left out. The set keeps the names sorted and without
// repeats.
std::vector<CommandDefinitionState> Host::commandDefinitions() const {
    std::vector<CommandDefinitionState> result;
    for (const auto& definition : state_->s.definitions) {
        std::set<std::string> others = definition->usedBy;
        for (const auto& handlers : definition->commandCreated->handlerCountsByAddIn())
            if (!handlers.first.empty() && handlers.first != definition->addIn) others.insert(handlers.first);
        result.push_back({definition->id, definition->addIn, {others.begin(), others.end()}});
    }
    return result;
}

void Host::setCurrentAddIn(const std::string& name) { state_->s.currentAddIn = name; }

// Answers the first panel holding the control, in tab order, or "" when no control has that id.
std::string Host::panelOfControl(const std::string& controlId) const {
    for (const auto& tab : state_->s.tabs)
        for (const auto& panel : tab->panels)
            for (const auto& control : panel->controls)
                if (control->id == controlId) return panel->id;
    return "";
}

// --- message boxes, export -------------------------------------------------------

const std::vector<MessageBoxRecord>& Host::messageBoxes() const { return state_->s.messageBoxes; }
void Host::clearMessageBoxes() { state_->s.messageBoxes.clear(); }
void Host::setEcho(bool echo) { state_->s.echo = echo; }
void Host::setExportFails(bool fails) { state_->s.exportFails = fails; }
bool Host::exportFails() const { return state_->s.exportFails; }
std::vector<std::string> Host::exports() const { return state_->s.exports; }

// --- events and handlers ---------------------------------------------------------

void Host::pump(std::chrono::milliseconds duration) {
    // Always delivers at least one batch, even for a zero duration. Example for 12 ms: batches run
    // near 0, 5 and 10 ms, the sleep then shortens to 2 ms, and one last batch runs at 12 ms
    // before the loop ends.
    HostState& s = state_->s;
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (;;) {
        std::deque<QueuedCustomEvent> batch;
        {
            std::lock_guard<std::mutex> lock(s.customMutex);
            // The whole queue is swapped out under the lock, so threads that fire events are not
            // blocked while handlers run. Events fired during a delivery wait for the next pass.
            batch.swap(s.customQueue);
        }
        for (const auto& queued : batch) {
            // The queue holds weak references, so an entry dropped by reset or unregistration
            // gives null here.
            auto event = queued.event.lock();
            // Unregistered since it was fired: the delivery is dropped.
            if (!event || !event->registered) continue;
            // Copied so the event model survives a handler that unregisters this custom event
            // during the raise.
            auto keep = event->event;
            const CustomDeliveryScope delivery;
            keep->raise(makeCustomEventArgs(queued.additionalInfo));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(std::chrono::milliseconds(5), deadline - now));
    }
}

// Taken under the same lock that firing threads use, so the count is consistent at that moment.
size_t Host::queuedCustomEvents() const {
    std::lock_guard<std::mutex> lock(state_->s.customMutex);
    return state_->s.customQueue.size();
}

// Raises null args, so handlers must cope with a missing args object. Names that are not
// application events throw instead of being ignored.
void Host::raiseWithEmptyArgs(const std::string& event) {
    HostState& s = state_->s;
    if (auto* documentEvent = documentEventByName(s, event)) {
        auto keep = *documentEvent;
        keep->raise(Ptr<velmora::core::DocumentEventArgs>());
        return;
    }
    if (event == "workspaceActivated") {
        auto keep = s.workspaceActivated;
        keep->raise(Ptr<velmora::core::WorkspaceEventArgs>());
        return;
    }
    throw std::invalid_argument("no application event \"" + event + "\"");
}

// With emptyArgs true the args pointer itself is null. Otherwise the args exist but carry a null
// setup. This covers both of the ways a handler can receive no setup.
void Host::raiseSetupEventWithoutSetup(const std::string& document, const std::string& event, bool emptyArgs) {
    HostState& s = state_->s;
    auto owner = camDocument(s, document);
    if (auto* setupEvent = setupEventByName(*owner->cam, event)) {
        auto keep = *setupEvent;
        keep->raise(emptyArgs ? Ptr<velmora::cam::SetupEventArgs>()
                              : makeSetupEventArgs(Ptr<velmora::cam::Setup>()));
        return;
    }
    if (event == "setupChanged") {
        auto keep = owner->cam->setupChanged;
        keep->raise(emptyArgs ? Ptr<velmora::cam::SetupChangeEventArgs>()
                              : makeSetupChangeEventArgs(Ptr<velmora::cam::Setup>()));
        return;
    }
    throw std::invalid_argument("no setup event \"" + event + "\"");
}

// Events with no handlers are left out. Events that share a key add up into one entry.
std::map<std::string, size_t> Host::handlerCounts() const {
    std::map<std::string, size_t> counts;
    for (const auto& event : state_->s.events)
        if (event->handlerCount() > 0) counts[event->key()] += event->handlerCount();
    return counts;
}

// Only add-ins that hold handlers appear, so no zero counts show up. Handlers attached while no
// add-in was current appear under "".
std::map<std::string, std::map<std::string, size_t>> Host::handlerCountsByAddIn() const {
    std::map<std::string, std::map<std::string, size_t>> counts;
    for (const auto& event : state_->s.events)
        for (const auto& [addIn, count] : event->handlerCountsByAddIn()) counts[event->key()][addIn] += count;
    return counts;
}

// An unknown key gives 0, the same as a known event with no handlers.
size_t Host::handlerCount(const std::string& eventKey) const {
    size_t count = 0;
    for (const auto& event : state_->s.events)
        if (event->key() == eventKey) count += event->handlerCount();
    return count;
}

size_t Host::totalHandlerCount() const {
    size_t count = 0;
    for (const auto& event : state_->s.events) count += event->handlerCount();
    return count;
}

std::vector<std::string> Host::customEventIds() const {
    std::lock_guard<std::mutex> lock(state_->s.customMutex);
    std::vector<std::string> ids;
    for (const auto& entry : state_->s.customEvents) ids.push_back(entry.first);
    return ids;
}

long Host::liveHostTexts() const { return liveHostTextCount(); }

// Reads the failure count without resetting it; only reset() zeroes it.
size_t Host::handlerExceptions() const { return handlerFailureCount(); }

size_t Host::handlerCalls() const { return handlerCallCount(); }

std::string Host::temporaryFolder() const { return state_->s.temporaryFolder(); }

}  // namespace hostsim
