// Fault: on activation the machine reads the name of every open document and
// takes each item the collection answers for granted: an empty item below
// the count (a host that answers one) is dereferenced.
#include "host/application.h"
#include "host/documents.h"
#include "tests/validate/faulty_machine.h"

namespace {

class DerefsEmptyItem : public faulty::FaultyPrinter {
public:
    using FaultyPrinter::FaultyPrinter;
    void onActivate() override {
        FaultyPrinter::onActivate();
        auto application = velmora::core::Application::get();
        if (!application) return;
        auto documents = application->documents();
        if (!documents) return;
        for (size_t i = 0; i < documents->count(); ++i) names += documents->item(i).get()->name() + ";";
    }

private:
    std::string names;
};

}  // namespace

FAULTY_ADDIN(DerefsEmptyItem, "Dereferences an empty item")
