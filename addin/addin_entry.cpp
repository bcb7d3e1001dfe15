// The module's entry points and its module-wide state. The host calls run()
// once after loading the module and stop() once before unloading it, both on
// its main thread. Neither lets an exception reach the host.
#include <memory>
#include <vector>

#include "host/host.h"
#include "module_libraries.h"
#include "product.h"
#include "zova/export.h"
#include "zova/util/log.h"
#include "zova/zova.h"

namespace vc = velmora::core;

namespace {

// Declared first so that it is built first and destroyed last: the libraries
// stay up while the host objects below are released at unload.
struct ModuleLibraries {
    ModuleLibraries() { startModuleLibraries(); }
    ~ModuleLibraries() { stopModuleLibraries(); }
    ModuleLibraries(const ModuleLibraries&) = delete;
    ModuleLibraries& operator=(const ModuleLibraries&) = delete;
} moduleLibraries;

// Taken by run(); kept until the module is unloaded.
vc::Ptr<vc::Application> app;
// Taken by run(), released by stop().
vc::Ptr<vc::UserInterface> ui;
// The only long-lived owner of the framework: made by run(), dropped by stop().
std::shared_ptr<ZOVA::ZOVA> zova;

}  // namespace

extern "C" ZOVA_API void run() {
    try {
        app = vc::Application::get();
        if (app) ui = app->userInterface();
        if (!ui) return;

        // GCOVR_EXCL_BR_START: only memory exhaustion takes the other branches
        std::vector<ZOVA::MachineDefinition> definitions{quelvarPrinterDefinition()};
        // GCOVR_EXCL_BR_STOP
        // A framework left from an earlier run is released here without a
        // stop; taking it down detaches whatever it still has attached, so the
        // host is never left holding its handlers and nothing is registered twice.
        zova = ZOVA::ZOVA::make(kQuelvarAddinName, std::move(definitions));
        zova->run();
    } catch (...) {
        // ZOVA::run reports its own failures; what is left (no memory) must
        // still not reach the host.
    }
}

extern "C" ZOVA_API void stop() {
    try {
        if (!ui) return;
        ZOVA::Message("Stopping ZOVA addin", "", false, vc::WarningIconType);
        if (zova) {  // GCOVR_EXCL_BR_LINE: run() keeps the UI only with a framework, short of memory
            zova->stop();
            zova.reset();
        }
        ui.reset();
    } catch (...) {  // GCOVR_EXCL_LINE: only memory exhaustion throws here (ZOVA::stop catches)
        // As in run(): ZOVA::stop reports its own failures.
    }
}
