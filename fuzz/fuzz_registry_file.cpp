// The POSIX stand-in for the registry reading a registry file of any content,
// named by "ZOVA_REGISTRY", for the key the send command opens. Open and query
// answer their documented codes, the value comes back as stored (UTF-16LE with
// its NUL) and a buffer too small is refused untouched. The value then goes
// the way the send command takes it, into program file and folder.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/environment.h"
#include "platform/registry.h"
#include "start_command.h"

namespace {

const std::wstring kCommandKey = L"SOFTWARE\\Classes\\LMR.Document\\shell\\open\\command";
const std::wstring kParentKey = L"SOFTWARE\\Classes\\LMR.Document";

constexpr long kFileNotFound = 2;
constexpr long kMoreData = 234;
constexpr long kBadDatabase = 1009;

class OpenedKey {
public:
    explicit OpenedKey(const std::wstring& subKey) : result_(platform::regOpenLocalMachineKey(subKey, key_)) {
        FUZZ_CHECK(result_ == platform::kRegistrySuccess || result_ == kFileNotFound || result_ == kBadDatabase,
                   "opening a key answered an undocumented code");
        FUZZ_CHECK((result_ == platform::kRegistrySuccess) == (key_ != nullptr), "a key handle without success");
    }
    ~OpenedKey() {
        if (key_) platform::regCloseKey(key_);
    }
    OpenedKey(const OpenedKey&) = delete;
    OpenedKey& operator=(const OpenedKey&) = delete;

    long result() const { return result_; }
    platform::RegistryKey key() const { return key_; }

private:
    platform::RegistryKey key_ = nullptr;
    long result_;
};

void pointRegistryAtScratch() {
    static const bool done = [] {
        return platform::setEnvironment("ZOVA_REGISTRY", (fuzzsupport::scratchFolder() / "registry.reg").u8string());
    }();
    FUZZ_CHECK(done, "ZOVA_REGISTRY could not be set");
}

void checkDefaultValue(platform::RegistryKey key) {
    uint32_t needed = 0;
    const long sized = platform::regQueryDefaultValue(key, nullptr, needed);
    if (sized == kFileNotFound) return;  // the key has no default value
    FUZZ_CHECK(sized == platform::kRegistrySuccess, "asking a value's size answered an undocumented code");
    FUZZ_CHECK(needed >= 2 && needed % 2 == 0, "a value's size is not whole UTF-16 units with a NUL");

    // One byte short: refused, nothing copied, the size needed told.
    std::vector<uint8_t> small(needed - 1, 0xAB);
    uint32_t smallSize = needed - 1;
    FUZZ_CHECK(platform::regQueryDefaultValue(key, small.data(), smallSize) == kMoreData,
               "a buffer too small was not refused");
    FUZZ_CHECK(smallSize == needed, "a refused query did not tell the size needed");
    for (const uint8_t byte : small) FUZZ_CHECK(byte == 0xAB, "a refused query wrote into the buffer");

    std::vector<uint8_t> value(needed);
    uint32_t size = needed;
    FUZZ_CHECK(platform::regQueryDefaultValue(key, value.data(), size) == platform::kRegistrySuccess,
               "a buffer of the size asked for was refused");
    FUZZ_CHECK(size == needed, "the value's size changed between two queries");
    FUZZ_CHECK(value[size - 2] == 0 && value[size - 1] == 0, "the value does not end with a NUL");

    const std::wstring command = startCommandFromRegistryValue(value.data(), size);
    FUZZ_CHECK(command.find(L'\n') == std::wstring::npos, "a value reaches over a line break");
    const ProgramStart start = programFromStartCommand(command);
    FUZZ_CHECK(start.file.size() <= command.size() && start.folder.size() <= command.size(),
               "the program is longer than its command");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pointRegistryAtScratch();
    fuzzsupport::writeFile(fuzzsupport::scratchFolder() / "registry.reg", fuzzsupport::bytesOf(data, size));

    const OpenedKey command(kCommandKey);
    if (command.result() == platform::kRegistrySuccess) {
        checkDefaultValue(command.key());
        // A key line for a subkey implies its parents.
        const OpenedKey parent(kParentKey);
        FUZZ_CHECK(parent.result() == platform::kRegistrySuccess, "a key exists but its parent does not");
    }
    if (command.result() == kBadDatabase) {
        // A file that cannot be decoded holds no key at all.
        const OpenedKey parent(kParentKey);
        FUZZ_CHECK(parent.result() == kBadDatabase, "an undecodable file opened for another key");
    }
    return 0;
}
