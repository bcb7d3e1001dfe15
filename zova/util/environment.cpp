#include "zova/util/environment.h"

#include <exception>

#include "platform/environment.h"
#include "zova/util/utf.h"

namespace ZOVA {

std::string readEnvironmentVariable(const std::string& name) {
    try {
        std::wstring value;
        if (!platform::readEnvironmentW(UTF8ToUTF16(name), value)) return std::string();
        return UTF16ToUTF8(value);
    } catch (const std::exception&) {
        // A name or value that does not convert reads as unset.
        return std::string();
    }
}

}  // namespace ZOVA
