/*
 * Decodes the registry's raw little-endian UTF-16 bytes into text, then cuts the program's file
 * and folder out of a quoted start command.
 */
#include "start_command.h"

std::wstring startCommandFromRegistryValue(const uint8_t* data, uint32_t size) {
    std::wstring text;
    // `i + 1 < size` skips an odd trailing byte: with size 5, only bytes 0-1 and 2-3 are read.
    for (uint32_t i = 0; i + 1 < size; i += 2) {
        const wchar_t unit = static_cast<wchar_t>(data[i] | (data[i + 1] << 8));
        if (unit == L'\0') break;
        text.push_back(unit);
    }
    return text;
}

ProgramStart programFromStartCommand(const std::wstring& startCommand) {
    std::wstring path = startCommand;
    const auto openingQuote = path.find(L'"');
    if (openingQuote != std::wstring::npos) path.erase(0, openingQuote + 1);
    const auto closingQuote = path.find(L'"');
    if (closingQuote != std::wstring::npos) path.erase(closingQuote);

    // For example, C:\Lumaret\Lumaret.exe gives the file Lumaret.exe and the folder C:\Lumaret.
    const auto lastBackslash = path.rfind(L'\\');
    if (!path.empty() && lastBackslash != std::wstring::npos) {
        return {path.substr(lastBackslash + 1), path.substr(0, lastBackslash)};
    }
    return {path, path};
}
