// The application object, its preferences and document list, and the custom
// events an add-in registers.
#include "hostsim/host_calls.h"
#include "hostsim/views.h"

namespace hostsim {
namespace {

using namespace velmora::core;

class GeneralPreferencesView final : public View<GeneralPreferences> {
public:
    int userLanguage() override { return hostState().userLanguage.load(); }
    void* queryInterface(const char* classType) noexcept override {
        return match<GeneralPreferences, Base>(this, classType);
    }
};

class PreferencesView final : public View<Preferences> {
public:
    Ptr<GeneralPreferences> generalPreferences() override {
        if (HOSTSIM_CALL_FAILS("Preferences.generalPreferences")) return {};
        return makeView<GeneralPreferences, GeneralPreferencesView>();
    }
    void* queryInterface(const char* classType) noexcept override { return match<Preferences, Base>(this, classType); }
};

class DocumentsView final : public View<Documents> {
public:
    size_t count() override { return hostState().documents.size(); }
    Ptr<Document> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("Documents.item")) return {};
        const auto& documents = hostState().documents;
        if (index >= documents.size()) return {};
        return makeDocumentView(documents[index]);
    }
    void* queryInterface(const char* classType) noexcept override { return match<Documents, Base>(this, classType); }
};

class CustomEventView final : public View<CustomEvent> {
public:
    explicit CustomEventView(std::shared_ptr<CustomEventModel> model) : model_(std::move(model)) {}
    bool add(CustomEventHandler* handler) override {
        if (HOSTSIM_CALL_FAILS("CustomEvent.add")) return false;
        // An unregistered event is never delivered again; attaching to it
        // would only hide a handler that is never called.
        return model_->registered && model_->event->add(handler);
    }
    bool remove(CustomEventHandler* handler) override {
        if (HOSTSIM_CALL_FAILS("CustomEvent.remove")) return false;
        return model_->event->remove(handler);
    }
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("CustomEvent.nameText")) return nullptr;
        return makeHostText(model_->event->key());
    }
    char* eventIdText() override {
        if (HOSTSIM_CALL_FAILS("CustomEvent.eventIdText")) return nullptr;
        return makeHostText(model_->id);
    }
    void* queryInterface(const char* classType) noexcept override { return match<CustomEvent, Base>(this, classType); }

private:
    std::shared_ptr<CustomEventModel> model_;
};

class ApplicationView final : public View<Application> {
public:
    Ptr<UserInterface> userInterface() override {
        if (HOSTSIM_CALL_FAILS("Application.userInterface")) return {};
        if (!hostState().userInterfaceAvailable) return {};
        return makeUserInterfaceView();
    }
    Ptr<Documents> documents() override {
        if (HOSTSIM_CALL_FAILS("Application.documents")) return {};
        return makeView<Documents, DocumentsView>();
    }
    Ptr<Document> activeDocument() override {
        if (HOSTSIM_CALL_FAILS("Application.activeDocument")) return {};
        const auto& active = hostState().active;
        return active ? makeDocumentView(active) : Ptr<Document>();
    }
    Ptr<Preferences> preferences() override {
        if (HOSTSIM_CALL_FAILS("Application.preferences")) return {};
        return makeView<Preferences, PreferencesView>();
    }

    Ptr<DocumentEvent> documentOpened() override {
        if (HOSTSIM_CALL_FAILS("Application.documentOpened")) return {};
        return makeEventView<DocumentEvent>(hostState().documentOpened);
    }
    Ptr<DocumentEvent> documentCreated() override {
        if (HOSTSIM_CALL_FAILS("Application.documentCreated")) return {};
        return makeEventView<DocumentEvent>(hostState().documentCreated);
    }
    Ptr<DocumentEvent> documentActivating() override {
        if (HOSTSIM_CALL_FAILS("Application.documentActivating")) return {};
        return makeEventView<DocumentEvent>(hostState().documentActivating);
    }
    Ptr<DocumentEvent> documentActivated() override {
        if (HOSTSIM_CALL_FAILS("Application.documentActivated")) return {};
        return makeEventView<DocumentEvent>(hostState().documentActivated);
    }
    Ptr<DocumentEvent> documentDeactivating() override {
        if (HOSTSIM_CALL_FAILS("Application.documentDeactivating")) return {};
        return makeEventView<DocumentEvent>(hostState().documentDeactivating);
    }
    Ptr<DocumentEvent> documentClosing() override {
        if (HOSTSIM_CALL_FAILS("Application.documentClosing")) return {};
        return makeEventView<DocumentEvent>(hostState().documentClosing);
    }

    Ptr<CustomEvent> registerCustomEvent(const std::string& eventId) override {
        if (HOSTSIM_CALL_FAILS("Application.registerCustomEvent")) return {};
        if (eventId.empty()) return {};
        HostState& state = hostState();
        std::shared_ptr<CustomEventModel> model;
        {
            std::lock_guard<std::mutex> lock(state.customMutex);
            auto it = state.customEvents.find(eventId);
            if (it != state.customEvents.end()) model = it->second;
        }
        if (!model) {
            model = std::make_shared<CustomEventModel>();
            model->id = eventId;
            model->event = state.newEvent<CustomEventHandler>("custom:" + eventId);
            std::lock_guard<std::mutex> lock(state.customMutex);
            state.customEvents[eventId] = model;
        }
        return makeView<CustomEvent, CustomEventView>(model);
    }

    bool fireCustomEvent(const std::string& eventId, const std::string& additionalInfo) override {
        if (HOSTSIM_CALL_FAILS("Application.fireCustomEvent")) return false;
        HostState& state = hostState();
        std::lock_guard<std::mutex> lock(state.customMutex);
        auto it = state.customEvents.find(eventId);
        if (it == state.customEvents.end()) return false;
        state.customQueue.push_back(QueuedCustomEvent{it->second, additionalInfo});
        return true;
    }

    bool unregisterCustomEvent(const std::string& eventId) override {
        if (HOSTSIM_CALL_FAILS("Application.unregisterCustomEvent")) return false;
        HostState& state = hostState();
        std::shared_ptr<CustomEventModel> model;
        {
            std::lock_guard<std::mutex> lock(state.customMutex);
            auto it = state.customEvents.find(eventId);
            if (it == state.customEvents.end()) return false;
            model = it->second;
            state.customEvents.erase(it);
        }
        model->registered = false;
        model->event->detachAll();
        return true;
    }

    void* queryInterface(const char* classType) noexcept override { return match<Application, Base>(this, classType); }
};

}  // namespace

Ptr<Application> makeApplicationView() { return makeView<Application, ApplicationView>(); }

}  // namespace hostsim

namespace velmora::core {

Ptr<Application> Application::get() {
    if (HOSTSIM_CALL_FAILS("Application.get")) return {};
    if (!hostsim::hostState().applicationAvailable) return {};
    return hostsim::makeApplicationView();
}

}  // namespace velmora::core
