// The host's user interface: message boxes, command definitions, toolbar tabs,
// panels and controls, commands and the workspace event. [main-thread] for
// every call.
#pragma once

#include "host/events.h"

namespace velmora::core {

enum MessageBoxButtonTypes {
    OKButtonType = 0,
    OKCancelButtonType = 1,
    RetryCancelButtonType = 2,
    YesNoButtonType = 3,
    YesNoCancelButtonType = 4,
};

enum MessageBoxIconTypes {
    NoIconIconType = 0,
    InformationIconType = 1,
    WarningIconType = 2,
    CriticalIconType = 3,
    QuestionIconType = 4,
};

enum DialogResults {
    DialogError = -1,
    DialogOK = 0,
    DialogCancel = 1,
    DialogNo = 2,
    DialogYes = 3,
    DialogRetry = 4,
};

// A running instance of a command, made by the host each time the user starts
// the command's definition.
class Command : public Base {
public:
    static const char* classType() { return "velmora::core::Command"; }
    virtual Ptr<CommandEvent> destroy() = 0;
    virtual Ptr<CommandEvent> execute() = 0;
    virtual Ptr<CommandEvent> executePreview() = 0;
    virtual Ptr<InputChangedEvent> inputChanged() = 0;

protected:
    ~Command() = default;
};

// A button the host knows under a unique id.
class CommandDefinition : public Base {
public:
    static const char* classType() { return "velmora::core::CommandDefinition"; }
    virtual char* idText() = 0;
    virtual char* nameText() = 0;
    virtual char* tooltipText() = 0;
    virtual char* resourceFolderText() = 0;
    // Raised when the user starts the command.
    virtual Ptr<CommandCreatedEvent> commandCreated() = 0;
    // False once the definition was deleted.
    virtual bool isValid() = 0;
    // Removes the definition and every handler attached to it.
    virtual bool deleteObject() = 0;

    std::string id() { return adoptHostText(idText()); }
    std::string name() { return adoptHostText(nameText()); }
    std::string tooltip() { return adoptHostText(tooltipText()); }
    std::string resourceFolder() { return adoptHostText(resourceFolderText()); }

protected:
    ~CommandDefinition() = default;
};

class CommandDefinitions : public Base {
public:
    static const char* classType() { return "velmora::core::CommandDefinitions"; }
    virtual size_t count() = 0;
    virtual Ptr<CommandDefinition> item(size_t index) = 0;
    virtual Ptr<CommandDefinition> itemById(const std::string& id) = 0;
    // Empty when the id is taken.
    virtual Ptr<CommandDefinition> addButtonDefinition(const std::string& id, const std::string& name,
                                                       const std::string& tooltip,
                                                       const std::string& resourceFolder) = 0;

protected:
    ~CommandDefinitions() = default;
};

// Anything placed in a toolbar panel.
class ToolbarControl : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarControl"; }
    virtual char* idText() = 0;
    virtual bool isValid() = 0;
    virtual bool deleteObject() = 0;

    std::string id() { return adoptHostText(idText()); }

protected:
    ~ToolbarControl() = default;
};

// A control that shows a command definition as a button.
class CommandControl : public ToolbarControl {
public:
    static const char* classType() { return "velmora::core::CommandControl"; }
    virtual Ptr<CommandDefinition> commandDefinition() = 0;
    // The two display flags: shown at all, and shown in the panel itself
    // rather than only in its overflow menu.
    virtual bool isVisible() = 0;
    virtual bool setIsVisible(bool value) = 0;
    virtual bool isPromoted() = 0;
    virtual bool setIsPromoted(bool value) = 0;

protected:
    ~CommandControl() = default;
};

class ToolbarControls : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarControls"; }
    virtual size_t count() = 0;
    virtual Ptr<ToolbarControl> item(size_t index) = 0;
    virtual Ptr<ToolbarControl> itemById(const std::string& id) = 0;
    // Places a button for `definition`; the control takes the definition's id.
    // `positionId` names a control to place it next to (empty: at the end),
    // `isBefore` says on which side.
    virtual Ptr<CommandControl> addCommand(const Ptr<CommandDefinition>& definition,
                                           const std::string& positionId, bool isBefore) = 0;

protected:
    ~ToolbarControls() = default;
};

class ToolbarPanel : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarPanel"; }
    virtual char* idText() = 0;
    virtual char* nameText() = 0;
    virtual Ptr<ToolbarControls> controls() = 0;

    std::string id() { return adoptHostText(idText()); }
    std::string name() { return adoptHostText(nameText()); }

protected:
    ~ToolbarPanel() = default;
};

// Every panel of every tab.
class ToolbarPanelList : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarPanelList"; }
    virtual size_t count() = 0;
    virtual Ptr<ToolbarPanel> item(size_t index) = 0;
    virtual Ptr<ToolbarPanel> itemById(const std::string& id) = 0;

protected:
    ~ToolbarPanelList() = default;
};

// The panels of one tab.
class ToolbarPanels : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarPanels"; }
    virtual size_t count() = 0;
    virtual Ptr<ToolbarPanel> item(size_t index) = 0;
    virtual Ptr<ToolbarPanel> itemById(const std::string& id) = 0;
    // Empty when the id is taken. Placement as for ToolbarControls::addCommand.
    virtual Ptr<ToolbarPanel> add(const std::string& id, const std::string& name,
                                  const std::string& positionId, bool isBefore) = 0;

protected:
    ~ToolbarPanels() = default;
};

class ToolbarTab : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarTab"; }
    virtual char* idText() = 0;
    virtual Ptr<ToolbarPanels> toolbarPanels() = 0;

    std::string id() { return adoptHostText(idText()); }

protected:
    ~ToolbarTab() = default;
};

class ToolbarTabList : public Base {
public:
    static const char* classType() { return "velmora::core::ToolbarTabList"; }
    virtual size_t count() = 0;
    virtual Ptr<ToolbarTab> item(size_t index) = 0;
    virtual Ptr<ToolbarTab> itemById(const std::string& id) = 0;

protected:
    ~ToolbarTabList() = default;
};

class UserInterface : public Base {
public:
    static const char* classType() { return "velmora::core::UserInterface"; }
    // Modal; returns when the user closed the box.
    virtual DialogResults messageBox(const std::string& text, const std::string& title,
                                     MessageBoxButtonTypes buttons, MessageBoxIconTypes icon) = 0;
    virtual Ptr<WorkspaceEvent> workspaceActivated() = 0;
    virtual Ptr<CommandDefinitions> commandDefinitions() = 0;
    virtual Ptr<ToolbarPanelList> allToolbarPanels() = 0;
    virtual Ptr<ToolbarTabList> allToolbarTabs() = 0;

protected:
    ~UserInterface() = default;
};

}  // namespace velmora::core
