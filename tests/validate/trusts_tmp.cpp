// Fault: the machine keeps its job file in the user's temporary folder and
// takes "TMP" for granted: when it is not set, every hook reads through a
// null pointer.
#include <cstdlib>
#include <cstring>

#include "tests/validate/faulty_machine.h"

namespace {

class TrustsTmp : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override {
        FaultyPrinter::onActivate();
        jobFolderLength = std::strlen(std::getenv("TMP"));
    }
    void onDeactivate() override {
        FaultyPrinter::onDeactivate();
        jobFolderLength = std::strlen(std::getenv("TMP"));
    }
    void onChange() override { jobFolderLength = std::strlen(std::getenv("TMP")); }
    void onHeartBeat() override { jobFolderLength = std::strlen(std::getenv("TMP")); }

private:
    size_t jobFolderLength = 0;
};

}  // namespace

FAULTY_ADDIN(TrustsTmp, "Trusts TMP")
