/// @file
/// The five handlers through which host command events reach a CommandBase's
/// hooks. The CommandBase owns them (shared pointers); the host only keeps them
/// registered and never owns or deletes them. Each holds a plain back-pointer
/// to the command it serves, which must outlive its registrations. Each
/// remembers the host events it is attached to and takes itself off them when
/// it goes, whether or not the host's UI can still be reached then.
///
/// notify() runs on the host's main thread and never lets an exception out: a
/// failure is logged as "Failed <text>" under "<Class>::notify".
#pragma once

#include "host/host.h"
#include "zova/commands/handler_attachments.h"
#include "zova/export.h"

namespace ZOVA {

class CommandBase;

/// Registered with the host command definition's command-created event: ties
/// the other four handlers to the new command, then calls onCreate().
class ZOVA_API CommandCreatedHandler : public velmora::core::CommandCreatedEventHandler {
public:
    /// Serves `command`, which must outlive every registration of the handler.
    explicit CommandCreatedHandler(CommandBase* command);
    /// Takes the handler off every host event it is still on.
    ~CommandCreatedHandler() override;
    void notify(const velmora::core::Ptr<velmora::core::CommandCreatedEventArgs>& eventArgs) override;

    /// Adds this handler to the definition's command-created event; the host's
    /// failures pass through.
    void attachTo(const velmora::core::Ptr<velmora::core::CommandDefinition>& definition);
    /// Takes this handler off every event it is on; never throws.
    void detachAll() noexcept;
    // Whether it is on a command definition's event.
    bool attached() const noexcept;

    /// The command served; not owned.
    CommandBase* command;

private:
    HandlerAttachments<velmora::core::CommandCreatedEventHandler, velmora::core::CommandCreatedEvent>
        attachments;
};

/// Registered with a created command's destroy event: calls onDestroy(), then
/// detaches the four command handlers again.
class ZOVA_API CommandDestroyHandler : public velmora::core::CommandEventHandler {
public:
    /// Serves `command`, which must outlive every registration of the handler.
    explicit CommandDestroyHandler(CommandBase* command);
    /// Takes the handler off every host event it is still on.
    ~CommandDestroyHandler() override;
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    /// @{
    /// Adds this handler to its event of a created host command, and takes it
    /// off again. CommandBase calls them; the host's failures pass through.
    void attachTo(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    void detachFrom(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    /// @}
    /// Takes this handler off every event it is on; never throws.
    void detachAll() noexcept;
    /// Whether the host may still hold it (an event it is on, or one whose
    /// removal the host refused).
    bool attached() const noexcept;

    /// The command served; not owned.
    CommandBase* command;

private:
    HandlerAttachments<velmora::core::CommandEventHandler, velmora::core::CommandEvent> attachments;
};

/// Registered with a created command's execute event: calls onExecute().
class ZOVA_API CommandExecuteHandler : public velmora::core::CommandEventHandler {
public:
    /// Serves `command`, which must outlive every registration of the handler.
    explicit CommandExecuteHandler(CommandBase* command);
    /// Takes the handler off every host event it is still on.
    ~CommandExecuteHandler() override;
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    /// @{
    /// Adds this handler to its event of a created host command, and takes it
    /// off again. CommandBase calls them; the host's failures pass through.
    void attachTo(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    void detachFrom(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    /// @}
    /// Takes this handler off every event it is on; never throws.
    void detachAll() noexcept;
    /// Whether the host may still hold it (an event it is on, or one whose
    /// removal the host refused).
    bool attached() const noexcept;

    /// The command served; not owned.
    CommandBase* command;

private:
    HandlerAttachments<velmora::core::CommandEventHandler, velmora::core::CommandEvent> attachments;
};

/// Registered with a created command's execute-preview event: calls onPreview().
class ZOVA_API CommandExecutePreviewHandler : public velmora::core::CommandEventHandler {
public:
    /// Serves `command`, which must outlive every registration of the handler.
    explicit CommandExecutePreviewHandler(CommandBase* command);
    /// Takes the handler off every host event it is still on.
    ~CommandExecutePreviewHandler() override;
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    /// @{
    /// Adds this handler to its event of a created host command, and takes it
    /// off again. CommandBase calls them; the host's failures pass through.
    void attachTo(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    void detachFrom(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    /// @}
    /// Takes this handler off every event it is on; never throws.
    void detachAll() noexcept;
    /// Whether the host may still hold it (an event it is on, or one whose
    /// removal the host refused).
    bool attached() const noexcept;

    /// The command served; not owned.
    CommandBase* command;

private:
    HandlerAttachments<velmora::core::CommandEventHandler, velmora::core::CommandEvent> attachments;
};

/// Registered with a created command's input-changed event: calls onInputChanged().
class ZOVA_API CommandInputChangeHandler : public velmora::core::InputChangedEventHandler {
public:
    /// Serves `command`, which must outlive every registration of the handler.
    explicit CommandInputChangeHandler(CommandBase* command);
    /// Takes the handler off every host event it is still on.
    ~CommandInputChangeHandler() override;
    void notify(const velmora::core::Ptr<velmora::core::InputChangedEventArgs>& eventArgs) override;

    /// @{
    /// Adds this handler to its event of a created host command, and takes it
    /// off again. CommandBase calls them; the host's failures pass through.
    void attachTo(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    void detachFrom(const velmora::core::Ptr<velmora::core::Command>& hostCommand);
    /// @}
    /// Takes this handler off every event it is on; never throws.
    void detachAll() noexcept;
    /// Whether the host may still hold it (an event it is on, or one whose
    /// removal the host refused).
    bool attached() const noexcept;

    /// The command served; not owned.
    CommandBase* command;

private:
    HandlerAttachments<velmora::core::InputChangedEventHandler, velmora::core::InputChangedEvent> attachments;
};

}  // namespace ZOVA
