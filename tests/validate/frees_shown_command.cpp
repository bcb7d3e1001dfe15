// Fault: when its setup changes, the machine frees its command, even while
// the command's button is shown.
#include "tests/validate/faulty_machine.h"

namespace {

class FreesShownCommand : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onChange() override { command.reset(); }
};

}  // namespace

FAULTY_ADDIN(FreesShownCommand, "Frees a shown command")
