/// @file
/// UTF-8 <-> UTF-16 conversion for the operating-system boundary. std::wstring
/// carries UTF-16 code units on every platform. Any thread.
#pragma once

#include <string>

#include "zova/export.h"

namespace ZOVA {

/// @{
/// Converts between UTF-8 and UTF-16. Throw std::range_error("bad
/// conversion") on malformed input, lone surrogates included.
ZOVA_API std::wstring UTF8ToUTF16(std::string utf8);
ZOVA_API std::string UTF16ToUTF8(std::wstring utf16);
/// @}

}  // namespace ZOVA
