// Fault: when its setup changes, the machine frees its command while the
// button is shown, and later stops the command it freed.
#include "tests/validate/faulty_machine.h"

namespace {

class FreesShownCommand : public faulty::FaultyPrinter {
public:
    FreesShownCommand(std::string uuid, int operation, ZOVA::MachineDefinition family)
        : FaultyPrinter(std::move(uuid), operation, std::move(family)) {
        // A block of its own, so that freeing the command frees its memory.
        command.reset(new faulty::FaultyCommand("FaultyButton", buttonDefinition()));
    }
    void onChange() override {
        if (!command) return;
        freed = command.get();
        command.reset();
    }
    void onDeactivate() override {
        FaultyPrinter::onDeactivate();
        if (freed) freed->stop();
    }

private:
    faulty::FaultyCommand* freed = nullptr;
};

}  // namespace

FAULTY_ADDIN(FreesShownCommand, "Frees a shown command")
