// Quoting one argument for the command-line parsing of Windows programs
// (CommandLineToArgvW and the C runtime): backslashes are literal except in
// front of a double quote, where each pair stands for one backslash and an odd
// one escapes the quote.
#include "platform/process.h"

namespace platform {

std::wstring quoteCommandLineArgument(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;

    std::wstring quoted(1, L'"');
    for (auto it = argument.begin();; ++it) {
        size_t backslashes = 0;
        while (it != argument.end() && *it == L'\\') {
            ++it;
            ++backslashes;
        }
        if (it == argument.end()) {
            // Doubled so that the closing quote stays a quote.
            quoted.append(backslashes * 2, L'\\');
            break;
        }
        if (*it == L'"') {
            quoted.append(backslashes * 2 + 1, L'\\');
        } else {
            quoted.append(backslashes, L'\\');
        }
        quoted += *it;
    }
    quoted += L'"';
    return quoted;
}

}  // namespace platform
