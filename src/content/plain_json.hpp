#pragma once
// A quick reader of the plain JSON the content is written in: objects, arrays, ASCII strings with
// the short escapes, numbers, true, false, null. It builds the value nlohmann's parser builds for
// the same text, in a fraction of its time, and leaves every other text to that parser: its
// errors name the line and column, and it decides what else is JSON.
#include <nlohmann/json.hpp>
#include <string_view>

namespace orc {

// The value of `text` in `out` when the text is plain JSON nested at most `maxDepth` levels;
// false when the text holds anything else (an error, a "\u" escape, a byte beyond ASCII in a
// string, a number beyond 64 bits or a double, a key repeated in one object, deeper nesting),
// with `out` unspecified.
bool ReadPlainJson(std::string_view text, int maxDepth, nlohmann::json& out);

}  // namespace orc
