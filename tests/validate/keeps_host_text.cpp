// Fault: on activation the machine asks its setup for its name and never
// frees the host text it gets.
#include "host/cam.h"
#include "tests/validate/faulty_machine.h"

namespace {

class KeepsHostText : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override {
        FaultyPrinter::onActivate();
        if (auto current = setup()) kept = current->nameText();
    }

private:
    char* kept = nullptr;
};

}  // namespace

FAULTY_ADDIN(KeepsHostText, "Keeps a host text")
