// The send command's reading of the build manager's registered start command:
// the registry value's bytes as text, then the program's file and folder. The
// value may come in any size, odd or without a NUL; the text must stop at the
// first NUL or the last whole unit, and the split must keep to its contract.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "start_command.h"

namespace {

std::wstring programOf(const std::wstring& command) {
    const size_t open = command.find(L'"');
    if (open == std::wstring::npos) return command;
    const size_t close = command.find(L'"', open + 1);
    return command.substr(open + 1, close == std::wstring::npos ? std::wstring::npos : close - open - 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > UINT32_MAX) return 0;
    const std::wstring command = startCommandFromRegistryValue(data, static_cast<uint32_t>(size));

    FUZZ_CHECK(command.size() <= size / 2, "more text than whole units in the value");
    for (size_t i = 0; i < command.size(); ++i) {
        const uint32_t unit = static_cast<uint32_t>(data[2 * i]) | (static_cast<uint32_t>(data[2 * i + 1]) << 8);
        FUZZ_CHECK(static_cast<uint32_t>(command[i]) == unit, "a unit read wrongly");
        FUZZ_CHECK(unit != 0, "the text goes on past a NUL");
    }
    if (command.size() < size / 2) {
        const size_t next = 2 * command.size();
        FUZZ_CHECK(data[next] == 0 && data[next + 1] == 0, "the text stops before the first NUL");
    }

    const ProgramStart start = programFromStartCommand(command);
    const std::wstring program = programOf(command);
    const size_t lastBackslash = program.rfind(L'\\');
    if (lastBackslash == std::wstring::npos) {
        FUZZ_CHECK(start.file == program && start.folder == program,
                   "a program without a backslash is not both file and folder");
    } else {
        FUZZ_CHECK(start.file == program.substr(lastBackslash + 1), "the file is not what follows the last backslash");
        FUZZ_CHECK(start.folder == program.substr(0, lastBackslash), "the folder is not what precedes it");
    }
    FUZZ_CHECK(start.file.find(L'"') == std::wstring::npos, "a quote in the program's file");
    FUZZ_CHECK(start.folder.find(L'"') == std::wstring::npos, "a quote in the program's folder");
    return 0;
}
