#include "zova/machines/xml_nesting.h"

#include <cstring>

#include <rapidxml/rapidxml.hpp>

namespace ZOVA {

namespace {

// The position just past `terminator`, or the terminating zero.
const char* skipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : p + std::strlen(p);
}

}  // namespace

void checkXmlNesting(const char* text, std::size_t limit) {
    std::size_t depth = 0;
    const char* p = text;
    while (*p) {
        if (*p != '<') {
            ++p;
            continue;
        }
        const char* start = p;
        if (std::strncmp(p, "<!--", 4) == 0) {
            p = skipPast(p + 4, "-->");
        } else if (std::strncmp(p, "<![CDATA[", 9) == 0) {
            p = skipPast(p + 9, "]]>");
        } else if (p[1] == '?') {
            p = skipPast(p + 2, "?>");
        } else if (p[1] == '!') {
            // A declaration; an internal subset in brackets may hold '>'.
            int brackets = 0;
            for (p += 2; *p && !(*p == '>' && brackets == 0); ++p) {
                if (*p == '[') ++brackets;
                if (*p == ']' && brackets > 0) --brackets;
            }
            if (*p) ++p;
        } else if (p[1] == '/') {
            if (depth > 0) --depth;
            p = skipPast(p + 2, ">");
        } else {
            // A start tag: '>' inside quoted attribute values does not end it.
            char quote = 0;
            bool selfClosing = false;
            for (++p; *p; ++p) {
                if (quote) {
                    if (*p == quote) quote = 0;
                } else if (*p == '"' || *p == '\'') {
                    quote = *p;
                } else if (*p == '>') {
                    selfClosing = p[-1] == '/';
                    ++p;
                    break;
                }
            }
            if (!selfClosing && ++depth > limit)
                throw rapidxml::parse_error("element nesting too deep", const_cast<char*>(start));
        }
    }
}

}  // namespace ZOVA
