// Fault: on activation the machine attaches a handler of its own to the
// application's documentOpened event and never removes it.
#include "host/application.h"
#include "tests/validate/faulty_machine.h"

namespace {

class Listener : public velmora::core::DocumentEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>&) override {}
};

class LeavesHandlerAttached : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override {
        FaultyPrinter::onActivate();
        static Listener listener;  // lives as long as the module
        if (auto application = velmora::core::Application::get())
            if (auto opened = application->documentOpened()) opened->add(&listener);
    }
};

}  // namespace

FAULTY_ADDIN(LeavesHandlerAttached, "Leaves a handler attached")
