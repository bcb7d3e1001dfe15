// The five handlers through which host command events reach a CommandBase's
// hooks. The CommandBase owns them (shared pointers); the host only keeps them
// registered and never owns or deletes them. Each holds a plain back-pointer
// to the command it serves, which must outlive its registrations.
//
// notify() runs on the host's main thread and never lets an exception out: a
// failure is logged as "Failed <text>" under "<Class>::notify".
#pragma once

#include "host/host.h"
#include "zova/export.h"

namespace ZOVA {

class CommandBase;

// Registered with the host command definition's command-created event: ties
// the other four handlers to the new command, then calls onCreate().
class ZOVA_API CommandCreatedHandler : public velmora::core::CommandCreatedEventHandler {
public:
    explicit CommandCreatedHandler(CommandBase* command);
    void notify(const velmora::core::Ptr<velmora::core::CommandCreatedEventArgs>& eventArgs) override;

    CommandBase* command;
};

// Registered with a created command's destroy event: calls onDestroy(), then
// detaches the four command handlers again.
class ZOVA_API CommandDestroyHandler : public velmora::core::CommandEventHandler {
public:
    explicit CommandDestroyHandler(CommandBase* command);
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    CommandBase* command;
};

// Registered with a created command's execute event: calls onExecute().
class ZOVA_API CommandExecuteHandler : public velmora::core::CommandEventHandler {
public:
    explicit CommandExecuteHandler(CommandBase* command);
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    CommandBase* command;
};

// Registered with a created command's execute-preview event: calls onPreview().
class ZOVA_API CommandExecutePreviewHandler : public velmora::core::CommandEventHandler {
public:
    explicit CommandExecutePreviewHandler(CommandBase* command);
    void notify(const velmora::core::Ptr<velmora::core::CommandEventArgs>& eventArgs) override;

    CommandBase* command;
};

// Registered with a created command's input-changed event: calls onInputChanged().
class ZOVA_API CommandInputChangeHandler : public velmora::core::InputChangedEventHandler {
public:
    explicit CommandInputChangeHandler(CommandBase* command);
    void notify(const velmora::core::Ptr<velmora::core::InputChangedEventArgs>& eventArgs) override;

    CommandBase* command;
};

}  // namespace ZOVA
