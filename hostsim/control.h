// Control surface of the simulated host: what a test or the ostrel-sim program
// does in place of a user, and what it can ask about the host's state.
//
// Threads: every call is made on the main thread (the thread that plays the
// user), except where [any-thread] is written. Host events raised by these
// calls are delivered synchronously, on the calling thread, before the call
// returns; custom events are queued and delivered by pump().
//
// Errors: a call naming something that does not exist (document, setup,
// command, panel) throws std::invalid_argument with a text that names it, and
// changes nothing.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/base.h"

namespace hostsim {

// A machine as the user picks it for a setup. Any text may be absent: the host
// then answers a null text. `technology` is the additive technology written
// into the machine file; absent means no "additive" element at all.
struct MachineSpec {
    std::optional<std::string> id;
    std::optional<std::string> vendor;
    std::optional<std::string> model;
    std::optional<std::string> description;
    std::optional<std::string> technology;
    // When set, the host writes exactly these bytes as the machine file instead
    // of its XML (to stand for a damaged or foreign machine file).
    std::optional<std::string> rawMachineFile;
    // When true, writing the machine file fails (nothing is written).
    bool writeFails = false;
};

// A box-shaped body of a design document, in millimetres.
struct BoxBody {
    std::string name;
    double sizeX = 10, sizeY = 10, sizeZ = 10;
    double x = 0, y = 0, z = 0;
};

enum class DocumentKind { Design, Drawing };

struct MessageBoxRecord {
    std::string text;
    std::string title;
    int buttons = 0;
    int icon = 0;
};

// A snapshot of one toolbar control.
struct ControlState {
    std::string id;
    bool isCommand = false;
    bool visible = false;
    bool promoted = false;
    std::string addIn;  // the add-in that made it ("" for the host or unknown)
};

// A snapshot of one command definition.
struct CommandDefinitionState {
    std::string id;
    std::string addIn;  // the add-in that made it ("" for the host or unknown)
    // Other add-ins that asked for this id, tried to make it again or attached
    // a handler to it: add-ins that chose the same command id.
    std::vector<std::string> alsoUsedBy;
};

struct PanelState {
    std::string id;
    std::string name;
    std::string tabId;
    std::vector<ControlState> controls;
};

// A snapshot of one setup.
struct SetupState {
    int operationId = 0;
    std::optional<std::string> name;
    bool active = false;
    std::optional<MachineSpec> machine;
};

// A snapshot of one open document.
struct DocumentState {
    std::string name;
    DocumentKind kind = DocumentKind::Design;
    bool active = false;
    bool hasCAM = false;
    std::vector<BoxBody> bodies;
    std::vector<SetupState> setups;
};

// A host call that can fail: "Class.method" as declared in host/, and the
// form its failure takes ("empty object", "false", "null text").
struct FallibleCall {
    std::string name;
    std::string failureForm;
};

// The simulated host process. There is one; Application::get() answers from it.
class VELMORA_HOST_API Host {
public:
    static Host& instance();

    // Back to a freshly started host: no documents, the standard UI (tabs and
    // panels below), application and UI available, language English, no
    // message boxes, no custom events, debug output off, no host call
    // failures armed and none counted. Handlers still attached are dropped
    // without being called. Takes the host's own temporary folder from the
    // environment and makes sure it exists. The thread that calls it is the
    // main thread from then on.
    //
    // Standard UI: tab "SolidTab" with panel "SolidCreatePanel"; tab "ToolsTab"
    // with panel "ToolsUtilityPanel"; tab "AdditiveTab" with panel
    // "CAMAdditiveActionPanel"; tab "ManufactureTab" with panel
    // "CAMActionPanel".
    void reset();

    // --- availability ---------------------------------------------------
    // Application::get() answers empty while the application is unavailable.
    void setApplicationAvailable(bool available);
    // Application::userInterface() answers empty while the UI is unavailable.
    void setUserInterfaceAvailable(bool available);
    void setUserLanguage(int language);
    bool applicationAvailable() const;
    bool userInterfaceAvailable() const;

    // --- documents ------------------------------------------------------
    // A new document: raises documentCreated, then makes it the active one
    // (documentDeactivating on the previous one, documentActivating and
    // documentActivated on the new one). A design document gets a CAM product
    // when `withCAM` is true.
    void createDocument(const std::string& name, DocumentKind kind = DocumentKind::Design,
                        bool withCAM = true);
    // Writes the document to a file; attributes, CAM product, setups, machines
    // and bodies are kept. No event.
    void saveDocument(const std::string& name, const std::string& path);
    // Opens a saved document: raises documentOpened, then activates it as
    // createDocument does. Returns the document's name. A document of the same
    // name must not be open.
    std::string openDocument(const std::string& path);
    // Raises documentDeactivating (if it was active), then documentClosing,
    // then removes it; when it was active, the first remaining document (if
    // any) is activated.
    void closeDocument(const std::string& name);
    // documentDeactivating on the active one, documentActivating and
    // documentActivated on this one. Nothing when it is already active.
    void activateDocument(const std::string& name);
    void addCAMProduct(const std::string& document);
    void addBody(const std::string& document, const BoxBody& body);
    // Sets a document attribute as a user script would (no event).
    void setAttribute(const std::string& document, const std::string& group, const std::string& name,
                      const std::string& value);
    std::optional<std::string> attribute(const std::string& document, const std::string& group,
                                         const std::string& name) const;
    std::vector<std::string> documentNames() const;
    std::optional<std::string> activeDocumentName() const;
    // Every open document in the order they were opened.
    std::vector<DocumentState> documents() const;

    // --- setups ---------------------------------------------------------
    // Adds a setup to the document's CAM product and raises setupCreated.
    // Operation ids are given out per document from 1 upwards unless
    // `operationId` is set (it must be unused). A new setup is not active.
    // `name` absent: the host answers a null name. Returns the operation id.
    int addSetup(const std::string& document, const std::optional<std::string>& name,
                 const std::optional<MachineSpec>& machine, std::optional<int> operationId = std::nullopt);
    // Setups are named by name, or by "#<operation id>".
    // Raises setupDeactivating and setupDeactivated on the active setup, then
    // setupActivating and setupActivated on this one.
    void activateSetup(const std::string& document, const std::string& setup);
    // Raises setupDeactivating and setupDeactivated; afterwards no setup of the
    // document is active.
    void deactivateSetup(const std::string& document, const std::string& setup);
    // Chooses another machine (or none) and raises setupChanged.
    void changeMachine(const std::string& document, const std::string& setup,
                       const std::optional<MachineSpec>& machine);
    // Renames and raises setupChanged.
    void renameSetup(const std::string& document, const std::string& setup, const std::string& newName);
    // Raises setupDestroying, then removes the setup.
    void deleteSetup(const std::string& document, const std::string& setup);
    std::vector<int> setupIds(const std::string& document) const;

    // --- workspaces, commands, UI ----------------------------------------
    // Raises workspaceActivated with that workspace id.
    void activateWorkspace(const std::string& workspaceId);
    // The user clicks the command's button: raises the definition's
    // commandCreated with a new command, then that command's execute, then its
    // destroy. The button must be in a panel and visible; the error then lists
    // the commands that are.
    void clickCommand(const std::string& commandId);
    void addToolbarTab(const std::string& tabId);
    void addToolbarPanel(const std::string& tabId, const std::string& panelId, const std::string& name);
    void removeToolbarPanel(const std::string& panelId);
    // Removes a toolbar tab with its panels and their controls.
    void removeToolbarTab(const std::string& tabId);
    // Adds a command definition as another add-in would (no handler).
    void addCommandDefinition(const std::string& id, const std::string& name);
    std::vector<PanelState> panels() const;
    // Every toolbar tab in order, also those without panels.
    std::vector<std::string> toolbarTabIds() const;
    std::vector<std::string> commandDefinitionIds() const;
    std::vector<CommandDefinitionState> commandDefinitions() const;
    // Where the command's control is ("" when in no panel).
    std::string panelOfControl(const std::string& controlId) const;

    // --- add-ins -------------------------------------------------------------
    // Names the add-in whose code runs from now on ("" for none): handlers,
    // command definitions and controls made meanwhile are recorded as its own.
    // While a handler runs, the add-in that attached it is the current one.
    void setCurrentAddIn(const std::string& name);

    // --- message boxes ----------------------------------------------------
    const std::vector<MessageBoxRecord>& messageBoxes() const;
    void clearMessageBoxes();
    // When true, each message box is also printed to standard output.
    void setEcho(bool echo);

    // --- export -------------------------------------------------------------
    // When true, every 3MF export answers false without writing.
    void setExportFails(bool fails);
    bool exportFails() const;
    // Paths of the 3MF files written so far, in order.
    std::vector<std::string> exports() const;

    // --- events and handlers ---------------------------------------------------
    // Delivers queued custom events on this thread, until `duration` has passed
    // (zero: only what is queued now).
    void pump(std::chrono::milliseconds duration);
    // [any-thread]
    size_t queuedCustomEvents() const;
    // Raises a document event with empty arguments (as a host fault would).
    // `event`: "documentOpened", "documentCreated", "documentActivating",
    // "documentActivated", "documentDeactivating", "documentClosing",
    // "workspaceActivated".
    void raiseWithEmptyArgs(const std::string& event);
    // Raises a setup event of the document whose arguments carry no setup.
    // `event`: "setupCreated", "setupDestroying", "setupActivated",
    // "setupActivating", "setupDeactivated", "setupDeactivating",
    // "setupChanged"; `emptyArgs` true passes no arguments at all.
    void raiseSetupEventWithoutSetup(const std::string& document, const std::string& event,
                                     bool emptyArgs = false);

    // Handlers attached, per event key: application events by name
    // ("documentOpened", ...), "workspaceActivated", CAM events as
    // "<document>:<event>", command events as "<definition id>:commandCreated"
    // and "command:<event>", custom events as "custom:<event id>".
    std::map<std::string, size_t> handlerCounts() const;
    size_t handlerCount(const std::string& eventKey) const;
    // Handlers attached, per event key and per add-in that attached them.
    std::map<std::string, std::map<std::string, size_t>> handlerCountsByAddIn() const;
    size_t totalHandlerCount() const;
    std::vector<std::string> customEventIds() const;
    // Host texts handed out and not yet freed through deallocateArray.
    long liveHostTexts() const;
    // Handlers that let an exception reach the host since the last reset (the
    // host survives each and prints it to standard error). [any-thread]
    size_t handlerExceptions() const;
    // Handler calls the host made (every event delivered to every handler)
    // since the last reset. [any-thread]
    size_t handlerCalls() const;

    // --- temporary folder --------------------------------------------------
    // The host's temporary folder: "TMP" (else "TEMP") + "/Velmora", as
    // the real host keeps it, taken when the host is reset: a later change of
    // the environment is the add-in's, not the host's.
    std::string temporaryFolder() const;

    // --- host call failures -------------------------------------------------------
    // Every host call that can fail, "Class.method" as declared in host/, with the
    // form its failure takes ("empty object", "false", "null text"). [any-thread]
    static const std::vector<FallibleCall>& fallibleCalls();
    // The next `count` calls of `call` answer their failure form; kAlways (-1): every
    // call until ended. Unknown name: std::invalid_argument whose text names it and
    // lists the near names ("unknown host call \"Setups.itme\"; did you mean Setups.item?").
    // A count below 1 other than kAlways: std::invalid_argument.
    // A failing call changes nothing in the host: a failed `add` attaches
    // nothing, a failed `remove` leaves the handler attached, a failed
    // `writeToFile` writes nothing.
    static constexpr int kAlways = -1;
    void failCall(const std::string& call, int count = 1);
    // The k-th call of `call` from now (k >= 1), counted as countedCalls()
    // counts (main thread, outside custom-event deliveries), answers its failure
    // form, and only it. Replaces an earlier `at` of the same call.
    void failCallAt(const std::string& call, uint64_t k);
    void endCallFailure(const std::string& call);  // `fail CALL off`
    void endCallFailures();                        // `fail off`
    // True while a failure is still pending (count left, or always). A failure
    // armed for one later call (failCallAt, failCountedCall) is not pending:
    // it is in force only when it is answered. [any-thread]
    bool callFailuresPending() const;
    // How many answers were failure forms since the last reset (all calls). [any-thread]
    size_t callFailuresAnswered() const;
    // --- for the sweep: the host calls an add-in makes, counted in order ------------
    // Counted: calls made on the main thread outside the delivery of custom events
    // (the heartbeat's deliveries and the timing thread's calls come and go with timing,
    // so they are counted apart, see below). Reset by reset().
    uint64_t countedCalls() const;
    std::string countedCallName(uint64_t ordinal) const;  // 1-based; "" past the end
    // The counted call with this ordinal (1-based, counting from the last reset)
    // answers its failure form, and only it. 0: none.
    void failCountedCall(uint64_t ordinal);
    // Calls made within custom-event deliveries or off the main thread, by name, since reset.
    // [any-thread]
    std::map<std::string, uint64_t> uncountedCalls() const;

    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

private:
    Host();
    ~Host();
    struct State;
    State* state_;
};

}  // namespace hostsim
