// Factories of the views the host API hands out, one per host interface.
// [main-thread], except makeApplicationView (any thread).
#pragma once

#include <memory>
#include <string>

#include "hostsim/model.h"

namespace hostsim {

using velmora::core::Ptr;

// Each factory returns its view as a velmora::core::Ptr of the interface it implements, never the
// concrete view type.
Ptr<velmora::core::Application> makeApplicationView();
Ptr<velmora::core::UserInterface> makeUserInterfaceView();

// The document, CAM, setup and command views each take their part of the host's model by shared
// pointer; the workspace view is named by its id string alone.
Ptr<velmora::core::Document> makeDocumentView(const std::shared_ptr<DocumentModel>& document);
Ptr<velmora::cam::CAM> makeCamView(const std::shared_ptr<CamModel>& cam);
Ptr<velmora::cam::Setup> makeSetupView(const std::shared_ptr<SetupModel>& setup);
Ptr<velmora::core::Workspace> makeWorkspaceView(const std::string& id);
Ptr<velmora::core::Command> makeCommandView(const std::shared_ptr<CommandModel>& command);

// The event-argument factories take a view the caller already holds, not a model, so the arguments
// carry that document, workspace, setup or command view.
Ptr<velmora::core::DocumentEventArgs> makeDocumentEventArgs(const Ptr<velmora::core::Document>& document);
Ptr<velmora::core::WorkspaceEventArgs> makeWorkspaceEventArgs(const Ptr<velmora::core::Workspace>& workspace);
Ptr<velmora::cam::SetupEventArgs> makeSetupEventArgs(const Ptr<velmora::cam::Setup>& setup);
Ptr<velmora::cam::SetupChangeEventArgs> makeSetupChangeEventArgs(const Ptr<velmora::cam::Setup>& setup);
Ptr<velmora::core::CommandCreatedEventArgs> makeCommandCreatedEventArgs(const Ptr<velmora::core::Command>& command);
Ptr<velmora::core::CommandEventArgs> makeCommandEventArgs(const Ptr<velmora::core::Command>& command);
// The custom event carries only its text.
Ptr<velmora::core::CustomEventArgs> makeCustomEventArgs(const std::string& additionalInfo);

}  // namespace hostsim
