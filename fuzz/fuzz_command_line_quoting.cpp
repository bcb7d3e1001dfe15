// The export path as the Windows build hands it to the build manager: quoted
// by the standard command-line rules, it must come back as exactly one
// argument, unchanged, when the program's C runtime splits its command line.
// The input is UTF-16 units, two bytes each.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/process.h"

namespace {

// The C runtime's splitting of the arguments after the program name
// (backslashes are literal except before a quote; 2n backslashes and a quote
// give n backslashes and toggle quoting, 2n+1 give n and a literal quote; a
// doubled quote inside quotes is a literal quote).
std::vector<std::wstring> splitArguments(const std::wstring& line) {
    std::vector<std::wstring> arguments;
    size_t i = 0;
    const size_t n = line.size();
    for (;;) {
        while (i < n && (line[i] == L' ' || line[i] == L'\t')) ++i;
        if (i >= n) break;
        std::wstring argument;
        bool quoted = false;
        while (i < n && (quoted || (line[i] != L' ' && line[i] != L'\t'))) {
            if (line[i] == L'\\') {
                size_t backslashes = 0;
                while (i < n && line[i] == L'\\') {
                    ++backslashes;
                    ++i;
                }
                if (i < n && line[i] == L'"') {
                    argument.append(backslashes / 2, L'\\');
                    if (backslashes % 2 == 1) {
                        argument += L'"';
                        ++i;
                    }
                } else {
                    argument.append(backslashes, L'\\');
                }
            } else if (line[i] == L'"') {
                if (quoted && i + 1 < n && line[i + 1] == L'"') {
                    argument += L'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                argument += line[i++];
            }
        }
        arguments.push_back(argument);
    }
    return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::wstring argument;
    for (size_t i = 0; i + 1 < size; i += 2)
        argument += static_cast<wchar_t>(static_cast<uint16_t>(data[i] | (data[i + 1] << 8)));
    // A NUL ends the parameter text on its way through the shell.
    argument = argument.substr(0, argument.find(L'\0'));

    const std::wstring quoted = platform::quoteCommandLineArgument(argument);
    const std::vector<std::wstring> arguments = splitArguments(quoted);
    FUZZ_CHECK(arguments.size() == 1, "the path does not arrive as exactly one argument");
    FUZZ_CHECK(arguments[0] == argument, "the path arrives changed");
    return 0;
}
