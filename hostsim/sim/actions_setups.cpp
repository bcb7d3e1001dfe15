// Scenario actions on CAM setups and their machines.
#include <climits>

#include "hostsim/sim/scenario.h"

namespace ostrelsim {
namespace {

// Keys accepted as key=value machine options. `setup add` also adds "op" to its copy of this set.
const std::set<std::string> kMachineKeys = {"id", "vendor", "model", "description", "technology", "raw"};
// Bare-word machine options, given without a value.
const std::set<std::string> kMachineFlags = {"machine", "writefails"};

// Appended to the help text of both `setup add` and `setup machine`.
const char* const kMachineHelp =
    " Machine options: id= vendor= model= description= technology= (a text left out is absent: the host answers "
    "a null text; no technology means no \"additive\" element in the machine file), raw= (the exact bytes of the "
    "machine file), `writefails` (writing the machine file fails), `machine` (a machine even without options).";

// The machine that the options describe, or none when no option is given.
std::optional<hostsim::MachineSpec> machineFrom(const Arguments::Options& options) {
    // Any value or flag makes a machine. A lone `machine` flag gives a spec with every text
    // absent, and `writefails` alone gives a machine whose file write fails.
    if (options.values.empty() && options.flags.empty()) return std::nullopt;
    hostsim::MachineSpec spec;
    // Sets the field only when the key was given, so a left-out text stays an empty optional. Per
    // the help text, the host then answers a null text.
    auto take = [&](const char* key, std::optional<std::string>& field) {
        auto it = options.values.find(key);
        if (it != options.values.end()) field = it->second;
    };
    take("id", spec.id);
    take("vendor", spec.vendor);
    take("model", spec.model);
    take("description", spec.description);
    take("technology", spec.technology);
    take("raw", spec.rawMachineFile);
    // The `machine` flag sets no field: it only makes the spec exist through the check at the top.
    spec.writeFails = options.flags.count("writefails") > 0;
    return spec;
}

// Shared parser of the two-word setup actions. It captures the document and setup names and a
// pointer to the Host member to call when the step runs.
Step setupStep(const Arguments& a, void (hostsim::Host::*call)(const std::string&, const std::string&)) {
    a.count(2, 2);
    const std::string document = a.text(0, "the document name");
    const std::string setup = a.text(1, "the setup");
    return [=](Context& c) { (c.host.*call)(document, setup); };
}

}  // namespace

void addSetupActions(std::vector<Action>& table) {
    table.push_back({"setup add", "DOC NAME|- [op=N] [machine options]",
                     std::string("Adds a setup (not active) to the document's CAM product and raises setupCreated. "
                                 "An unquoted - gives a setup without a name. Operation ids count from 1 per "
                                 "document unless op= is given.") +
                         kMachineHelp,
                     "setup add Bracket Print id=893a0f43-8e63-4afd-ba1f-c6eb4326140d vendor=Quelvar "
                     "model=\"Torvane 300\" technology=PLX",
                     [](const Arguments& a) -> Step {
                         // At least the document and the name, and at most 62 option words after
                         // them.
                         a.count(2, 64);
                         const std::string document = a.text(0, "the document name");
                         std::optional<std::string> name;
                         // An unquoted - leaves the name absent, rather than naming the setup "-".
                         if (!a.is(1, "-")) name = a.text(1, "the setup name");
                         // A copy of the machine keys plus "op", so op= is accepted here but not
                         // by `setup machine`.
                         std::set<std::string> keys = kMachineKeys;
                         keys.insert("op");
                         auto options = a.options(2, keys, kMachineFlags);
                         std::optional<int> operationId;
                         if (options.values.count("op")) {
                             // The op value is wrapped in a one-word Arguments labelled "op=".
                             // This lets `integer` parse it and report its errors like any other
                             // word.
                             Arguments op({Word{options.values["op"], false, options.values["op"].size()}}, "op=");
                             operationId = static_cast<int>(op.integer(0, "the operation id", INT_MIN, INT_MAX));
                             // Erased before machineFrom runs. Otherwise `op=3` alone would count
                             // as an option and create a machine.
                             options.values.erase("op");
                         }
                         const auto machine = machineFrom(options);
                         // An absent operationId leaves the numbering to the host. Per the help
                         // text, ids then count from 1 per document.
                         return [=](Context& c) { c.host.addSetup(document, name, machine, operationId); };
                     }});
    table.push_back({"setup activate", "DOC SETUP",
                     "Activates a setup (named by name or by #<operation id>): setupDeactivating and "
                     "setupDeactivated on the active one, then setupActivating and setupActivated. Raises nothing "
                     "when it is the active one already.",
                     "setup activate Bracket Print",
                     [](const Arguments& a) { return setupStep(a, &hostsim::Host::activateSetup); }});
    table.push_back({"setup deactivate", "DOC SETUP",
                     "Deactivates a setup: setupDeactivating and setupDeactivated. Raises nothing when it is not "
                     "active.",
                     "setup deactivate Bracket #1",
                     [](const Arguments& a) { return setupStep(a, &hostsim::Host::deactivateSetup); }});
    table.push_back({"setup machine", "DOC SETUP none|machine options",
                     std::string("Chooses another machine for the setup, or none, and raises setupChanged.") +
                         kMachineHelp,
                     "setup machine Bracket Print vendor=Other id=1234 technology=FFF",
                     [](const Arguments& a) -> Step {
                         a.count(3, 64);
                         const std::string document = a.text(0, "the document name");
                         const std::string setup = a.text(1, "the setup");
                         std::optional<hostsim::MachineSpec> machine;
                         // `none` must be the last word. The stricter count rejects anything after
                         // it, and the machine stays absent.
                         if (a.is(2, "none")) {
                             a.count(3, 3);
                         } else {
                             // Options start at the third word. With only the `machine` flag, the
                             // setup gets a machine with every text absent.
                             machine = machineFrom(a.options(2, kMachineKeys, kMachineFlags));
                         }
                         return [=](Context& c) { c.host.changeMachine(document, setup, machine); };
                     }});
    table.push_back({"setup rename", "DOC SETUP NEWNAME", "Renames a setup and raises setupChanged.",
                     "setup rename Bracket Print \"Print 2\"",
                     [](const Arguments& a) -> Step {
                         a.count(3, 3);
                         const std::string document = a.text(0, "the document name");
                         const std::string setup = a.text(1, "the setup");
                         const std::string name = a.text(2, "the new name");
                         // Exactly three words. A new name with spaces must be quoted, as in the
                         // example.
                         return [=](Context& c) { c.host.renameSetup(document, setup, name); };
                     }});
    table.push_back({"setup delete", "DOC SETUP", "Raises setupDestroying, then removes the setup.",
                     "setup delete Bracket Print",
                     [](const Arguments& a) { return setupStep(a, &hostsim::Host::deleteSetup); }});
    table.push_back({"setup raise", "DOC EVENT [noargs]",
                     "Raises a CAM event of the document (setupCreated, setupDestroying, setupActivated, "
                     "setupActivating, setupDeactivated, setupDeactivating, setupChanged) with arguments that carry "
                     "no setup, or with no arguments at all (`noargs`), as a host fault would.",
                     "setup raise Bracket setupChanged noargs",
                     [](const Arguments& a) -> Step {
                         // Two or three words. The optional third word is read only as the
                         // `noargs` flag.
                         a.count(2, 3);
                         const std::string document = a.text(0, "the document name");
                         const std::string event = a.text(1, "the event");
                         static const std::set<std::string> events = {
                             "setupCreated",    "setupDestroying",   "setupActivated", "setupActivating",
                             "setupDeactivated", "setupDeactivating", "setupChanged"};
                         if (!events.count(event)) a.fail("unknown setup event \"" + event + "\"");
                         // No keys are allowed and `noargs` is the only flag. `has` is true only
                         // when that word was given.
                         const bool noArgs = a.options(2, {}, {"noargs"}).has("noargs");
                         return [=](Context& c) { c.host.raiseSetupEventWithoutSetup(document, event, noArgs); };
                     }});
}

}  // namespace ostrelsim
