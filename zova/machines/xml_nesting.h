// A guard for the recursive XML parser: it descends once per nested element on
// the calling thread's stack, so a machine file nested deeply enough would end
// the host process instead of failing as a parse error.
#pragma once

#include <cstddef>

namespace ZOVA {

// Elements deeper than this are refused; machine files nest a handful of levels.
constexpr std::size_t kMaximumXmlNesting = 256;

// Throws rapidxml::parse_error ("element nesting too deep") when the
// zero-terminated XML text opens more than `limit` elements inside one another.
// Comments, CDATA sections, processing instructions, declarations and quoted
// attribute values are skipped, so only real elements count.
void checkXmlNesting(const char* text, std::size_t limit = kMaximumXmlNesting);

}  // namespace ZOVA
