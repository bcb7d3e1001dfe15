// The arguments the host passes with its events.
#include "hostsim/host_calls.h"
#include "hostsim/views.h"

namespace hostsim {
namespace {

using namespace velmora::core;
using velmora::cam::Setup;
using velmora::cam::SetupChangeEventArgs;
using velmora::cam::SetupEventArgs;

// Returns the Document given at creation on every call, or an empty pointer when
// HOSTSIM_CALL_FAILS reports this call as failing. Every other args view in this file follows the
// same pattern with its own call name.
class DocumentArgsView final : public View<DocumentEventArgs> {
public:
    explicit DocumentArgsView(Ptr<Document> document) : document_(std::move(document)) {}
    Ptr<Document> document() override {
        if (HOSTSIM_CALL_FAILS("DocumentEventArgs.document")) return {};
        return document_;
    }
    // Answers as DocumentEventArgs, EventArgs and Base, so a handler that got generic EventArgs
    // can ask for this type.
    void* queryInterface(const char* classType) noexcept override {
        return match<DocumentEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Document> document_;
};

// Stores the workspace view itself; its id is read through that view, not kept here.
class WorkspaceArgsView final : public View<WorkspaceEventArgs> {
public:
    explicit WorkspaceArgsView(Ptr<Workspace> workspace) : workspace_(std::move(workspace)) {}
    Ptr<Workspace> workspace() override {
        if (HOSTSIM_CALL_FAILS("WorkspaceEventArgs.workspace")) return {};
        return workspace_;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<WorkspaceEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Workspace> workspace_;
};

// SetupEventArgs and SetupChangeEventArgs hold a setup in the same way but are separate classes
// with separate call names, so a failure can be set for one kind of event without touching the
// other.
class SetupArgsView final : public View<SetupEventArgs> {
public:
    explicit SetupArgsView(Ptr<Setup> setup) : setup_(std::move(setup)) {}
    Ptr<Setup> setup() override {
        if (HOSTSIM_CALL_FAILS("SetupEventArgs.setup")) return {};
        return setup_;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<SetupEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Setup> setup_;
};

class SetupChangeArgsView final : public View<SetupChangeEventArgs> {
public:
    explicit SetupChangeArgsView(Ptr<Setup> setup) : setup_(std::move(setup)) {}
    Ptr<Setup> setup() override {
        if (HOSTSIM_CALL_FAILS("SetupChangeEventArgs.setup")) return {};
        return setup_;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<SetupChangeEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Setup> setup_;
};

// Carries the command for command creation events; command() returns the pointer given at
// creation.
class CommandCreatedArgsView final : public View<CommandCreatedEventArgs> {
public:
    explicit CommandCreatedArgsView(Ptr<Command> command) : command_(std::move(command)) {}
    Ptr<Command> command() override {
        if (HOSTSIM_CALL_FAILS("CommandCreatedEventArgs.command")) return {};
        return command_;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CommandCreatedEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Command> command_;
};

// Differs from the creation-event view only in its interface type and its call name.
class CommandArgsView final : public View<CommandEventArgs> {
public:
    explicit CommandArgsView(Ptr<Command> command) : command_(std::move(command)) {}
    Ptr<Command> command() override {
        if (HOSTSIM_CALL_FAILS("CommandEventArgs.command")) return {};
        return command_;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CommandEventArgs, EventArgs, Base>(this, classType);
    }

private:
    Ptr<Command> command_;
};

// Keeps its own string, and each additionalInfoText call makes a new host text from it.
class CustomArgsView final : public View<CustomEventArgs> {
public:
    explicit CustomArgsView(std::string info) : info_(std::move(info)) {}
    char* additionalInfoText() override {
        if (HOSTSIM_CALL_FAILS("CustomEventArgs.additionalInfoText")) return nullptr;
        return makeHostText(info_);
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CustomEventArgs, EventArgs, Base>(this, classType);
    }

private:
    std::string info_;
};

}  // namespace

// Each factory builds a new args view on every call; nothing is cached, so two events never share
// one args object.
Ptr<DocumentEventArgs> makeDocumentEventArgs(const Ptr<Document>& document) {
    return makeView<DocumentEventArgs, DocumentArgsView>(document);
}
Ptr<WorkspaceEventArgs> makeWorkspaceEventArgs(const Ptr<Workspace>& workspace) {
    return makeView<WorkspaceEventArgs, WorkspaceArgsView>(workspace);
}
Ptr<SetupEventArgs> makeSetupEventArgs(const Ptr<Setup>& setup) {
    return makeView<SetupEventArgs, SetupArgsView>(setup);
}
Ptr<SetupChangeEventArgs> makeSetupChangeEventArgs(const Ptr<Setup>& setup) {
    return makeView<SetupChangeEventArgs, SetupChangeArgsView>(setup);
}
Ptr<CommandCreatedEventArgs> makeCommandCreatedEventArgs(const Ptr<Command>& command) {
    return makeView<CommandCreatedEventArgs, CommandCreatedArgsView>(command);
}
Ptr<CommandEventArgs> makeCommandEventArgs(const Ptr<Command>& command) {
    return makeView<CommandEventArgs, CommandArgsView>(command);
}
// The constructor takes the string by value, so later changes to the caller's string do not reach
// the handler.
Ptr<CustomEventArgs> makeCustomEventArgs(const std::string& additionalInfo) {
    return makeView<CustomEventArgs, CustomArgsView>(additionalInfo);
}

}  // namespace hostsim
