// Views of the user interface: message boxes, command definitions, toolbar
// tabs, panels and controls, and the commands the host makes on a click.
#include <algorithm>

#include "hostsim/host_calls.h"
#include "hostsim/views.h"

namespace hostsim {
namespace {

using namespace velmora::core;

// Each event accessor first checks HOSTSIM_CALL_FAILS under the call's own name and returns an
// empty pointer when it fires. Otherwise it wraps the matching event of the shared CommandModel
// with makeEventView, so every view of one command reaches the same events.
class CommandView final : public View<Command> {
public:
    explicit CommandView(std::shared_ptr<CommandModel> model) : model_(std::move(model)) {}
    Ptr<CommandEvent> destroy() override {
        if (HOSTSIM_CALL_FAILS("Command.destroy")) return {};
        return makeEventView<CommandEvent>(model_->destroy);
    }
    Ptr<CommandEvent> execute() override {
        if (HOSTSIM_CALL_FAILS("Command.execute")) return {};
        return makeEventView<CommandEvent>(model_->execute);
    }
    Ptr<CommandEvent> executePreview() override {
        if (HOSTSIM_CALL_FAILS("Command.executePreview")) return {};
        return makeEventView<CommandEvent>(model_->executePreview);
    }
    Ptr<InputChangedEvent> inputChanged() override {
        if (HOSTSIM_CALL_FAILS("Command.inputChanged")) return {};
        return makeEventView<InputChangedEvent>(model_->inputChanged);
    }
    // Answers only as Command or Base; other interface names go to match unanswered.
    void* queryInterface(const char* classType) noexcept override { return match<Command, Base>(this, classType); }

private:
    std::shared_ptr<CommandModel> model_;
};

// Wraps a DefinitionModel held in hostState().definitions. Each text getter returns null when its
// call is set to fail, otherwise the model's field passed through makeHostText.
class DefinitionView final : public View<CommandDefinition> {
public:
    explicit DefinitionView(std::shared_ptr<DefinitionModel> model) : model_(std::move(model)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.idText")) return nullptr;
        return makeHostText(model_->id);
    }
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.nameText")) return nullptr;
        return makeHostText(model_->name);
    }
    char* tooltipText() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.tooltipText")) return nullptr;
        return makeHostText(model_->tooltip);
    }
    char* resourceFolderText() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.resourceFolderText")) return nullptr;
        return makeHostText(model_->resourceFolder);
    }
    Ptr<CommandCreatedEvent> commandCreated() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.commandCreated")) return {};
        return makeEventView<CommandCreatedEvent>(model_->commandCreated);
    }
    // Reports the model's alive flag, so a view kept after deleteObject answers from the same
    // model it was made on.
    bool isValid() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.isValid")) return false;
        return model_->alive;
    }
    // Refuses a model that is no longer alive. Otherwise the host state, not the view, takes the
    // definition away through deleteDefinition.
    bool deleteObject() override {
        if (HOSTSIM_CALL_FAILS("CommandDefinition.deleteObject")) return false;
        if (!model_->alive) return false;
        hostState().deleteDefinition(model_);
        return true;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CommandDefinition, Base>(this, classType);
    }
    // Lets ControlsView::addCommand reach the model behind a Ptr<CommandDefinition> after a
    // dynamic_cast.
    const std::shared_ptr<DefinitionModel>& model() const { return model_; }

private:
    std::shared_ptr<DefinitionModel> model_;
};

// Used by DefinitionsView and ControlView, so a definition reached from either list is wrapped the
// same way.
Ptr<CommandDefinition> makeDefinitionView(const std::shared_ptr<DefinitionModel>& model) {
    return makeView<CommandDefinition, DefinitionView>(model);
}

class DefinitionsView final : public View<CommandDefinitions> {
public:
    // Reads the live host list on each call and, unlike item, does no failure check.
    size_t count() override { return hostState().definitions.size(); }
    Ptr<CommandDefinition> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("CommandDefinitions.item")) return {};
        const auto& definitions = hostState().definitions;
        // An index at or past the end gives an empty pointer rather than an error.
        return index < definitions.size() ? makeDefinitionView(definitions[index]) : Ptr<CommandDefinition>();
    }
    // A found definition is marked with noteUse before it is wrapped. An unknown id gives an empty
    // pointer and marks nothing.
    Ptr<CommandDefinition> itemById(const std::string& id) override {
        if (HOSTSIM_CALL_FAILS("CommandDefinitions.itemById")) return {};
        auto found = hostState().findDefinition(id);
        if (!found) return {};
        found->noteUse();
        return makeDefinitionView(found);
    }
    // Gives an empty pointer when the call is set to fail, when the id is empty, or when the id is
    // already taken. Adding "cmdA" twice returns a view the first time; the second time it only
    // calls noteUse on the existing model and returns empty, not the existing definition.
    Ptr<CommandDefinition> addButtonDefinition(const std::string& id, const std::string& name,
                                               const std::string& tooltip,
                                               const std::string& resourceFolder) override {
        if (HOSTSIM_CALL_FAILS("CommandDefinitions.addButtonDefinition")) return {};
        HostState& state = hostState();
        if (id.empty()) return {};
        if (auto taken = state.findDefinition(id)) {
            taken->noteUse();
            return {};
        }
        return makeDefinitionView(state.newDefinition(id, name, tooltip, resourceFolder));
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CommandDefinitions, Base>(this, classType);
    }
};

// Every control is shown through this view; only controls that show a command
// definition answer as CommandControl.
class ControlView final : public View<CommandControl> {
public:
    // Whether the control carries a definition decides how queryInterface answers, and set() keeps
    // every setter from changing a control whose model is no longer alive.
    explicit ControlView(std::shared_ptr<ControlModel> model) : model_(std::move(model)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("ToolbarControl.idText")) return nullptr;
        return makeHostText(model_->id);
    }
    bool isValid() override {
        if (HOSTSIM_CALL_FAILS("ToolbarControl.isValid")) return false;
        return model_->alive;
    }
    // A dead control returns false. Otherwise hostState().removeControl takes it out of its panel.
    bool deleteObject() override {
        if (HOSTSIM_CALL_FAILS("ToolbarControl.deleteObject")) return false;
        if (!model_->alive) return false;
        hostState().removeControl(model_);
        return true;
    }
    // Controls without a definition give an empty pointer here.
    Ptr<CommandDefinition> commandDefinition() override {
        if (HOSTSIM_CALL_FAILS("CommandControl.commandDefinition")) return {};
        return model_->definition ? makeDefinitionView(model_->definition) : Ptr<CommandDefinition>();
    }
    bool isVisible() override {
        if (HOSTSIM_CALL_FAILS("CommandControl.isVisible")) return false;
        return model_->visible;
    }
    // The failure check comes first, then set(), so a dead control returns false and keeps its
    // flag.
    bool setIsVisible(bool value) override {
        if (HOSTSIM_CALL_FAILS("CommandControl.setIsVisible")) return false;
        return set(model_->visible, value);
    }
    bool isPromoted() override {
        if (HOSTSIM_CALL_FAILS("CommandControl.isPromoted")) return false;
        return model_->promoted;
    }
    bool setIsPromoted(bool value) override {
        if (HOSTSIM_CALL_FAILS("CommandControl.setIsPromoted")) return false;
        return set(model_->promoted, value);
    }
    // Every control answers as ToolbarControl and Base. Only one with a definition also answers as
    // CommandControl, so a cast to CommandControl fails for the others.
    void* queryInterface(const char* classType) noexcept override {
        if (model_->definition) return match<CommandControl, ToolbarControl, Base>(this, classType);
        return match<ToolbarControl, Base>(this, classType);
    }

private:
    // Writes the flag and returns true only while the model is alive.
    bool set(bool& flag, bool value) {
        if (!model_->alive) return false;
        flag = value;
        return true;
    }
    std::shared_ptr<ControlModel> model_;
};

// Gives the insertion point for a new item. An empty or unknown positionId appends at the end.
// Otherwise the point is at the named item when isBefore is set, and just after it when not. With
// ids a, b, c, positionId "b" and isBefore false, the iterator lands on c, so the new item goes
// between b and c.
template <class Item>
typename std::vector<std::shared_ptr<Item>>::iterator placement(std::vector<std::shared_ptr<Item>>& items,
                                                                const std::string& positionId, bool isBefore) {
    if (positionId.empty()) return items.end();
    auto it = std::find_if(items.begin(), items.end(), [&](const auto& item) { return item->id == positionId; });
    if (it == items.end()) return items.end();
    return isBefore ? it : it + 1;
}

// Holds one panel's model. Counts and lookups read panel_->controls directly, so a control added
// through any view of the same panel shows here.
class ControlsView final : public View<ToolbarControls> {
public:
    explicit ControlsView(std::shared_ptr<PanelModel> panel) : panel_(std::move(panel)) {}
    size_t count() override { return panel_->controls.size(); }
    Ptr<ToolbarControl> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("ToolbarControls.item")) return {};
        if (index >= panel_->controls.size()) return {};
        return makeView<ToolbarControl, ControlView>(panel_->controls[index]);
    }
    Ptr<ToolbarControl> itemById(const std::string& id) override {
        if (HOSTSIM_CALL_FAILS("ToolbarControls.itemById")) return {};
        for (const auto& control : panel_->controls)
            if (control->id == id) return makeView<ToolbarControl, ControlView>(control);
        return {};
    }
    // The definition must be a DefinitionView from this file, else the cast gives null and the
    // call returns empty. Both the definition and the panel must be alive. A control takes its
    // definition's id, so a panel holds each definition at most once, and a second add returns
    // empty. The control also records the panel and the current add-in.
    Ptr<CommandControl> addCommand(const Ptr<CommandDefinition>& definition, const std::string& positionId,
                                   bool isBefore) override {
        if (HOSTSIM_CALL_FAILS("ToolbarControls.addCommand")) return {};
        auto* view = dynamic_cast<DefinitionView*>(definition.get());
        if (!view || !view->model()->alive || !panel_->alive) return {};
        const std::string& id = view->model()->id;
        for (const auto& control : panel_->controls)
            if (control->id == id) return {};
        auto control = std::make_shared<ControlModel>();
        control->id = id;
        control->definition = view->model();
        control->panel = panel_;
        control->addIn = currentAddIn();
        // Inserts at the point placement computes, before the new view is made.
        panel_->controls.insert(placement(panel_->controls, positionId, isBefore), control);
        return makeView<CommandControl, ControlView>(control);
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<ToolbarControls, Base>(this, classType);
    }

private:
    std::shared_ptr<PanelModel> panel_;
};

// Each controls() call wraps the same PanelModel in a new ControlsView.
class PanelView final : public View<ToolbarPanel> {
public:
    explicit PanelView(std::shared_ptr<PanelModel> model) : model_(std::move(model)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanel.idText")) return nullptr;
        return makeHostText(model_->id);
    }
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanel.nameText")) return nullptr;
        return makeHostText(model_->name);
    }
    Ptr<ToolbarControls> controls() override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanel.controls")) return {};
        return makeView<ToolbarControls, ControlsView>(model_);
    }
    void* queryInterface(const char* classType) noexcept override { return match<ToolbarPanel, Base>(this, classType); }

private:
    std::shared_ptr<PanelModel> model_;
};

Ptr<ToolbarPanel> makePanelView(const std::shared_ptr<PanelModel>& panel) {
    return makeView<ToolbarPanel, PanelView>(panel);
}

// Rebuilt on every call by joining each tab's panels in tab order. Indexes therefore run across
// tabs: with two panels in the first tab and three in the second, index 3 is the second panel of
// the second tab.
std::vector<std::shared_ptr<PanelModel>> allPanels() {
    std::vector<std::shared_ptr<PanelModel>> panels;
    for (const auto& tab : hostState().tabs) panels.insert(panels.end(), tab->panels.begin(), tab->panels.end());
    return panels;
}

class PanelListView final : public View<ToolbarPanelList> {
public:
    // Builds the whole flattened list just to count it, without a failure check.
    size_t count() override { return allPanels().size(); }
    Ptr<ToolbarPanel> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanelList.item")) return {};
        auto panels = allPanels();
        return index < panels.size() ? makePanelView(panels[index]) : Ptr<ToolbarPanel>();
    }
    // Searches through hostState().findPanel rather than the flattened list.
    Ptr<ToolbarPanel> itemById(const std::string& id) override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanelList.itemById")) return {};
        auto found = hostState().findPanel(id);
        return found ? makePanelView(found) : Ptr<ToolbarPanel>();
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<ToolbarPanelList, Base>(this, classType);
    }
};

// Lists and adds panels of one tab, reading tab_->panels live.
class TabPanelsView final : public View<ToolbarPanels> {
public:
    explicit TabPanelsView(std::shared_ptr<TabModel> tab) : tab_(std::move(tab)) {}
    size_t count() override { return tab_->panels.size(); }
    Ptr<ToolbarPanel> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanels.item")) return {};
        return index < tab_->panels.size() ? makePanelView(tab_->panels[index]) : Ptr<ToolbarPanel>();
    }
    Ptr<ToolbarPanel> itemById(const std::string& id) override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanels.itemById")) return {};
        for (const auto& panel : tab_->panels)
            if (panel->id == id) return makePanelView(panel);
        return {};
    }
    // The id must be non-empty and unused anywhere in the host, since findPanel searches every
    // tab, not just this one. positionId and isBefore are passed through to newPanel.
    Ptr<ToolbarPanel> add(const std::string& id, const std::string& name, const std::string& positionId,
                          bool isBefore) override {
        if (HOSTSIM_CALL_FAILS("ToolbarPanels.add")) return {};
        HostState& state = hostState();
        if (id.empty() || state.findPanel(id)) return {};
        // A tab that was taken away takes no panels.
        if (std::find(state.tabs.begin(), state.tabs.end(), tab_) == state.tabs.end()) return {};
        return makePanelView(state.newPanel(*tab_, id, name, positionId, isBefore));
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<ToolbarPanels, Base>(this, classType);
    }

private:
    std::shared_ptr<TabModel> tab_;
};

// Each toolbarPanels() call wraps the same TabModel in a new TabPanelsView.
class TabView final : public View<ToolbarTab> {
public:
    explicit TabView(std::shared_ptr<TabModel> model) : model_(std::move(model)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("ToolbarTab.idText")) return nullptr;
        return makeHostText(model_->id);
    }
    Ptr<ToolbarPanels> toolbarPanels() override {
        if (HOSTSIM_CALL_FAILS("ToolbarTab.toolbarPanels")) return {};
        return makeView<ToolbarPanels, TabPanelsView>(model_);
    }
    void* queryInterface(const char* classType) noexcept override { return match<ToolbarTab, Base>(this, classType); }

private:
    std::shared_ptr<TabModel> model_;
};

// Reads hostState().tabs on every call, so tabs added or taken away show at once. A missing index
// or id gives an empty pointer.
class TabListView final : public View<ToolbarTabList> {
public:
    size_t count() override { return hostState().tabs.size(); }
    Ptr<ToolbarTab> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("ToolbarTabList.item")) return {};
        const auto& tabs = hostState().tabs;
        return index < tabs.size() ? makeView<ToolbarTab, TabView>(tabs[index]) : Ptr<ToolbarTab>();
    }
    Ptr<ToolbarTab> itemById(const std::string& id) override {
        if (HOSTSIM_CALL_FAILS("ToolbarTabList.itemById")) return {};
        for (const auto& tab : hostState().tabs)
            if (tab->id == id) return makeView<ToolbarTab, TabView>(tab);
        return {};
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<ToolbarTabList, Base>(this, classType);
    }
};

// RetryCancel answers Retry. YesNo and YesNoCancel answer Yes. Every other button type, including
// OK-only, answers OK.
DialogResults answerFor(MessageBoxButtonTypes buttons) {
    // Nobody sits at the simulated host: every box is answered with its
    // affirmative button at once.
    switch (buttons) {
    case RetryCancelButtonType: return DialogRetry;
    case YesNoButtonType:
    case YesNoCancelButtonType: return DialogYes;
    default: return DialogOK;
    }
}

// messageBox has no failure check: every box is recorded in the host state, with buttons and icon
// stored as int, before it is answered. The list views it hands out carry no state and read
// hostState() when called.
class UserInterfaceView final : public View<UserInterface> {
public:
    DialogResults messageBox(const std::string& text, const std::string& title, MessageBoxButtonTypes buttons,
                             MessageBoxIconTypes icon) override {
        hostState().recordMessageBox(MessageBoxRecord{text, title, static_cast<int>(buttons), static_cast<int>(icon)});
        return answerFor(buttons);
    }
    Ptr<WorkspaceEvent> workspaceActivated() override {
        if (HOSTSIM_CALL_FAILS("UserInterface.workspaceActivated")) return {};
        return makeEventView<WorkspaceEvent>(hostState().workspaceActivated);
    }
    Ptr<CommandDefinitions> commandDefinitions() override {
        if (HOSTSIM_CALL_FAILS("UserInterface.commandDefinitions")) return {};
        return makeView<CommandDefinitions, DefinitionsView>();
    }
    Ptr<ToolbarPanelList> allToolbarPanels() override {
        if (HOSTSIM_CALL_FAILS("UserInterface.allToolbarPanels")) return {};
        return makeView<ToolbarPanelList, PanelListView>();
    }
    Ptr<ToolbarTabList> allToolbarTabs() override {
        if (HOSTSIM_CALL_FAILS("UserInterface.allToolbarTabs")) return {};
        return makeView<ToolbarTabList, TabListView>();
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<UserInterface, Base>(this, classType);
    }
};

}  // namespace

// Entry points outside the anonymous namespace. The host builds its views of the user interface
// and of commands through these.
Ptr<UserInterface> makeUserInterfaceView() { return makeView<UserInterface, UserInterfaceView>(); }

// Wraps a CommandModel owned elsewhere; the view shares it through the shared_ptr.
Ptr<Command> makeCommandView(const std::shared_ptr<CommandModel>& command) {
    return makeView<Command, CommandView>(command);
}

}  // namespace hostsim
