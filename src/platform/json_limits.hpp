#pragma once
// Limits checked on a JSON text before it is parsed: files the game reads (settings, content, a
// save written as JSON) are untrusted input, and a parser, a printer or an error text that walks a
// value recurses once per level of nesting.
#include <string_view>

namespace orc {

// True when the text nests deeper than `limit` levels of brackets (outside strings).
bool JsonNestsDeeperThan(std::string_view text, int limit);

}  // namespace orc
