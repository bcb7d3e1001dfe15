// Fault: a click on the machine's button makes the machine free that very
// command, while its button is shown and its handlers are being called.
#include "tests/validate/faulty_machine.h"

namespace {

class FreeingCommand : public faulty::FaultyCommand {
public:
    FreeingCommand(std::shared_ptr<faulty::FaultyCommand>* owner, const std::string& id,
                   const ZOVA::CommandDefinition& definition)
        : FaultyCommand(id, definition), owner_(owner) {}
    void onExecute() override { owner_->reset(); }

private:
    std::shared_ptr<faulty::FaultyCommand>* owner_;
};

class FreesShownCommand : public faulty::FaultyPrinter {
public:
    FreesShownCommand(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : FaultyPrinter(std::move(uuid), operation, std::move(family)) {
        command = std::make_shared<FreeingCommand>(&command, "FaultyButton", buttonDefinition());
    }
};

}  // namespace

FAULTY_ADDIN(FreesShownCommand, "Frees a shown command")
