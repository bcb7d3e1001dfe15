// A guard for the recursive XML parser: it descends once per nested element on
// the calling thread's stack, so a machine file nested deeply enough would end
// the host process instead of failing as a parse error.
#pragma once

#include <cstddef>

namespace ZOVA {

// Elements deeper than this are refused; machine files nest a handful of levels.
constexpr std::size_t kMaximumXmlNesting = 256;

// Throws rapidxml::parse_error ("element nesting too deep") when RapidXML's
// default parse of the zero-terminated XML text could descend into more than
// `limit` elements inside one another (an element that closes itself counts).
// The text is read as that parse reads it (comments, CDATA, instructions,
// declarations and attribute values hold no elements); from where the parse
// would fail, every further '<' counts as one level deeper. So the guard may
// refuse a file too early, never too late.
void checkXmlNesting(const char* text, std::size_t limit = kMaximumXmlNesting);

}  // namespace ZOVA
