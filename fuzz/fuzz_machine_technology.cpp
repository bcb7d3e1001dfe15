// The technology probe reading a machine file that the host wrote. A stand-in
// machine writes the fuzz input as its machine file; readMachineTechnology
// must answer a technology, or let the XML parser's parse_error through, and
// nothing else. Either way the temporary machine file is gone afterwards and
// the machine's reference count is back where it was.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include <rapidxml/rapidxml.hpp>

#include "fuzz_support.h"
#include "host/cam.h"
#include "platform/environment.h"
#include "zova/machines/machine_instance_entry.h"
#include "zova/machines/machine_technology.h"

namespace {

// A machine as the host hands one over, whose machine file is the fuzz input.
class InputMachine final : public velmora::cam::Machine {
public:
    explicit InputMachine(std::string file) : file_(std::move(file)) {}

    void addReference() noexcept override { ++count_; }
    void releaseReference() noexcept override { --count_; }
    void* queryInterface(const char* classType) noexcept override {
        if (std::strcmp(classType, velmora::cam::Machine::classType()) == 0 ||
            std::strcmp(classType, velmora::core::Base::classType()) == 0)
            return static_cast<velmora::cam::Machine*>(this);
        return nullptr;
    }
    char* idText() override { return nullptr; }
    char* vendorText() override { return nullptr; }
    char* modelText() override { return nullptr; }
    char* descriptionText() override { return nullptr; }

    bool writeToFile(int format, const std::string& path) override {
        FUZZ_CHECK(format == 4, "the machine file was asked for in another format than XML");
        writtenTo_ = std::filesystem::u8path(path);
        // As the host does: the folder is made when missing.
        std::filesystem::create_directories(writtenTo_.parent_path());
        fuzzsupport::writeFile(writtenTo_, file_);
        return true;
    }

    int count() const { return count_; }
    const std::filesystem::path& writtenTo() const { return writtenTo_; }

    // Lives on the stack; the counts only check the probe's bookkeeping.
    ~InputMachine() = default;

private:
    std::string file_;
    std::filesystem::path writtenTo_;
    std::atomic<int> count_{0};
};

void pointTemporaryFolderAtScratch() {
    static const bool done = [] {
        return platform::setEnvironment("TMP", fuzzsupport::scratchFolder().u8string());
    }();
    FUZZ_CHECK(done, "TMP could not be set");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pointTemporaryFolderAtScratch();
    const std::string file = fuzzsupport::bytesOf(data, size);

    InputMachine machine(file);
    std::string technology;
    bool parsed = true;
    {
        velmora::core::Ptr<velmora::cam::Machine> reference(&machine);
        try {
            technology = ZOVA::readMachineTechnology(reference);
        } catch (const rapidxml::parse_error&) {
            parsed = false;  // a file that is not XML: the caller's to report
        }
        FUZZ_CHECK(machine.count() == 1, "the probe kept or dropped a reference to the machine");
    }
    FUZZ_CHECK(machine.count() == 0, "the machine's reference count is off");

    FUZZ_CHECK(!machine.writtenTo().empty(), "the probe never asked for the machine file");
    FUZZ_CHECK(!std::filesystem::exists(machine.writtenTo()), "the temporary machine file outlived the probe");
    const auto folder = std::filesystem::u8path(ZOVA::machineFilePath("x")).parent_path();
    FUZZ_CHECK(std::filesystem::equivalent(machine.writtenTo().parent_path(), folder),
               "the machine file was not written to the temporary folder");

    if (parsed && technology != ZOVA::kNoAdditiveTechnology) {
        // A technology can only come from a file that names all three.
        FUZZ_CHECK(file.find("machine") != std::string::npos, "a technology without a machine element");
        FUZZ_CHECK(file.find("additive") != std::string::npos, "a technology without an additive element");
        FUZZ_CHECK(file.find("technology") != std::string::npos, "a technology without its attribute");
    }
    return 0;
}
