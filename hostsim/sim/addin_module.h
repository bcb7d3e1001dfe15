// The add-in module as the host holds it: loaded by path, started with its
// exported `run`, stopped with `stop`, unloaded. Main thread. While its entry
// points run, the simulated host records what is made as this add-in's.
#pragma once

#include <ostream>
#include <string>

#include "platform/library.h"

namespace ostrelsim {

class AddInModule {
public:
    explicit AddInModule(std::ostream& errors) : errors_(errors) {}
    ~AddInModule();
    AddInModule(const AddInModule&) = delete;
    AddInModule& operator=(const AddInModule&) = delete;

    // False (with the reason written to the error stream) when the module
    // cannot be loaded or lacks `run` or `stop`.
    bool load(const std::string& path);
    // The module's file name without its folder and extension.
    const std::string& name() const { return name_; }
    // Each answers false when the entry point let an exception escape, which
    // an add-in must never do; the host reports it and carries on.
    bool run();
    bool stop();
    void unload();

    bool loaded() const { return library_ != nullptr; }
    bool running() const { return running_; }

private:
    bool call(void (*entry)(), const char* name);
    // Whether the module exports `entry` only under a C++ (mangled) name.
    bool exportsMangled(const std::string& entry) const;

    std::ostream& errors_;
    std::string name_;
    platform::LibraryHandle library_ = nullptr;
    void (*run_)() = nullptr;
    void (*stop_)() = nullptr;
    bool running_ = false;
};

}  // namespace ostrelsim
