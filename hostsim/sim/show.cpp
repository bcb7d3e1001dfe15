#include <ostream>

#include "hostsim/sim/scenario.h"

namespace ostrelsim {
namespace {

std::string text(const std::optional<std::string>& value) {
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
    if (spec->rawMachineFile) out += " raw";
    if (spec->writeFails) out += " writefails";
    return out;
}

}  // namespace

void showState(const hostsim::Host& host, std::ostream& out) {
    const auto panels = host.panels();
    out << "toolbar:\n";
    for (const auto& tab : host.toolbarTabIds()) {
        out << "  tab " << tab << "\n";
        for (const auto& panel : panels) {
            if (panel.tabId != tab) continue;
            out << "    panel " << panel.id << " \"" << panel.name << "\"\n";
            for (const auto& control : panel.controls)
                out << "      " << (control.isCommand ? "button " : "control ") << control.id
                    << (control.visible ? " visible" : " hidden") << (control.promoted ? " promoted" : "") << "\n";
        }
    }
    out << "commands:";
    for (const auto& id : host.commandDefinitionIds()) out << " " << id;
    out << "\ndocuments:" << (host.documentNames().empty() ? " none" : "") << "\n";
    for (const auto& document : host.documents()) {
        out << "  " << (document.active ? "* " : "  ") << document.name
            << (document.kind == hostsim::DocumentKind::Design ? " (design" : " (drawing")
            << (document.hasCAM ? ", CAM" : "") << ", " << document.bodies.size() << " bodies)"
            << (document.active ? " active" : "") << "\n";
        for (const auto& setup : document.setups)
            out << "      setup #" << setup.operationId << " " << text(setup.name) << (setup.active ? " active" : "")
                << " " << machine(setup.machine) << "\n";
    }
    out << "handlers:";
    const auto counts = host.handlerCounts();
    if (counts.empty()) out << " none";
    for (const auto& [key, count] : counts) out << " " << key << "=" << count;
    out << "\ncustom events:";
    for (const auto& id : host.customEventIds()) out << " " << id;
    out << std::endl;
}

}  // namespace ostrelsim
