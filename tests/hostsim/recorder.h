// Handlers for the host tests that write down every event they get, in the
// order the host delivers them, as "<label> <document or setup name>".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/host.h"

namespace hostsimtest {

using velmora::core::Ptr;

using Journal = std::vector<std::string>;

class DocumentRecorder : public velmora::core::DocumentEventHandler {
public:
    DocumentRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<velmora::core::DocumentEventArgs>& args) override {
        std::string name = "(no arguments)";
        if (args) name = args->document() ? args->document()->name() : "(no document)";
        journal_.push_back(label_ + " " + name);
        if (then) then();
    }
    std::function<void()> then;  // runs after the entry is written

private:
    Journal& journal_;
    std::string label_;
};

// Writes "<label> <setup name>" for each setup event (or setup change event).
template <class Handler, class Args>
class SetupEventRecorder : public Handler {
public:
    SetupEventRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<Args>& args) override {
        std::string name = "(no arguments)";
        if (args) name = args->setup() ? args->setup()->name() : "(no setup)";
        journal_.push_back(label_ + " " + name);
    }

private:
    Journal& journal_;
    std::string label_;
};

using SetupRecorder = SetupEventRecorder<velmora::cam::SetupEventHandler, velmora::cam::SetupEventArgs>;
using SetupChangeRecorder =
    SetupEventRecorder<velmora::cam::SetupChangeEventHandler, velmora::cam::SetupChangeEventArgs>;

class CommandRecorder : public velmora::core::CommandEventHandler {
public:
    CommandRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<velmora::core::CommandEventArgs>& args) override {
        journal_.push_back(label_ + (args && args->command() ? "" : " (no command)"));
    }

private:
    Journal& journal_;
    std::string label_;
};

}  // namespace hostsimtest
