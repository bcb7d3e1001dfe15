// The host calls that can fail, in one table: every method of the host API
// (host/*.h) that answers a host object, a bool or a host text, named
// "Class.method" after the class that declares it (for the template Event<H>:
// the concrete event class), with the form its failure takes. A test checks
// the table against host/*.h, so a new host method cannot go without one.
//
// Answers that have no failure form are listed apart (kHostCallsWithoutFailure):
// counts, ints (operation ids, the language), the message box's dialog result
// and queryInterface.
//
// Every view method of a call in the table starts with
//     if (HOSTSIM_CALL_FAILS("Setups.item")) return {};
// which names the call at compile time (a name not in the table does not
// compile) and asks the fault state whether this call answers its failure
// form; it also counts the call for the sweep. Any thread.
#pragma once

#include <cstddef>
#include <iterator>
#include <stdexcept>
#include <type_traits>

namespace hostsim {

struct HostCall {
    const char* name;
    const char* failureForm;
};

inline constexpr const char* kEmptyObject = "empty object";
inline constexpr const char* kFalse = "false";
inline constexpr const char* kNullText = "null text";

// clang-format off
inline constexpr HostCall kHostCalls[] = {
    // application.h
    {"Application.get", kEmptyObject},
    {"Application.userInterface", kEmptyObject},
    {"Application.documents", kEmptyObject},
    {"Application.activeDocument", kEmptyObject},
    {"Application.preferences", kEmptyObject},
    {"Application.documentOpened", kEmptyObject},
    {"Application.documentCreated", kEmptyObject},
    {"Application.documentActivating", kEmptyObject},
    {"Application.documentActivated", kEmptyObject},
    {"Application.documentDeactivating", kEmptyObject},
    {"Application.documentClosing", kEmptyObject},
    {"Application.registerCustomEvent", kEmptyObject},
    {"Application.fireCustomEvent", kFalse},
    {"Application.unregisterCustomEvent", kFalse},
    {"Preferences.generalPreferences", kEmptyObject},
    // documents.h
    {"Attribute.groupNameText", kNullText},
    {"Attribute.nameText", kNullText},
    {"Attribute.valueText", kNullText},
    {"Attribute.setValue", kFalse},
    {"Attributes.item", kEmptyObject},
    {"Attributes.itemByName", kEmptyObject},
    {"Attributes.add", kEmptyObject},
    {"Product.productTypeText", kNullText},
    {"Products.item", kEmptyObject},
    {"Products.itemByProductType", kEmptyObject},
    {"Document.nameText", kNullText},
    {"Document.isActive", kFalse},
    {"Document.attributes", kEmptyObject},
    {"Document.products", kEmptyObject},
    {"Documents.item", kEmptyObject},
    {"Workspace.idText", kNullText},
    // cam.h
    {"Machine.idText", kNullText},
    {"Machine.vendorText", kNullText},
    {"Machine.modelText", kNullText},
    {"Machine.descriptionText", kNullText},
    {"Machine.writeToFile", kFalse},
    {"Setup.nameText", kNullText},
    {"Setup.isActive", kFalse},
    {"Setup.machine", kEmptyObject},
    {"Setups.item", kEmptyObject},
    {"Setups.itemByOperationId", kEmptyObject},
    {"CAM.setups", kEmptyObject},
    {"CAM.setupCreated", kEmptyObject},
    {"CAM.setupDestroying", kEmptyObject},
    {"CAM.setupActivated", kEmptyObject},
    {"CAM.setupActivating", kEmptyObject},
    {"CAM.setupDeactivated", kEmptyObject},
    {"CAM.setupDeactivating", kEmptyObject},
    {"CAM.setupChanged", kEmptyObject},
    {"CAM.export3MF", kFalse},
    // events.h: the arguments, and add/remove/nameText of each event class
    {"DocumentEventArgs.document", kEmptyObject},
    {"DocumentEvent.add", kFalse},
    {"DocumentEvent.remove", kFalse},
    {"DocumentEvent.nameText", kNullText},
    {"WorkspaceEventArgs.workspace", kEmptyObject},
    {"WorkspaceEvent.add", kFalse},
    {"WorkspaceEvent.remove", kFalse},
    {"WorkspaceEvent.nameText", kNullText},
    {"CustomEventArgs.additionalInfoText", kNullText},
    {"CustomEvent.add", kFalse},
    {"CustomEvent.remove", kFalse},
    {"CustomEvent.nameText", kNullText},
    {"CustomEvent.eventIdText", kNullText},
    {"CommandCreatedEventArgs.command", kEmptyObject},
    {"CommandCreatedEvent.add", kFalse},
    {"CommandCreatedEvent.remove", kFalse},
    {"CommandCreatedEvent.nameText", kNullText},
    {"CommandEventArgs.command", kEmptyObject},
    {"CommandEvent.add", kFalse},
    {"CommandEvent.remove", kFalse},
    {"CommandEvent.nameText", kNullText},
    {"InputChangedEventArgs.command", kEmptyObject},
    {"InputChangedEventArgs.inputIdText", kNullText},
    {"InputChangedEvent.add", kFalse},
    {"InputChangedEvent.remove", kFalse},
    {"InputChangedEvent.nameText", kNullText},
    {"SetupEventArgs.setup", kEmptyObject},
    {"SetupEvent.add", kFalse},
    {"SetupEvent.remove", kFalse},
    {"SetupEvent.nameText", kNullText},
    {"SetupChangeEventArgs.setup", kEmptyObject},
    {"SetupChangeEvent.add", kFalse},
    {"SetupChangeEvent.remove", kFalse},
    {"SetupChangeEvent.nameText", kNullText},
    // user_interface.h
    {"Command.destroy", kEmptyObject},
    {"Command.execute", kEmptyObject},
    {"Command.executePreview", kEmptyObject},
    {"Command.inputChanged", kEmptyObject},
    {"CommandDefinition.idText", kNullText},
    {"CommandDefinition.nameText", kNullText},
    {"CommandDefinition.tooltipText", kNullText},
    {"CommandDefinition.resourceFolderText", kNullText},
    {"CommandDefinition.commandCreated", kEmptyObject},
    {"CommandDefinition.isValid", kFalse},
    {"CommandDefinition.deleteObject", kFalse},
    {"CommandDefinitions.item", kEmptyObject},
    {"CommandDefinitions.itemById", kEmptyObject},
    {"CommandDefinitions.addButtonDefinition", kEmptyObject},
    {"ToolbarControl.idText", kNullText},
    {"ToolbarControl.isValid", kFalse},
    {"ToolbarControl.deleteObject", kFalse},
    {"CommandControl.commandDefinition", kEmptyObject},
    {"CommandControl.isVisible", kFalse},
    {"CommandControl.setIsVisible", kFalse},
    {"CommandControl.isPromoted", kFalse},
    {"CommandControl.setIsPromoted", kFalse},
    {"ToolbarControls.item", kEmptyObject},
    {"ToolbarControls.itemById", kEmptyObject},
    {"ToolbarControls.addCommand", kEmptyObject},
    {"ToolbarPanel.idText", kNullText},
    {"ToolbarPanel.nameText", kNullText},
    {"ToolbarPanel.controls", kEmptyObject},
    {"ToolbarPanelList.item", kEmptyObject},
    {"ToolbarPanelList.itemById", kEmptyObject},
    {"ToolbarPanels.item", kEmptyObject},
    {"ToolbarPanels.itemById", kEmptyObject},
    {"ToolbarPanels.add", kEmptyObject},
    {"ToolbarTab.idText", kNullText},
    {"ToolbarTab.toolbarPanels", kEmptyObject},
    {"ToolbarTabList.item", kEmptyObject},
    {"ToolbarTabList.itemById", kEmptyObject},
    {"UserInterface.workspaceActivated", kEmptyObject},
    {"UserInterface.commandDefinitions", kEmptyObject},
    {"UserInterface.allToolbarPanels", kEmptyObject},
    {"UserInterface.allToolbarTabs", kEmptyObject},
};
// clang-format on

inline constexpr size_t kHostCallCount = std::size(kHostCalls);

// The host calls whose answer has no failure form, and what they answer.
struct HostCallWithoutFailure {
    const char* name;
    const char* answers;
};
inline constexpr HostCallWithoutFailure kHostCallsWithoutFailure[] = {
    {"Base.queryInterface", "the object as another interface, or null when it is none"},
    {"GeneralPreferences.userLanguage", "a language number"},
    {"Attributes.count", "a count"},
    {"Products.count", "a count"},
    {"Documents.count", "a count"},
    {"Setup.operationId", "an operation id"},
    {"Setups.count", "a count"},
    {"CommandDefinitions.count", "a count"},
    {"ToolbarControls.count", "a count"},
    {"ToolbarPanelList.count", "a count"},
    {"ToolbarPanels.count", "a count"},
    {"ToolbarTabList.count", "a count"},
    {"UserInterface.messageBox", "the button the user chose"},
};

constexpr bool sameCallName(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return *a == *b;
}

// The index of a call in kHostCalls; in a constant expression a name that is
// not there does not compile.
constexpr size_t hostCallIndex(const char* name) {
    for (size_t i = 0; i < kHostCallCount; ++i)
        if (sameCallName(kHostCalls[i].name, name)) return i;
    throw std::logic_error("not a host call in the table");
}

// Whether this call of `call` (an index in kHostCalls) answers its failure
// form; counts the call either way. Any thread.
bool shouldFail(size_t call);

// Back to nothing armed and nothing counted; the calling thread is the main
// thread from now on (Host::reset).
void resetCallFaults();

// The calls made from here on, on this thread, are made within the delivery
// of a custom event: the sweep does not count them (see Host::countedCalls).
class CustomDeliveryScope {
public:
    CustomDeliveryScope();
    ~CustomDeliveryScope();
    CustomDeliveryScope(const CustomDeliveryScope&) = delete;
    CustomDeliveryScope& operator=(const CustomDeliveryScope&) = delete;
};

}  // namespace hostsim

#define HOSTSIM_CALL_FAILS(name) \
    (::hostsim::shouldFail(std::integral_constant<std::size_t, ::hostsim::hostCallIndex(name)>::value))
