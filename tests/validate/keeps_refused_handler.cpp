// Fault: while active the machine listens to documentOpened; when it stops
// listening it takes the handler for removed whatever the host answered, so
// a handler whose removal the host refused stays attached for good.
#include <list>

#include "host/application.h"
#include "tests/validate/faulty_machine.h"

namespace {

class Listener : public velmora::core::DocumentEventHandler {
public:
    void notify(const velmora::core::Ptr<velmora::core::DocumentEventArgs>&) override {}
};

// As long as the module: the host may hold any of them.
std::list<Listener> listeners;

class KeepsRefusedHandler : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override {
        FaultyPrinter::onActivate();
        auto application = velmora::core::Application::get();
        if (!application || attached) return;
        event = application->documentOpened();
        if (!event) return;
        listeners.emplace_back();
        listener = &listeners.back();
        attached = event->add(listener);
    }
    void onDeactivate() override {
        FaultyPrinter::onDeactivate();
        forget();
    }
    void beforeDestroy() override { forget(); }

private:
    void forget() {
        if (!attached) return;
        event->remove(listener);  // the answer goes unread
        attached = false;
    }

    velmora::core::Ptr<velmora::core::DocumentEvent> event;
    Listener* listener = nullptr;
    bool attached = false;
};

}  // namespace

FAULTY_ADDIN(KeepsRefusedHandler, "Keeps a refused handler")
