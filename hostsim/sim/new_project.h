// `ostrel-sim new DIR --name NAME --vendor VENDOR [--id ID] [--technology T]`:
// writes a ready add-in project that builds out of tree against the installed
// SDK (find_package(ZOVA)), with one machine family, its machine, one toolbar
// command, a scenario that checks itself and a README with the commands to
// build, play and validate it. ostrel-sim's main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace ostrelsim {

struct NewProject {
    std::string folder;      // where the project goes: missing or empty
    std::string name;        // module, CMake target and class-name stem: a C++ identifier
    std::string vendor;      // the machine vendor the family claims (exact)
    std::string machineId;   // a machine id it also claims; empty: none
    std::string technology;  // an additive technology it also claims; empty: none
};

// Throws std::invalid_argument with the text a user sees when the name, the
// vendor, the id or the technology cannot make a project. Does not look at
// the folder.
void checkNewProject(const NewProject& project);

// The project's files, by path relative to its folder, with their content.
// `sdkPrefix` is named in the README's commands ("" gives a placeholder).
std::vector<std::pair<std::string, std::string>> newProjectFiles(const NewProject& project,
                                                                 const std::string& sdkPrefix);

// The whole command; argv[1] is "new". Exit status: 0 when written, 1 when
// writing failed (what was written is removed again), 64 for a bad command
// line (an invalid name, a folder that is not empty); then nothing is written.
int newProjectMain(int argc, char** argv);

}  // namespace ostrelsim
