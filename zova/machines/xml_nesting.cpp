#include "zova/machines/xml_nesting.h"

#include <cstring>
#include <rapidxml/rapidxml.hpp>

namespace ZOVA {

namespace {

// The guard reads the text the way RapidXML's default parse does, with the
// parser's own character classes, so that what the guard counts is what the
// parser would descend into. Where the parser would fail, the guard stops
// reading structure and counts every further '<' as one level deeper: should
// the two ever disagree on where a file goes wrong, the guard errs deep.
using Tables = rapidxml::internal::lookup_tables<0>;

bool isWhitespace(char c) { return Tables::lookup_whitespace[static_cast<unsigned char>(c)] != 0; }
bool isNameChar(char c) { return Tables::lookup_node_name[static_cast<unsigned char>(c)] != 0; }
bool isAttributeNameChar(char c) { return Tables::lookup_attribute_name[static_cast<unsigned char>(c)] != 0; }

const char* skipWhitespace(const char* p) {
    while (isWhitespace(*p)) ++p;
    return p;
}

// The position just past `terminator`, or null when the text ends first.
const char* skipPast(const char* p, const char* terminator) {
    const char* found = std::strstr(p, terminator);
    return found ? found + std::strlen(terminator) : nullptr;
}

class NestingCheck {
public:
    NestingCheck(const char* text, std::size_t limit) : p(text), maximum(limit) {}

    void run() {
        // The parser skips one byte order mark of its own.
        if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
            static_cast<unsigned char>(p[2]) == 0xBF)
            p += 3;
        while (p) {
            p = skipWhitespace(p);
            if (depth == 0) {
                if (*p == '\0') return;
                if (*p != '<') return malformed();
                ++p;
                node();
            } else if (*p == '<' && p[1] == '/') {
                p += 2;
                while (isNameChar(*p)) ++p;
                p = skipWhitespace(p);
                if (*p != '>') return malformed();
                ++p;
                --depth;
            } else if (*p == '<') {
                ++p;
                node();
            } else if (*p == '\0') {
                return malformed();
            } else {
                // Character data runs to the next '<'.
                while (*p && *p != '<') ++p;
            }
        }
    }

private:
    // After the '<' of a node, as the parser's parse_node.
    void node() {
        if (*p == '?') {
            ++p;
            const bool declaration = (p[0] == 'x' || p[0] == 'X') && (p[1] == 'm' || p[1] == 'M') &&
                                     (p[2] == 'l' || p[2] == 'L') && isWhitespace(p[3]);
            if (declaration) p += 4;
            p = skipPast(p, "?>");
            if (!p) return;
        } else if (*p == '!') {
            if (p[1] == '-' && p[2] == '-') {
                p = skipPast(p + 3, "-->");
            } else if (std::strncmp(p + 1, "[CDATA[", 7) == 0) {
                p = skipPast(p + 8, "]]>");
            } else if (std::strncmp(p + 1, "DOCTYPE", 7) == 0 && isWhitespace(p[8])) {
                doctype(p + 9);
            } else {
                // Any other "<!" runs to its first '>', brackets or not.
                p = skipPast(p + 1, ">");
            }
        } else {
            element();
        }
    }

    void doctype(const char* q) {
        while (*q != '>') {
            if (*q == '\0') {
                p = nullptr;
                return;
            }
            if (*q == '[') {
                int brackets = 1;
                for (++q; brackets > 0; ++q) {
                    if (*q == '\0') {
                        p = nullptr;
                        return;
                    }
                    if (*q == '[') ++brackets;
                    if (*q == ']') --brackets;
                }
            } else {
                ++q;
            }
        }
        p = q + 1;
    }

    void element() {
        const char* start = p - 1;
        const char* name = p;
        while (isNameChar(*p)) ++p;
        if (p == name) return malformed();
        // The parser descends into this element, even one that closes itself.
        if (depth + 1 > maximum) tooDeep(start);
        p = skipWhitespace(p);
        while (isAttributeNameChar(*p)) {
            while (isAttributeNameChar(*p)) ++p;
            p = skipWhitespace(p);
            if (*p != '=') return malformed();
            p = skipWhitespace(p + 1);
            const char quote = *p;
            if (quote != '\'' && quote != '"') return malformed();
            ++p;
            while (*p && *p != quote) ++p;
            if (*p != quote) return malformed();
            p = skipWhitespace(p + 1);
        }
        if (*p == '>') {
            ++p;
            ++depth;
        } else if (*p == '/' && p[1] == '>') {
            p += 2;
        } else {
            malformed();
        }
    }

    // The parser fails about here. Should it read on after all, no more
    // levels can open than there are '<' left.
    void malformed() {
        if (!p) return;  // GCOVR_EXCL_BR_LINE: defensive: every caller has a position to read from
        for (const char* q = p; *q; ++q) {
            if (*q == '<' && ++depth > maximum) tooDeep(q);
        }
        p = nullptr;
    }

    [[noreturn]] static void tooDeep(const char* where) {
        throw rapidxml::parse_error("element nesting too deep", const_cast<char*>(where));
    }

    const char* p;
    std::size_t maximum;
    std::size_t depth = 0;
};

}  // namespace

void checkXmlNesting(const char* text, std::size_t limit) { NestingCheck(text, limit).run(); }

}  // namespace ZOVA
