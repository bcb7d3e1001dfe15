// Fault: when its setup changes, the machine frees its command, even while the
// button is shown and the host cannot be reached to take it away: the button
// stays behind, dead.
#include "tests/validate/faulty_machine.h"

namespace {

class FreesShownCommand : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onChange() override { command.reset(); }
};

}  // namespace

FAULTY_ADDIN(FreesShownCommand, "Frees a shown command")
