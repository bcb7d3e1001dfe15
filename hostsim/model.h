// The simulated host's state: documents, their CAM data, the user interface,
// custom events. Views (views.h) read and change it; the control surface
// (control.h) plays the user on it. Everything here belongs to the main thread,
// except the custom-event table and queue, which their mutex guards.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "hostsim/control.h"
#include "hostsim/event_model.h"

namespace hostsim {

using velmora::cam::SetupChangeEventHandler;
using velmora::cam::SetupEventHandler;
using velmora::core::CommandCreatedEventHandler;
using velmora::core::CommandEventHandler;
using velmora::core::CustomEventHandler;
using velmora::core::DocumentEventHandler;
using velmora::core::InputChangedEventHandler;
using velmora::core::WorkspaceEventHandler;

struct DocumentModel;

struct AttributeModel {
    std::string group;
    std::string name;
    std::string value;
    bool alive = true;
};

// One machine choice; a new choice makes a new model, so a machine view taken
// earlier keeps reading the machine it was taken from.
struct MachineModel {
    MachineSpec spec;
};

struct SetupModel {
    std::optional<std::string> name;
    int operationId = 0;
    bool active = false;
    std::shared_ptr<MachineModel> machine;
    bool alive = true;
};

struct CamModel {
    std::weak_ptr<DocumentModel> document;
    std::vector<std::shared_ptr<SetupModel>> setups;
    int nextOperationId = 1;
    bool alive = true;
    std::shared_ptr<EventModel<SetupEventHandler>> setupCreated, setupDestroying, setupActivated, setupActivating,
        setupDeactivated, setupDeactivating;
    std::shared_ptr<EventModel<SetupChangeEventHandler>> setupChanged;
};

struct DocumentModel {
    std::string name;
    DocumentKind kind = DocumentKind::Design;
    std::vector<std::shared_ptr<AttributeModel>> attributes;
    std::shared_ptr<CamModel> cam;
    std::vector<BoxBody> bodies;
    bool alive = true;
};

struct CommandModel {
    std::shared_ptr<EventModel<CommandEventHandler>> destroy, execute, executePreview;
    std::shared_ptr<EventModel<InputChangedEventHandler>> inputChanged;
};

struct DefinitionModel {
    std::string id;
    std::string name;
    std::string tooltip;
    std::string resourceFolder;
    std::shared_ptr<EventModel<CommandCreatedEventHandler>> commandCreated;
    std::string addIn;  // the add-in that made it ("" for the host or unknown)
    // Other add-ins that asked for it by id or tried to make it again: two
    // add-ins that chose the same command id.
    std::set<std::string> usedBy;
    bool alive = true;

    // Notes the current add-in when it is not the one that made this.
    void noteUse();
};

struct PanelModel;

struct ControlModel {
    std::string id;
    std::shared_ptr<DefinitionModel> definition;  // null for a control that is no command
    bool visible = true;
    bool promoted = false;
    std::weak_ptr<PanelModel> panel;
    std::string addIn;  // the add-in that made it ("" for the host or unknown)
    bool alive = true;
};

struct PanelModel {
    std::string id;
    std::string name;
    std::string tabId;
    std::vector<std::shared_ptr<ControlModel>> controls;
    bool alive = true;
};

struct TabModel {
    std::string id;
    std::vector<std::shared_ptr<PanelModel>> panels;
};

struct CustomEventModel {
    std::string id;
    std::shared_ptr<EventModel<CustomEventHandler>> event;
    bool registered = true;  // main thread only
};

struct QueuedCustomEvent {
    std::weak_ptr<CustomEventModel> event;
    std::string additionalInfo;
};

struct HostState {
    HostState() { takeTemporaryFolder(); }

    // [any-thread] reads
    std::atomic<bool> applicationAvailable{true};
    std::atomic<bool> userInterfaceAvailable{true};
    std::atomic<int> userLanguage{velmora::core::EnglishLanguage};

    // Documents in the order they were opened; `active` is one of them or null.
    std::vector<std::shared_ptr<DocumentModel>> documents;
    std::shared_ptr<DocumentModel> active;

    std::shared_ptr<EventModel<DocumentEventHandler>> documentOpened, documentCreated, documentActivating,
        documentActivated, documentDeactivating, documentClosing;
    std::shared_ptr<EventModel<WorkspaceEventHandler>> workspaceActivated;

    std::vector<std::shared_ptr<TabModel>> tabs;
    std::vector<std::shared_ptr<DefinitionModel>> definitions;

    std::string currentAddIn;  // see currentAddIn()

    std::vector<MessageBoxRecord> messageBoxes;
    bool echo = false;
    bool exportFails = false;
    std::vector<std::string> exports;

    // Every event made since the last reset, for the handler counts. An event
    // whose owner is gone stays here, so handlers that were never detached
    // still show in the counts.
    std::vector<std::shared_ptr<EventCore>> events;

    mutable std::mutex customMutex;
    std::map<std::string, std::shared_ptr<CustomEventModel>> customEvents;  // guarded
    std::deque<QueuedCustomEvent> customQueue;                              // guarded

    template <class Handler>
    std::shared_ptr<EventModel<Handler>> newEvent(const std::string& key) {
        auto event = std::make_shared<EventModel<Handler>>(key);
        events.push_back(event);
        return event;
    }

    // Lookups; each throws std::invalid_argument naming what is missing.
    std::shared_ptr<DocumentModel> document(const std::string& name) const;
    std::shared_ptr<SetupModel> setup(const DocumentModel& document, const std::string& setup) const;
    std::shared_ptr<PanelModel> findPanel(const std::string& id) const;  // null when none
    std::shared_ptr<DefinitionModel> findDefinition(const std::string& id) const;  // null when none

    std::shared_ptr<CamModel> newCam(const std::shared_ptr<DocumentModel>& document);
    std::shared_ptr<CommandModel> newCommand();
    std::shared_ptr<DefinitionModel> newDefinition(const std::string& id, const std::string& name,
                                                   const std::string& tooltip, const std::string& resourceFolder);
    std::shared_ptr<PanelModel> newPanel(TabModel& tab, const std::string& id, const std::string& name,
                                         const std::string& positionId, bool isBefore);
    void deleteDefinition(const std::shared_ptr<DefinitionModel>& definition);
    void removeControl(const std::shared_ptr<ControlModel>& control);

    void recordMessageBox(MessageBoxRecord record);
    // The host's temporary folder, taken from the environment at reset
    // (takeTemporaryFolder): what the add-in does to the environment later
    // does not move the host's own files.
    const std::string& temporaryFolder() const { return temporaryFolder_; }
    void takeTemporaryFolder();
    void ensureTemporaryFolder() const;

private:
    std::string temporaryFolder_;
};

// The one host state of the process.
HostState& hostState();

}  // namespace hostsim
