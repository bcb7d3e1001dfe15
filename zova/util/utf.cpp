#include "zova/util/utf.h"

#include "platform/common/utf16.h"

namespace ZOVA {

// One converter for the whole module; the platform layer owns it because its
// wrappers convert names and paths too.
std::wstring UTF8ToUTF16(std::string utf8) { return platform::utf8ToUtf16(utf8); }

std::string UTF16ToUTF8(std::wstring utf16) { return platform::utf16ToUtf8(utf16); }

}  // namespace ZOVA
