// Fault: the activation hook throws something that is no exception class.
#include "tests/validate/faulty_machine.h"

namespace {

class ThrowsNonException : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override { throw 42; }
};

}  // namespace

FAULTY_ADDIN(ThrowsNonException, "Throws a non-exception")
