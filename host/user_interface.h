/// @file
/// The host's user interface: message boxes, command definitions, toolbar tabs,
/// panels and controls, commands and the workspace event. [main-thread] for
/// every call.
#pragma once

#include "host/events.h"

namespace velmora::core {

/// The buttons of a message box.
enum MessageBoxButtonTypes {
    OKButtonType = 0,
    OKCancelButtonType = 1,
    RetryCancelButtonType = 2,
    YesNoButtonType = 3,
    YesNoCancelButtonType = 4,
};

/// The icon of a message box.
enum MessageBoxIconTypes {
    NoIconIconType = 0,
    InformationIconType = 1,
    WarningIconType = 2,
    CriticalIconType = 3,
    QuestionIconType = 4,
};

/// The button the user closed a message box with (DialogError: it was not shown).
enum DialogResults {
    DialogError = -1,
    DialogOK = 0,
    DialogCancel = 1,
    DialogNo = 2,
    DialogYes = 3,
    DialogRetry = 4,
};

/// A running instance of a command, made by the host each time the user starts
/// the command's definition.
class Command : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::Command"; }
    /// @{
    /// The command's events: it ends (destroy), the user confirmed it (execute;
    /// for a button: the click), the host asks for a preview (executePreview), an
    /// input's value changed (inputChanged).
    virtual Ptr<CommandEvent> destroy() = 0;
    virtual Ptr<CommandEvent> execute() = 0;
    virtual Ptr<CommandEvent> executePreview() = 0;
    virtual Ptr<InputChangedEvent> inputChanged() = 0;
    /// @}

protected:
    ~Command() = default;
};

/// A button the host knows under a unique id.
class CommandDefinition : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandDefinition"; }
    /// The id as a host text: the caller owns it and frees it with deallocateArray() (id() does both).
    virtual char* idText() = 0;
    /// The name as a host text: the caller owns it and frees it with deallocateArray() (name() does both).
    virtual char* nameText() = 0;
    /// The tooltip as a host text: the caller owns it and frees it with deallocateArray() (tooltip() does
    /// both).
    virtual char* tooltipText() = 0;
    /// The resource folder as a host text: the caller owns it and frees it with deallocateArray()
    /// (resourceFolder() does both).
    virtual char* resourceFolderText() = 0;
    /// Raised when the user starts the command.
    virtual Ptr<CommandCreatedEvent> commandCreated() = 0;
    /// False once the definition was deleted.
    virtual bool isValid() = 0;
    /// Removes the definition and every handler attached to it.
    virtual bool deleteObject() = 0;

    /// The id, copied out of idText(), which it frees.
    std::string id() { return adoptHostText(idText()); }
    /// The name, copied out of nameText(), which it frees.
    std::string name() { return adoptHostText(nameText()); }
    /// The tooltip, copied out of tooltipText(), which it frees.
    std::string tooltip() { return adoptHostText(tooltipText()); }
    /// The resource folder, copied out of resourceFolderText(), which it frees.
    std::string resourceFolder() { return adoptHostText(resourceFolderText()); }

protected:
    ~CommandDefinition() = default;
};

/// Every command definition of the host, of all add-ins.
class CommandDefinitions : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandDefinitions"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<CommandDefinition> item(size_t index) = 0;
    /// The item whose id is `id`; empty when there is none.
    virtual Ptr<CommandDefinition> itemById(const std::string& id) = 0;
    /// Empty when the id is taken.
    virtual Ptr<CommandDefinition> addButtonDefinition(const std::string& id, const std::string& name,
                                                       const std::string& tooltip,
                                                       const std::string& resourceFolder) = 0;

protected:
    ~CommandDefinitions() = default;
};

/// Anything placed in a toolbar panel.
class ToolbarControl : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarControl"; }
    /// The id as a host text: the caller owns it and frees it with deallocateArray() (id() does both).
    virtual char* idText() = 0;
    /// False once the control was deleted.
    virtual bool isValid() = 0;
    /// Removes the control from its panel; false when it was gone already.
    virtual bool deleteObject() = 0;

    /// The id, copied out of idText(), which it frees.
    std::string id() { return adoptHostText(idText()); }

protected:
    ~ToolbarControl() = default;
};

/// A control that shows a command definition as a button.
class CommandControl : public ToolbarControl {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::CommandControl"; }
    /// The definition the button shows; empty when it is gone.
    virtual Ptr<CommandDefinition> commandDefinition() = 0;
    /// The two display flags: shown at all, and shown in the panel itself
    /// rather than only in its overflow menu.
    virtual bool isVisible() = 0;
    /// Sets isVisible(); false when the host refused.
    virtual bool setIsVisible(bool value) = 0;
    /// Whether it is shown in the panel itself.
    virtual bool isPromoted() = 0;
    /// Sets isPromoted(); false when the host refused.
    virtual bool setIsPromoted(bool value) = 0;

protected:
    ~CommandControl() = default;
};

/// The controls of one toolbar panel, in display order.
class ToolbarControls : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarControls"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<ToolbarControl> item(size_t index) = 0;
    /// The item whose id is `id`; empty when there is none.
    virtual Ptr<ToolbarControl> itemById(const std::string& id) = 0;
    /// Places a button for `definition`; the control takes the definition's id.
    /// `positionId` names a control to place it next to (empty: at the end),
    /// `isBefore` says on which side.
    virtual Ptr<CommandControl> addCommand(const Ptr<CommandDefinition>& definition,
                                           const std::string& positionId, bool isBefore) = 0;

protected:
    ~ToolbarControls() = default;
};

/// A toolbar panel: a named group of controls within a tab.
class ToolbarPanel : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarPanel"; }
    /// The id as a host text: the caller owns it and frees it with deallocateArray() (id() does both).
    virtual char* idText() = 0;
    /// The name as a host text: the caller owns it and frees it with deallocateArray() (name() does both).
    virtual char* nameText() = 0;
    /// The panel's controls.
    virtual Ptr<ToolbarControls> controls() = 0;

    /// The id, copied out of idText(), which it frees.
    std::string id() { return adoptHostText(idText()); }
    /// The name, copied out of nameText(), which it frees.
    std::string name() { return adoptHostText(nameText()); }

protected:
    ~ToolbarPanel() = default;
};

/// Every panel of every tab.
class ToolbarPanelList : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarPanelList"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<ToolbarPanel> item(size_t index) = 0;
    /// The item whose id is `id`; empty when there is none.
    virtual Ptr<ToolbarPanel> itemById(const std::string& id) = 0;

protected:
    ~ToolbarPanelList() = default;
};

/// The panels of one tab.
class ToolbarPanels : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarPanels"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<ToolbarPanel> item(size_t index) = 0;
    /// The item whose id is `id`; empty when there is none.
    virtual Ptr<ToolbarPanel> itemById(const std::string& id) = 0;
    /// Empty when the id is taken. Placement as for ToolbarControls::addCommand.
    virtual Ptr<ToolbarPanel> add(const std::string& id, const std::string& name,
                                  const std::string& positionId, bool isBefore) = 0;

protected:
    ~ToolbarPanels() = default;
};

/// A toolbar tab: a row of panels.
class ToolbarTab : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarTab"; }
    /// The id as a host text: the caller owns it and frees it with deallocateArray() (id() does both).
    virtual char* idText() = 0;
    /// The tab's panels.
    virtual Ptr<ToolbarPanels> toolbarPanels() = 0;

    /// The id, copied out of idText(), which it frees.
    std::string id() { return adoptHostText(idText()); }

protected:
    ~ToolbarTab() = default;
};

/// Every toolbar tab.
class ToolbarTabList : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::ToolbarTabList"; }
    /// The number of items now.
    virtual size_t count() = 0;
    /// The item at `index` (from 0); empty when `index` is not below count().
    virtual Ptr<ToolbarTab> item(size_t index) = 0;
    /// The item whose id is `id`; empty when there is none.
    virtual Ptr<ToolbarTab> itemById(const std::string& id) = 0;

protected:
    ~ToolbarTabList() = default;
};

/// The host's user interface: message boxes, command definitions, the toolbar
/// and the workspace event.
class UserInterface : public Base {
public:
    /// The interface's name, for Base::queryInterface and Ptr::cast.
    static const char* classType() { return "velmora::core::UserInterface"; }
    /// Modal; returns when the user closed the box.
    virtual DialogResults messageBox(const std::string& text, const std::string& title,
                                     MessageBoxButtonTypes buttons, MessageBoxIconTypes icon) = 0;
    /// Raised when the user switches to a workspace.
    virtual Ptr<WorkspaceEvent> workspaceActivated() = 0;
    /// Every command definition.
    virtual Ptr<CommandDefinitions> commandDefinitions() = 0;
    /// Every panel of every tab.
    virtual Ptr<ToolbarPanelList> allToolbarPanels() = 0;
    /// Every tab.
    virtual Ptr<ToolbarTabList> allToolbarTabs() = 0;

protected:
    ~UserInterface() = default;
};

}  // namespace velmora::core
