// The one implementation of ZOVA. It owns everything that lives while the
// add-in is loaded: the machine definitions, the heartbeat, the machine
// instance registry, the per-document setup-handler bundles and the document
// and workspace handlers. Handlers and the heartbeat hold plain back-pointers
// to it and never outlive it.
//
// Framework-internal. Every operation runs on the host's main thread; the
// heartbeat's timing thread never touches this object (it only fires a host
// event whose handler runs on the main thread).
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"
#include "zova/core/document_handlers.h"
#include "zova/core/document_identity.h"
#include "zova/machines/heartbeat.h"
#include "zova/machines/machine_definition.h"
#include "zova/machines/machine_instance_registry.h"
#include "zova/machines/setup_handlers.h"
#include "zova/zova.h"

namespace ZOVA {

class EXMIimpl : public ZOVA {
public:
    EXMIimpl(std::string addinName, std::vector<MachineDefinition> definitions);
    ~EXMIimpl() override;

    void run() override;
    void stop() override;

    // Document and workspace handlers: subscribed by run, unsubscribed by stop.
    void registerDocumentHandlers();
    void unregisterDocumentHandlers();
    // Attaches again a document or workspace handler whose add the host
    // refused; called at each event the framework handles, a flag test while
    // none waits. Never throws.
    void attachPendingDocumentHandlers() noexcept;
    // What the framework could not finish at an earlier event (the two
    // above and below), done at the start of each event it handles. Costs
    // two flag tests while nothing waits. Never throws.
    void catchUp() noexcept {
        attachPendingDocumentHandlers();
        attachRefusedSetupHandlers();
        endUnnamedClosedDocuments();
    }
    // Attaches again the setup handlers whose add the host refused.
    void attachRefusedSetupHandlers() noexcept;

    // Watching one document's CAM setups (null document: nothing happens).
    void registerSetupHandlers(DocumentPtr document);
    void unregisterSetupHandlers(DocumentPtr document);

    // The registry. A null setup means the document's active setup for
    // activate, and every setup of the document for deactivate and destroy.
    void ensureExtensibleMachineInstances(DocumentPtr document);
    void activateExtensibleMachineInstances(DocumentPtr document, SetupPtr setup);
    void deactivateExtensibleMachineInstances(DocumentPtr document, SetupPtr setup);
    void destroyExtensibleMachineInstances(DocumentPtr document, SetupPtr setup);
    // Every instance stored under the document UUID, whatever the host says.
    void destroyDocumentInstances(const std::string& documentUUID);

    // A document is closing whose UUID the host answered with `uuid` (empty
    // when it could not be read) and whose name is `name`: ends what is still
    // tracked for it (closed_documents.cpp). Never throws.
    void endClosedDocument(const std::string& name, const std::string& uuid) noexcept;
    // A document closed whose tracking could not be ended (the host did not
    // name it, or not tell it apart): what no open document carries any
    // longer is ended at the framework's next event.
    void endUnnamedClosedDocuments() noexcept;

    // Machine change detection. Walks over a document's setups read the
    // document's UUID once and pass it as `knownUUID`; null reads it from the
    // document.
    void handlePotentialNewMachine(DocumentPtr document, SetupPtr setup,
                                   const std::string* knownUUID = nullptr);
    void handleChangeEvent(DocumentPtr document, SetupPtr setup);

    // Delivers one beat to every registered instance.
    void onHeartBeat();
    // For code that takes an instance out of the registry: while a beat walks
    // the instances, the taken instance is kept alive until the beat ends, so
    // that the walk can hold plain pointers. Otherwise it does nothing.
    void keepUntilBeatEnds(const std::shared_ptr<IExtensibleMachine>& instance);

    // A copy of the keys of setupHandlers: the documents being watched.
    std::set<std::string> registeredDocumentUUIDs() const;

    // Fields, in the order they are built (and the reverse of teardown).
    std::string addinName;
    std::vector<MachineDefinition> definitions;
    HeartBeat heartBeat;
    // machine path -> what is known about that setup's machine and its instances
    MachineInstanceRegistry machineInstances;
    // document UUID -> the setup handlers attached for that document
    std::map<std::string, std::shared_ptr<SetupHandlers>> setupHandlers;
    std::unique_ptr<DocumentActivatedHandler> documentActivatedHandler;
    std::unique_ptr<DocumentDeactivatingHandler> documentDeactivatingHandler;
    std::unique_ptr<DocumentCreatedHandler> documentCreatedHandler;
    std::unique_ptr<DocumentOpenedHandler> documentOpenedHandler;
    std::unique_ptr<DocumentClosingHandler> documentClosingHandler;
    std::unique_ptr<CAMWorkspaceActivatedEventHandler> workspaceActivatedHandler;
    // A handler above is not attached: the host refused its add.
    bool documentHandlersPending = false;
    // A setup-handler bundle holds a handler whose add the host refused.
    bool setupHandlersPending = false;
    // A document closed whose tracking could not be ended yet.
    bool unnamedDocumentClosed = false;
    // onHeartBeat's snapshot of the instances, its storage kept from beat to
    // beat; the beats under way (a hook may start another) and the instances
    // taken out of the registry meanwhile.
    std::vector<IExtensibleMachine*> heartBeatSnapshot;
    int heartBeatsUnderWay = 0;
    std::vector<std::shared_ptr<IExtensibleMachine>> retiredDuringBeat;
};

}  // namespace ZOVA
