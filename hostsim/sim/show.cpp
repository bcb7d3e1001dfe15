/*
 * Prints the simulated host's state for the show action: toolbar tabs with their panels and
 * controls, the command definitions and any id another add-in also uses, documents with their
 * setups and machines, event handlers counted per key and per add-in, and custom event ids. Text
 * values are quoted, with line feeds shown as \n, and whatever an add-in made is tagged with its
 * name in brackets.
 */
#include <map>
#include <ostream>
#include <string>

#include "hostsim/sim/scenario.h"

namespace ostrelsim {
namespace {

std::string text(const std::optional<std::string>& value) {
    // Keeps an absent value, shown as (none), apart from an empty one, shown as "".
    if (!value) return "(none)";
    std::string out = "\"";
    for (char c : *value) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
}

std::string machine(const std::optional<hostsim::MachineSpec>& spec) {
    if (!spec) return "no machine";
    std::string out = "machine id=" + text(spec->id) + " vendor=" + text(spec->vendor) + " model=" +
                      text(spec->model) + " description=" + text(spec->description) + " technology=" +
                      text(spec->technology);
    // These flags appear only when set, after the quoted fields.
    if (spec->rawMachineFile) out += " raw";
    if (spec->writeFails) out += " writefails";
    return out;
}

// " [AddIn]" for what an add-in made; nothing for the host's own.
std::string madeBy(const std::string& addIn) { return addIn.empty() ? "" : " [" + addIn + "]"; }

// "A=1 B=2": handlers per add-in ("host" for those attached outside any).
std::string byAddIn(const std::map<std::string, size_t>& counts) {
    std::string out;
    // std::map sorts the empty key first, so host handlers come before any add-in's, as in "host=2
    // A=1".
    for (const auto& [addIn, count] : counts)
        out += (out.empty() ? "" : " ") + (addIn.empty() ? std::string("host") : addIn) + "=" +
               std::to_string(count);
    return out;
}

}  // namespace

void showState(const hostsim::Host& host, std::ostream& out) {
    const auto panels = host.panels();
    out << "toolbar:\n";
    for (const auto& tab : host.toolbarTabIds()) {
        out << "  tab " << tab << "\n";
        for (const auto& panel : panels) {
            // Panels are listed under their tab by matching tabId, so a panel whose tab is not
            // among toolbarTabIds is not printed.
            if (panel.tabId != tab) continue;
            out << "    panel " << panel.id << " \"" << panel.name << "\"\n";
            for (const auto& control : panel.controls)
                out << "      " << (control.isCommand ? "button " : "control ") << control.id
                    << (control.visible ? " visible" : " hidden") << (control.promoted ? " promoted" : "")
                    << madeBy(control.addIn) << "\n";
        }
    }
    out << "commands:";
    std::string collisions;
    for (const auto& definition : host.commandDefinitions()) {
        out << " " << definition.id << madeBy(definition.addIn);
        // Another add-in handling this command id means two add-ins chose it.
        for (const auto& addIn : definition.alsoUsedBy)
            collisions += "  command id " + definition.id + " made by " +
                          (definition.addIn.empty() ? std::string("the host") : definition.addIn) +
                          " is also used by " + addIn + "\n";
    }
    // Collisions are gathered during the loop and printed on lines of their own once the commands
    // line has ended.
    out << "\n" << collisions << "documents:" << (host.documentNames().empty() ? " none" : "") << "\n";
    for (const auto& document : host.documents()) {
        // "* " marks the active document at the front, and " active" repeats that at the end of
        // its line.
        out << "  " << (document.active ? "* " : "  ") << document.name
            << (document.kind == hostsim::DocumentKind::Design ? " (design" : " (drawing")
            << (document.hasCAM ? ", CAM" : "") << ", " << document.bodies.size() << " bodies)"
            << (document.active ? " active" : "") << "\n";
        for (const auto& setup : document.setups)
            out << "      setup #" << setup.operationId << " " << text(setup.name) << (setup.active ? " active" : "")
                << " " << machine(setup.machine) << "\n";
    }
    out << "handlers:";
    const auto counts = host.handlerCountsByAddIn();
    size_t total = 0;
    for (const auto& [key, owners] : counts) {
        size_t count = 0;
        for (const auto& owner : owners) count += owner.second;
        // A key whose per-add-in counts sum to zero is left out, and "none" is printed only when
        // no key had any handler.
        if (count == 0) continue;
        total += count;
        out << "\n  " << key << "=" << count << " (" << byAddIn(owners) << ")";
    }
    if (total == 0) out << " none";
    out << "\ncustom events:";
    for (const auto& id : host.customEventIds()) out << " " << id;
    out << std::endl;
}

}  // namespace ostrelsim
