/*
 * Loads an add-in shared library by absolute path and looks up its run and stop entry points by
 * their C names. Each entry point is called while the host marks this add-in as current. load
 * unloads any earlier module first. run and stop flip running_, so a repeated call does nothing
 * and returns true. An exception escaping an entry point is written to the error stream and
 * answered as false. unload frees the library and clears the entry points and the running flag,
 * and the destructor calls it.
 */
#include "hostsim/sim/addin_module.h"

#include <exception>
#include <filesystem>

#include "hostsim/control.h"

namespace ostrelsim {

AddInModule::~AddInModule() { unload(); }

bool AddInModule::load(const std::string& path) {
    unload();
    // An absolute path, so the module's own folder is where its dependencies
    // and data are looked for, as with an installed add-in.
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::u8path(path), error);
    // When the absolute path cannot be formed, the path is used as given.
    const std::string full = error ? path : absolute.u8string();
    std::string why;
    library_ = platform::loadLibrary(full, why);
    if (!library_) {
        errors_ << "ostrel-sim: cannot load the add-in \"" << path << "\": " << why << "\n";
        return false;
    }
    // Taken from the given path. For example, "plugins/AcmePrinterAddIn.dll" gives
    // "AcmePrinterAddIn".
    name_ = std::filesystem::u8path(path).stem().u8string();
    run_ = reinterpret_cast<void (*)()>(platform::librarySymbol(library_, "run"));
    stop_ = reinterpret_cast<void (*)()>(platform::librarySymbol(library_, "stop"));
    if (!run_ || !stop_) {
        // When both are missing, only run is named.
        const char* missing = !run_ ? "run" : "stop";
        errors_ << "ostrel-sim: the add-in \"" << path << "\" does not export " << missing << "\n";
        if (exportsMangled(missing))
            errors_ << "ostrel-sim: it exports a C++ " << missing
                    << " (a mangled name): declare run and stop "
                    << "extern \"C\", as in: extern \"C\" ZOVA_API void " << missing << "();\n";
        // The library is freed, so loaded() is false after this failure.
        unload();
        return false;
    }
    return true;
}

bool AddInModule::exportsMangled(const std::string& entry) const {
    // "void run()" as GCC and Clang (also MinGW's) and as MSVC decorate it.
    const std::string names[] = {"_Z" + std::to_string(entry.size()) + entry + "v", "?" + entry + "@@YAXXZ"};
    for (const auto& name : names)
        if (platform::librarySymbol(library_, name)) return true;
    return false;
}

bool AddInModule::call(void (*entry)(), const char* name) {
    hostsim::Host::instance().setCurrentAddIn(name_);
    // Done's destructor clears the current add-in on every way out, including after a caught
    // exception.
    struct Done {
        ~Done() { hostsim::Host::instance().setCurrentAddIn(""); }
    } done;
    try {
        entry();
        return true;
    } catch (const std::exception& e) {
        errors_ << "ostrel-sim: the add-in " << name_ << " let an exception escape " << name << ": "
                << e.what() << "\n";
    } catch (...) {
        errors_ << "ostrel-sim: the add-in " << name_ << " let an exception escape " << name << "\n";
    }
    return false;
}

bool AddInModule::run() {
    if (!library_ || running_) return true;
    // Set before the call, so a run that throws still counts as running and a later stop still
    // calls stop.
    running_ = true;
    return call(run_, "run");
}

bool AddInModule::stop() {
    if (!library_ || !running_) return true;
    // Cleared before the call, so a stop that throws still counts as stopped.
    running_ = false;
    return call(stop_, "stop");
}

void AddInModule::unload() {
    if (!library_) return;
    platform::freeLibrary(library_);
    library_ = nullptr;
    run_ = stop_ = nullptr;
    running_ = false;
}

}  // namespace ostrelsim
