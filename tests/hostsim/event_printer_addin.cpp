// A small add-in module for the end-to-end tests of ostrel-sim: it sees the
// host only through host/, attaches to the document and workspace events at
// run, prints every event it gets, and detaches again at stop.
#include <cstdio>
#include <string>

#include "host/host.h"

#if defined(_WIN32)
// Gives run and stop C linkage and exported visibility, so the host can find them under their
// plain names. On Windows this is done with dllexport, elsewhere with default symbol visibility.
#define EVENT_PRINTER_EXPORT extern "C" __declspec(dllexport)
#else
#define EVENT_PRINTER_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using namespace velmora::core;

// Each line gets a fixed prefix and is flushed at once, so it is written before the handler
// returns instead of waiting in the stdout buffer.
void print(const std::string& line) {
    std::printf("[event-printer] %s\n", line.c_str());
    std::fflush(stdout);
}

class DocumentPrinter final : public DocumentEventHandler {
public:
    explicit DocumentPrinter(const char* event) : event_(event) {}
    // Prints the event name, then the document's name, then " (active)" when the document reports
    // itself active, for example "documentActivated Part (active)". Null arguments or a null
    // document print a note instead. Any std::exception thrown by the host calls is caught and
    // printed, so nothing escapes into the host's delivery.
    void notify(const Ptr<DocumentEventArgs>& args) override {
        try {
            // Returning print's void result ends the handler in the same statement that prints the
            // note.
            if (!args) return print(std::string(event_) + " without arguments");
            Ptr<Document> document = args->document();
            if (!document) return print(std::string(event_) + " without a document");
            print(std::string(event_) + " " + document->name() + (document->isActive() ? " (active)" : ""));
        } catch (const std::exception& e) {
            print(std::string(event_) + " failed: " + e.what());
        }
    }

private:
    // Points at one of the string literals given to the six printers below; those literals live
    // for the whole program, so nothing is copied.
    const char* event_;
};

class WorkspacePrinter final : public WorkspaceEventHandler {
public:
    // Prints the activated workspace's id. A null args or a null workspace only prints a note.
    void notify(const Ptr<WorkspaceEventArgs>& args) override {
        try {
            if (!args || !args->workspace()) return print("workspaceActivated without a workspace");
            print("workspaceActivated " + args->workspace()->id());
        } catch (const std::exception& e) {
            print(std::string("workspaceActivated failed: ") + e.what());
        }
    }
};

// These are namespace-scope objects, so the handler addresses run registers stay valid until stop
// removes them.
DocumentPrinter opened("documentOpened"), created("documentCreated"), activating("documentActivating"),
    activated("documentActivated"), deactivating("documentDeactivating"), closing("documentClosing");
WorkspacePrinter workspace;

// Pairs an Application getter that answers a document event with the printer to attach to it.
// Because run and stop walk the same table, they add and remove the same pairs.
struct Subscription {
    Ptr<DocumentEvent> (Application::*event)();
    DocumentPrinter* handler;
};
const Subscription subscriptions[] = {
    {&Application::documentOpened, &opened},         {&Application::documentCreated, &created},
    {&Application::documentActivating, &activating}, {&Application::documentActivated, &activated},
    {&Application::documentDeactivating, &deactivating}, {&Application::documentClosing, &closing},
};

// Set only after every add in run has returned. Because stop checks it, a stop without an earlier
// completed run detaches nothing.
bool attached = false;

}  // namespace

EVENT_PRINTER_EXPORT void run() {
    try {
        Ptr<Application> app = Application::get();
        if (!app) return print("run: no application");
        Ptr<UserInterface> ui = app->userInterface();
        if (!ui) return print("run: no user interface");
        // Calls each entry's getter on app through pointer-to-member syntax and adds that entry's
        // printer to the answered event.
        for (const auto& subscription : subscriptions) ((*app).*subscription.event)()->add(subscription.handler);
        ui->workspaceActivated()->add(&workspace);
        attached = true;
        print("run: " + std::to_string(app->documents()->count()) + " documents open");
    } catch (const std::exception& e) {
        print(std::string("run failed: ") + e.what());
    }
}

EVENT_PRINTER_EXPORT void stop() {
    try {
        if (!attached) return print("stop: nothing to detach");
        // Cleared before the host is asked for anything, so a second stop prints "nothing to
        // detach" even when this one returns early.
        attached = false;
        Ptr<Application> app = Application::get();
        if (!app) return print("stop: no application");
        for (const auto& subscription : subscriptions) ((*app).*subscription.event)()->remove(subscription.handler);
        // The workspace printer is removed only while a user interface is still there; the
        // document printers are removed either way.
        if (Ptr<UserInterface> ui = app->userInterface()) ui->workspaceActivated()->remove(&workspace);
        print("stop");
    } catch (const std::exception& e) {
        print(std::string("stop failed: ") + e.what());
    }
}
