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

class SetupRecorder : public velmora::cam::SetupEventHandler {
public:
    SetupRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<velmora::cam::SetupEventArgs>& args) override {
        std::string name = "(no arguments)";
        if (args) name = args->setup() ? args->setup()->name() : "(no setup)";
        journal_.push_back(label_ + " " + name);
    }

private:
    Journal& journal_;
    std::string label_;
};

class SetupChangeRecorder : public velmora::cam::SetupChangeEventHandler {
public:
    SetupChangeRecorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}
    void notify(const Ptr<velmora::cam::SetupChangeEventArgs>& args) override {
        std::string name = "(no arguments)";
        if (args) name = args->setup() ? args->setup()->name() : "(no setup)";
        journal_.push_back(label_ + " " + name);
    }

private:
    Journal& journal_;
    std::string label_;
};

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
