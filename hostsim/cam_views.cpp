// Views of the CAM product: setups, machines, the CAM events and the 3MF export.
#include "hostsim/host_calls.h"
#include "hostsim/machine_file.h"
#include "hostsim/threemf_writer.h"
#include "hostsim/views.h"

namespace hostsim {
namespace {

using velmora::cam::CAM;
using velmora::cam::Machine;
using velmora::cam::Setup;
using velmora::cam::SetupChangeEvent;
using velmora::cam::SetupEvent;
using velmora::cam::Setups;
using velmora::core::Base;
using velmora::core::Product;

class MachineView final : public View<Machine> {
public:
    explicit MachineView(std::shared_ptr<MachineModel> model) : model_(std::move(model)) {}
    char* idText() override {
        if (HOSTSIM_CALL_FAILS("Machine.idText")) return nullptr;
        return makeHostText(model_->spec.id);
    }
    char* vendorText() override {
        if (HOSTSIM_CALL_FAILS("Machine.vendorText")) return nullptr;
        return makeHostText(model_->spec.vendor);
    }
    char* modelText() override {
        if (HOSTSIM_CALL_FAILS("Machine.modelText")) return nullptr;
        return makeHostText(model_->spec.model);
    }
    char* descriptionText() override {
        if (HOSTSIM_CALL_FAILS("Machine.descriptionText")) return nullptr;
        return makeHostText(model_->spec.description);
    }
    bool writeToFile(int format, const std::string& path) override {
        if (HOSTSIM_CALL_FAILS("Machine.writeToFile")) return false;
        // The host makes its own temporary folder when it starts (reset); only
        // a write that fails makes it again (say the user removed it) and
        // tries once more, so that a write costs one open, write and close.
        // Whatever other folder the caller names is the caller's business.
        if (writeMachineFile(model_->spec, format, path)) return true;
        hostState().ensureTemporaryFolder();
        return writeMachineFile(model_->spec, format, path);
    }
    void* queryInterface(const char* classType) noexcept override { return match<Machine, Base>(this, classType); }

private:
    std::shared_ptr<MachineModel> model_;
};

class SetupView final : public View<Setup> {
public:
    explicit SetupView(std::shared_ptr<SetupModel> model) : model_(std::move(model)) {}
    char* nameText() override {
        if (HOSTSIM_CALL_FAILS("Setup.nameText")) return nullptr;
        return makeHostText(model_->name);
    }
    int operationId() override { return model_->operationId; }
    bool isActive() override {
        if (HOSTSIM_CALL_FAILS("Setup.isActive")) return false;
        return model_->alive && model_->active;
    }
    Ptr<Machine> machine() override {
        if (HOSTSIM_CALL_FAILS("Setup.machine")) return {};
        if (!model_->machine) return {};
        return makeView<Machine, MachineView>(model_->machine);
    }
    void* queryInterface(const char* classType) noexcept override { return match<Setup, Base>(this, classType); }

private:
    std::shared_ptr<SetupModel> model_;
};

class SetupsView final : public View<Setups> {
public:
    explicit SetupsView(std::shared_ptr<CamModel> cam) : cam_(std::move(cam)) {}
    size_t count() override { return cam_->setups.size(); }
    Ptr<Setup> item(size_t index) override {
        if (HOSTSIM_CALL_FAILS("Setups.item")) return {};
        if (index >= cam_->setups.size()) return {};
        return makeSetupView(cam_->setups[index]);
    }
    Ptr<Setup> itemByOperationId(int operationId) override {
        if (HOSTSIM_CALL_FAILS("Setups.itemByOperationId")) return {};
        for (const auto& setup : cam_->setups)
            if (setup->operationId == operationId) return makeSetupView(setup);
        return {};
    }
    void* queryInterface(const char* classType) noexcept override { return match<Setups, Base>(this, classType); }

private:
    std::shared_ptr<CamModel> cam_;
};

class CamView final : public View<CAM> {
public:
    explicit CamView(std::shared_ptr<CamModel> model) : model_(std::move(model)) {}
    char* productTypeText() override {
        if (HOSTSIM_CALL_FAILS("Product.productTypeText")) return nullptr;
        return makeHostText(std::string("CAMProductType"));
    }
    Ptr<Setups> setups() override {
        if (HOSTSIM_CALL_FAILS("CAM.setups")) return {};
        return makeView<Setups, SetupsView>(model_);
    }
    Ptr<SetupEvent> setupCreated() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupCreated")) return {};
        return makeEventView<SetupEvent>(model_->setupCreated);
    }
    Ptr<SetupEvent> setupDestroying() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupDestroying")) return {};
        return makeEventView<SetupEvent>(model_->setupDestroying);
    }
    Ptr<SetupEvent> setupActivated() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupActivated")) return {};
        return makeEventView<SetupEvent>(model_->setupActivated);
    }
    Ptr<SetupEvent> setupActivating() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupActivating")) return {};
        return makeEventView<SetupEvent>(model_->setupActivating);
    }
    Ptr<SetupEvent> setupDeactivated() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupDeactivated")) return {};
        return makeEventView<SetupEvent>(model_->setupDeactivated);
    }
    Ptr<SetupEvent> setupDeactivating() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupDeactivating")) return {};
        return makeEventView<SetupEvent>(model_->setupDeactivating);
    }
    Ptr<SetupChangeEvent> setupChanged() override {
        if (HOSTSIM_CALL_FAILS("CAM.setupChanged")) return {};
        return makeEventView<SetupChangeEvent>(model_->setupChanged);
    }

    bool export3MF(const std::string& filePath, const std::string& /*setupName*/, const std::string& /*options*/,
                   bool /*includeSupports*/, bool /*openInViewer*/) override {
        if (HOSTSIM_CALL_FAILS("CAM.export3MF")) return false;
        HostState& state = hostState();
        auto document = model_->document.lock();
        if (!document || !document->alive || !model_->alive) return false;
        state.ensureTemporaryFolder();
        if (state.exportFails) return false;
        if (!writeThreeMF(filePath, document->bodies)) return false;
        state.exports.push_back(filePath);
        return true;
    }
    void* queryInterface(const char* classType) noexcept override {
        return match<CAM, Product, Base>(this, classType);
    }

private:
    std::shared_ptr<CamModel> model_;
};

}  // namespace

Ptr<CAM> makeCamView(const std::shared_ptr<CamModel>& cam) { return makeView<CAM, CamView>(cam); }

Ptr<Setup> makeSetupView(const std::shared_ptr<SetupModel>& setup) { return makeView<Setup, SetupView>(setup); }

}  // namespace hostsim
