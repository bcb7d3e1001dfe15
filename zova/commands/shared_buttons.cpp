#include "zova/commands/shared_buttons.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "host/host.h"
#include "zova/commands/command_base.h"
#include "zova/core/document_identity.h"
#include "zova/util/log.h"

namespace ZOVA {

namespace vc = velmora::core;

struct SharedButtonAccess {
    static CommandCreatedHandler& createdHandler(CommandBase& command) { return *command.createdHandler; }
};

namespace {

struct Member {
    explicit Member(CommandBase* joining) : command(joining) {}

    CommandBase* command;
    bool running = false;
    // The document of the machine instance whose activation ran it last;
    // empty when none did.
    std::string document;
    // Which run came last.
    std::uint64_t lastRun = 0;
};

struct Button {
    std::vector<Member> members;
    // The member the button was last put in for; null when it serves none.
    CommandBase* owner = nullptr;
    // What a run put into the host may still be there: nothing took it out
    // since.
    bool inHost = false;
    // The host definition carries a created handler of ours, so the button is
    // ours to hand from one command to another.
    bool definitionOurs = false;
    std::string panelId;
    // The host could not be made to show what the members called for at the
    // last change (its user interface was out of reach, say): what it shows
    // may be a button no running command serves, or one without its owner's
    // handler.
    bool unsettled = false;
};

// Each module that carries the framework has its own buttons. Commands that
// go while the module unloads may find them gone already: the flag is a plain
// value that outlives every destructor.
bool buttonsClosed = false;

struct Buttons {
    std::map<std::string, Button> byId;
    Buttons() = default;
    Buttons(const Buttons&) = delete;
    Buttons& operator=(const Buttons&) = delete;
    ~Buttons() { buttonsClosed = true; }
};

Buttons* buttons() {
    if (buttonsClosed) return nullptr;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    static Buttons all;                 // GCOVR_EXCL_BR_LINE: no constructor here throws
    return &all;
}

std::uint64_t runsSoFar = 0;
// Some button is unsettled: the one thing the events look at while nothing
// is.
bool anyUnsettled = false;
// The document of the machine instance whose activation is under way.
const std::string* activatingDocument = nullptr;

Member* memberOf(Button& button, const CommandBase* command) {
    for (auto& member : button.members)
        if (member.command == command) return &member;
    return nullptr;
}

CommandCreatedHandler& createdHandlerOf(CommandBase& command) {
    return SharedButtonAccess::createdHandler(command);
}

// Null when the host cannot say.
std::optional<std::string> activeDocumentUUID() {
    try {
        return GetZOVAAttributeValue(getActiveDocument());
    } catch (...) {
        return std::nullopt;
    }
}

// The running member that should own the button, the one that ran last among
// those of the active document (or of no document); null when there is none.
// The host is asked which document is active only when it matters.
Member* chooseOwner(Button& button) {
    bool anyRunning = false;
    bool anyOfADocument = false;
    for (const auto& member : button.members) {
        if (!member.running) continue;
        anyRunning = true;
        if (!member.document.empty()) anyOfADocument = true;
    }
    if (!anyRunning) return nullptr;
    const std::optional<std::string> active = anyOfADocument ? activeDocumentUUID() : std::nullopt;
    Member* chosen = nullptr;
    for (auto& member : button.members) {
        if (!member.running) continue;
        if (!member.document.empty() && active && member.document != *active) continue;
        if (!chosen || member.lastRun > chosen->lastRun) chosen = &member;
    }
    return chosen;
}

// Puts `owner`'s created handler, and no other member's, on the definition.
void handOver(Button& button, const std::string& commandId, CommandBase& owner,
              const vc::Ptr<vc::CommandDefinition>& definition) {
    CommandCreatedHandler& handler = createdHandlerOf(owner);
    for (auto& member : button.members) {
        CommandCreatedHandler& other = createdHandlerOf(*member.command);
        if (&other != &handler) other.detachAll();
    }
    handler.attachTo(definition);
    // A button without the owner's handler would do nothing when clicked: it
    // is not shown, and the next event tries again.
    if (!handler.attached()) throw std::runtime_error("Could not attach to command \"" + commandId + "\"");
    button.definitionOurs = true;
}

void putIn(Button& button, const std::string& commandId, CommandBase& owner) {
    const CommandDefinition& look = owner.getCommandDefinition();
    vc::Ptr<vc::UserInterface> ui = getUI();
    vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();

    vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(look.toolbarPanelID);
    if (!panel) {
        vc::Ptr<vc::ToolbarTab> tab = ui->allToolbarTabs()->itemById(look.toolbarTabID);
        if (tab) panel = tab->toolbarPanels()->add(look.toolbarPanelID, look.toolbarPanelName, "", true);
        if (!panel) throw std::runtime_error("Could not find ToolbarPanelID \"" + look.toolbarPanelID + "\"");
    }
    button.inHost = true;
    button.panelId = look.toolbarPanelID;

    // A control already in the panel means the button is shown already: only
    // the handler moves to the owner when the button is ours, and nothing is
    // registered twice. A button another add-in made keeps its handler.
    vc::Ptr<vc::CommandControl> control = panel->controls()->itemById(commandId).cast<vc::CommandControl>();
    if (!control) {
        vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId);
        if (!definition) {
            std::string tooltip;
            if (!look.tooltipImage.empty())
                tooltip = " < img src = \"file:///" + look.tooltipImage + "\"><p>";
            tooltip += look.tooltip + "<br><br>";
            definition =
                definitions->addButtonDefinition(commandId, look.commandName, tooltip, look.resourceFolder);
        }
        if (!definition) throw std::runtime_error("Could not create command!");
        handOver(button, commandId, owner, definition);
        control = panel->controls()->addCommand(definition, "", false);
    } else if (button.definitionOurs && !createdHandlerOf(owner).attached()) {
        if (vc::Ptr<vc::CommandDefinition> definition = definitions->itemById(commandId))
            handOver(button, commandId, owner, definition);
    }
    if (control) {
        control->setIsVisible(true);
        control->setIsPromoted(true);
    }
    button.owner = &owner;
}

void deleteDefinition(Button& button, const vc::Ptr<vc::CommandDefinition>& definition) {
    if (!definition || !definition->isValid()) return;
    // Deleting the definition also drops the command-created registration; one
    // the host kept keeps our handlers too.
    if (!definition->deleteObject()) return;
    for (auto& member : button.members) createdHandlerOf(*member.command).detachAll();
    button.definitionOurs = false;
}

// Takes the button out of the host; false when its panel is not found. A panel
// that is gone took the control with it, but a host that failed to answer may
// still show it: the button waits for the next try, its definition kept, until
// the framework's stop (`definitionToo`) takes the definition out all the
// same. Throws while the host still shows a part of it (a call that failed on
// the way): the button stays in for the next try.
bool takeOut(Button& button, const std::string& commandId, bool definitionToo = false) {
    vc::Ptr<vc::UserInterface> ui = getUI();
    vc::Ptr<vc::CommandDefinitions> definitions = ui->commandDefinitions();
    if (vc::Ptr<vc::ToolbarPanel> panel = ui->allToolbarPanels()->itemById(button.panelId)) {
        vc::Ptr<vc::ToolbarControls> controls = panel->controls();
        vc::Ptr<vc::ToolbarControl> control = controls->itemById(commandId);
        if (control && control->isValid()) control->deleteObject();
        deleteDefinition(button, definitions->itemById(commandId));
        if (controls->itemById(commandId) || definitions->itemById(commandId))
            throw std::runtime_error("Could not remove the button \"" + commandId + "\"");
    } else if (definitionToo) {
        deleteDefinition(button, definitions->itemById(commandId));
        if (definitions->itemById(commandId))
            throw std::runtime_error("Could not remove the command \"" + commandId + "\"");
    } else {
        button.owner = nullptr;
        return false;
    }
    button.inHost = false;
    button.owner = nullptr;
    return true;
}

// Makes the host show what the button's members call for. `ran` has just run:
// when it owns the button, the button is put in again (its flags refreshed);
// otherwise the host is touched only when the owner changes or the button goes,
// or when an earlier change did not get through (the owner may have lost its
// handler part-way). False when the button must be tried again.
bool reconcile(Button& button, const std::string& commandId, const CommandBase* ran) {
    Member* chosen = chooseOwner(button);
    if (chosen) {
        if (chosen->command == button.owner && button.inHost && chosen->command != ran && !button.unsettled)
            return true;
        putIn(button, commandId, *chosen->command);
    } else if (button.inHost) {
        return takeOut(button, commandId);
    }
    return true;
}

// A run or a stop: a change the host did not take leaves the button
// unsettled until a later change or settleSharedButtons() gets through.
void change(Button& button, const std::string& commandId, const CommandBase* ran) {
    bool settled = false;
    try {
        settled = reconcile(button, commandId, ran);
    } catch (...) {
        button.unsettled = anyUnsettled = true;
        throw;
    }
    button.unsettled = !settled;
    if (!settled) anyUnsettled = true;
}

}  // namespace

void joinSharedButton(CommandBase& command) {
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    Button& button = all->byId[command.getCommandId()];
    if (!memberOf(button, &command)) button.members.emplace_back(&command);
}

void leaveSharedButton(CommandBase& command) noexcept {
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    auto it = all->byId.find(command.getCommandId());
    if (it == all->byId.end()) return;  // GCOVR_EXCL_BR_LINE: a command is its button's member till it leaves
    Button& button = it->second;
    // GCOVR_EXCL_BR_START: a command is its button's member till it leaves
    for (auto member = button.members.begin(); member != button.members.end(); ++member) {
        // GCOVR_EXCL_BR_STOP
        if (member->command == &command) {
            button.members.erase(member);
            break;
        }
    }
    if (button.owner == &command) button.owner = nullptr;
    if (button.members.empty() && !button.inHost) all->byId.erase(it);
}

void runSharedButton(CommandBase& command) {
    joinSharedButton(command);
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    Button& button = all->byId[command.getCommandId()];
    Member& member = *memberOf(button, &command);
    member.running = true;
    if (activatingDocument) member.document = *activatingDocument;
    member.lastRun = ++runsSoFar;
    change(button, command.getCommandId(), &command);
}

void stopSharedButton(CommandBase& command) {
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    auto it = all->byId.find(command.getCommandId());
    // GCOVR_EXCL_BR_START: a command is its button's member till it leaves
    if (it == all->byId.end()) return;
    Button& button = it->second;
    if (Member* member = memberOf(button, &command)) member->running = false;
    // GCOVR_EXCL_BR_STOP
    change(button, it->first, nullptr);
}

CommandBase& commandForClick(CommandBase& clicked) {
    Buttons* all = buttons();
    if (!all) return clicked;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    auto it = all->byId.find(clicked.getCommandId());
    if (it == all->byId.end()) return clicked;  // GCOVR_EXCL_BR_LINE: the clicked command is a member
    Member* chosen = chooseOwner(it->second);
    return chosen ? *chosen->command : clicked;
}

ButtonDocumentScope::ButtonDocumentScope(const std::string& documentUUID) noexcept
    : previous(activatingDocument) {
    activatingDocument = &documentUUID;
}

ButtonDocumentScope::~ButtonDocumentScope() { activatingDocument = previous; }

void claimSharedButtons(const std::string& documentUUID) noexcept {
    if (documentUUID.empty()) return;
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    // The commands are run again after the walk: a run may change the buttons.
    std::vector<CommandBase*> claims;
    try {
        for (auto& entry : all->byId) {
            const Button& button = entry.second;
            const Member* latest = nullptr;
            for (const auto& member : button.members) {
                if (!member.running || member.document != documentUUID) continue;
                if (!latest || member.lastRun > latest->lastRun) latest = &member;
            }
            if (latest && (latest->command != button.owner || !button.inHost))
                claims.push_back(latest->command);
        }
    } catch (...) {  // GCOVR_EXCL_START: only memory exhaustion throws here
        return;      // no memory: the button stays as it is
    }                // GCOVR_EXCL_STOP
    // run() asks the host which document is active and reports its failures.
    for (CommandBase* command : claims) command->run();
}

namespace {

// Sets right each button that `pick` chooses (`setRight` answers whether the
// host now shows what it should), then forgets the buttons that nobody serves
// and the host no longer shows.
template <typename Pick, typename SetRight>
void walkButtons(Pick pick, SetRight setRight) noexcept {
    Buttons* all = buttons();
    if (!all) return;  // GCOVR_EXCL_BR_LINE: only at unload; add-ins let go of all at stop
    bool stillUnsettled = false;
    for (auto it = all->byId.begin(); it != all->byId.end();) {
        Button& button = it->second;
        if (pick(button)) {
            try {
                button.unsettled = !setRight(button, it->first);
            } catch (...) {
                // Still out of reach: the next event or stop tries again.
                button.unsettled = true;
            }
        }
        stillUnsettled = stillUnsettled || button.unsettled;
        if (button.members.empty() && !button.inHost) {
            it = all->byId.erase(it);
        } else {
            ++it;
        }
    }
    anyUnsettled = stillUnsettled;
}

}  // namespace

void removeLeftoverButtons() noexcept {
    walkButtons(
        [](const Button& button) {
            bool served = false;
            for (const auto& member : button.members) served = served || member.running;
            return button.inHost && !served;
        },
        [](Button& button, const std::string& id) { return takeOut(button, id, true); });
}

void settleSharedButtons() noexcept {
    if (!anyUnsettled) return;
    walkButtons([](const Button& button) { return button.unsettled; },
                [](Button& button, const std::string& id) { return reconcile(button, id, nullptr); });
}

}  // namespace ZOVA
