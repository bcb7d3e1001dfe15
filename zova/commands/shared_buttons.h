// One button per command id. The commands of a module that share an id (each
// machine instance has its own command, say) share the host's command
// definition and the one button in its panel. The button serves one of them at
// a time, its owner: the command-created handler on the definition is the
// owner's, so a click reaches the owner's hooks.
//
// The owner is the running command (run() and no stop() since) that belongs
// to the active document, the one that ran last when several do. A command
// belongs to the document of the machine instance whose activation ran it; a
// command that was never run by an activation belongs to whichever document
// is active. Without such a command there is no button. A stop of a command
// that does not own the button leaves the button alone; when the owner stops
// or goes, the button passes to the next owner or leaves the host. What the
// host could not be made to show then (its user interface was out of reach)
// is set right by the next run or stop of the id's commands, by the next host
// event the framework handles (settleSharedButtons), or when the framework
// stops or goes.
//
// Framework-internal; main thread only. Running and stopping throw what the
// host throws (the command reports it); the rest throw nothing of the host's.
#pragma once

#include <string>

namespace ZOVA {

class CommandBase;

// A command joins its id's button when it is made (a copy too, not running)
// and leaves it when it goes, after its last stop; leaving never throws.
void joinSharedButton(CommandBase& command);
void leaveSharedButton(CommandBase& command) noexcept;

// run() and stop() of a command.
void runSharedButton(CommandBase& command);
void stopSharedButton(CommandBase& command);

// The command a click on `clicked`'s button reaches: the one that should own
// the button now (the host may still carry an earlier owner's handler when it
// could not be reached as the owner changed), or `clicked` when none should.
CommandBase& commandForClick(CommandBase& clicked);

// While one lives, commands that run belong to `documentUUID`: a machine
// instance holds one while its activation hook runs. Scopes nest.
class ButtonDocumentScope {
public:
    explicit ButtonDocumentScope(const std::string& documentUUID) noexcept;
    ~ButtonDocumentScope();
    ButtonDocumentScope(const ButtonDocumentScope&) = delete;
    ButtonDocumentScope& operator=(const ButtonDocumentScope&) = delete;

private:
    const std::string* previous;
};

// A machine instance of `documentUUID` was activated while already active:
// its document may have become the active one since its commands ran, so a
// running command of that document takes the button when it should own it.
// Failures end in a box "Error in CommandBase::run(): <text>".
void claimSharedButtons(const std::string& documentUUID) noexcept;

// Takes out each button that no running command of this module serves any
// longer (its commands went while the host could not be reached); keeps
// those it cannot reach yet.
void removeLeftoverButtons() noexcept;

// Called once each host event the framework handles is done (document,
// workspace and setup events, the heartbeat's delivery): a button whose last
// change the host did not take is put in for the command that should own it,
// or taken out when none should; one the host still cannot be reached for is
// tried again at the next event. Costs a flag test while no button waits.
void settleSharedButtons() noexcept;

}  // namespace ZOVA
