#pragma once
// The JSON value of a content file's text. Plain JSON takes the quick reader; anything else goes
// to nlohmann's parser, which words the errors of what is not JSON.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace orc {

// Throws ContentError naming `file`: for a text that is not JSON, nests deeper than `maxDepth`,
// gives a key twice in one object (the parser would keep the last value and drop the others
// without a word) or holds a number beyond a double's range; the last two name their JSON path.
nlohmann::json ParseContentJson(std::string_view text, const std::string& file, int maxDepth);

}  // namespace orc
